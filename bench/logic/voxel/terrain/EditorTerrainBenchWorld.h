#pragma once

#include "bench/support/BenchRootPaths.h"
#include "bench/support/ScratchFolder.h"
#include "engine/scene/Camera.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/voxel/server/VoxelServer.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "logic/voxel/terrain/streams/TerrainMeshDataStream.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "tests/logic/instance/PlainSceneManager.h"
#include "tests/logic/voxel/meshers/SurfaceNetsFields.h"

#include <lua.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace Bench
{
// An editor world with an enabled voxel server over a temporary game folder whose terrain
// holds rolling hills in the blocks -half..half-1 on every axis, and one scene of a map, the
// camera at the origin.
struct EditorTerrainBenchWorld
{
    EditorTerrainBenchWorld(const char* terrainName, std::int32_t half, std::int32_t hillsShift)
        : folder(std::string(terrainName) + "-bench"),
          roots((folder.string() + "/").c_str())
    {
        std::filesystem::create_directories(folder / "terrain" / terrainName);
        std::filesystem::create_directories(folder / "cache");
        world = std::make_unique<QUADRON::World>("bench");
        world->setSceneManager(&sceneManager);
        // The world tells scripts the game is released when it goes.
        luaL_dostring(world->getLuaState(), "function release_game() end");
        world->setEditor(true);
        server = std::make_unique<QUADRON::VoxelServer>(true);
        world->setVoxelServer(server.get());
        QUADRON::VoxelTerrain::registerClass();
        writeHills(terrainName, half, hillsShift);
        map = std::make_unique<QUADRON::MapInstance>(1, world.get());
        scene = map->obtainScene();
        ZEPH::Camera::getActiveCamera()->setPosition(ZEPH::Vector3(0, 0, 0));
    }
    ~EditorTerrainBenchWorld()
    {
        sceneManager.processRemoveList();
        sceneManager.releaseScene(scene);
        sceneManager.processRemoveList();
        map.reset();
        world->setVoxelServer(nullptr);
        server.reset();
        world.reset();
    }

    // The hills' material bands are picked from non-negative coordinates: x and z are shifted.
    void writeHills(const char* terrainName, std::int32_t half, std::int32_t shift)
    {
        // The writer's cache folder, which a game's start has made before its terrain opens.
        std::filesystem::create_directories(folder / "cache/writer");
        auto files = QUADRON::VoxelStreamBlockFiles::createForTerrain(terrainName, true,
                                                                      (folder / "cache/writer/").string().c_str());
        for (std::int32_t z = -half; z < half; ++z)
            for (std::int32_t y = -half; y < half; ++y)
                for (std::int32_t x = -half; x < half; ++x)
                {
                    const ZEPH::Vector3i origin = ZEPH::Vector3i(x, y, z) * 16;
                    files->store_block(QUADRON::makeField(
                                           [&](std::int32_t vx, std::int32_t vy, std::int32_t vz) {
                                               return QUADRON::hillsVoxel(shift + origin.x + vx, origin.y + vy,
                                                                          shift + origin.z + vz);
                                           },
                                           16),
                                       ZEPH::Vector3i(x, y, z), 0);
                }
        files->saveAllChunks();
        files->saveUsedMaterialSet();
        files->saveCache();
        // The collision meshes a saved terrain keeps beside its blocks, none made yet.
        const std::string meshes = (folder / "terrain" / terrainName / "collision.xcs").string();
        QUADRON::TerrainMeshDataStream(meshes.c_str()).writeData(QUADRON::TerrainMeshData());
    }

    ScratchFolder folder;
    BenchRootPaths roots;
    InstanceTest::PlainSceneManager sceneManager;
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::VoxelServer> server;
    std::unique_ptr<QUADRON::MapInstance> map;
    QUADRON::Scene* scene = nullptr;
};
}
