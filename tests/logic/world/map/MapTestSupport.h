#pragma once

#include "logic/chunk/MapError.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/MapManager.h"
#include "logic/mapstorage/MapStorage.h"
#include "logic/world/Object.h"
#include "logic/world/World.h"
#include "engine/terrain/Terrain.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/instance/PlainSceneManager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <atomic>
#include <btBulletCollisionCommon.h>
#include <string>
#include <thread>
#include <map>
#include <memory>
#include <set>

namespace MapTest
{
class TestChunk : public QUADRON::Chunk
{
public:
    using Chunk::Chunk;
    // Takes the sections unless the test made the chunk refuse them.
    bool loadSections(const QUADRON::ChunkSectionData& sections) override
    {
        ++loads;
        if (refuseSections)
            return false;
        for (std::uint32_t i = 0; i < sections.size(); ++i)
            section(i).setData(sections[i]);
        return true;
    }
    void onBlockChanged(QUADRON::PackedBlockPos pos, std::int32_t oldValue, std::int32_t newValue) override
    {
        changes.push_back({pos, oldValue, newValue});
    }
    void onBlockChangedQuietly(QUADRON::PackedBlockPos pos) override { quiet.push_back(pos); }

    struct Change
    {
        QUADRON::PackedBlockPos pos;
        std::int32_t oldValue;
        std::int32_t newValue;
    };
    std::vector<Change> changes;
    std::vector<QUADRON::PackedBlockPos> quiet;
    int loads = 0;
    bool refuseSections = false;
};

inline std::unique_ptr<QUADRON::Chunk> makeTestChunk(const QUADRON::ChunkPos& pos)
{
    return std::make_unique<TestChunk>(pos, QUADRON::ChunkSectionData{});
}

// A height-map terrain of a fixed size colliding as one box.
class TestTerrain : public ZEPH::Terrain
{
public:
    // 4 x 2 batches of 16 cells: 64 x 32 cells.
    TestTerrain() : ZEPH::Terrain(nullptr, 4, 2, 1.0f, 16, 0.0f) {}
    std::shared_ptr<btCollisionShape> getCollisionShape() const override { return shape; }

    std::shared_ptr<btCollisionShape> shape = std::make_shared<btBoxShape>(btVector3(32, 1, 16));
};

// A map whose chunks start empty; positions listed in corrupt throw as a broken record does.
class TestMap : public QUADRON::MapInstance
{
public:
    using MapInstance::MapInstance;

    std::unique_ptr<QUADRON::Chunk> createChunk(const QUADRON::ChunkPos& pos) override
    {
        ++created;
        if (corrupt.count(pos.x) != 0)
            throw QUADRON::MapInvalidFormat();
        if (unstored.count(pos.x) != 0)
            return nullptr;
        return makeTestChunk(pos);
    }
    std::unique_ptr<QUADRON::Chunk> createEmptyChunk(const QUADRON::ChunkPos& pos) override
    {
        return makeTestChunk(pos);
    }

    // The grid scene is made only when the test gives the map a terrain.
    ZEPH::Terrain* createGridScene(const ZEPH::String& path, const ZEPH::String& name, float baseHeight, bool lod,
                                   bool autoLod) override
    {
        gridSceneArguments = std::string(path.c_str()) + "|" + name.c_str() + "|" + std::to_string(baseHeight) + "|" +
                             (lod ? "1" : "0") + (autoLod ? "1" : "0");
        return terrain.get();
    }

    std::atomic<int> created{0};
    std::set<std::int32_t> corrupt; // chunk x values
    std::set<std::int32_t> unstored; // chunk x values the storage has no chunk for
    std::unique_ptr<TestTerrain> terrain;
    std::string gridSceneArguments;
};

class NoMapManager : public QUADRON::MapManager
{
public:
    bool copyStorageContent(QUADRON::MapStorage&, QUADRON::MapStorage&) override { return true; }

protected:
    std::unique_ptr<QUADRON::MapStorage> newMapStorage(std::int32_t, const ZEPH::String&, bool) override
    {
        return nullptr;
    }
    std::unique_ptr<QUADRON::MapInstance> newMapInstance(std::int32_t, QUADRON::World*,
                                                         std::shared_ptr<QUADRON::MapStorage>, bool) override
    {
        return nullptr;
    }
};

// Makes the maps of the world's createMap, so that the world's registry holds their only share.
class MakingMapManager : public NoMapManager
{
protected:
    std::unique_ptr<QUADRON::MapInstance> newMapInstance(std::int32_t mapId, QUADRON::World* world,
                                                         std::shared_ptr<QUADRON::MapStorage>, bool) override
    {
        return std::make_unique<TestMap>(mapId, world);
    }
};

// A world whose tick count the test advances.
class MapFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        // Before the world's script state exists, so the instance classes reach its scripts.
        BindingsTest::addScriptClasses();
        world = std::make_unique<QUADRON::World>("g1");
        ASSERT_EQ(BindingsTest::registerInstanceWriter(world->getLuaState(), world.get()), "");
        world->setMapManager(std::make_unique<NoMapManager>());
        world->adoptSceneManager(std::make_unique<InstanceTest::PlainSceneManager>(world.get()));
        ASSERT_EQ(luaL_dostring(world->getLuaState(), "function handle_tick() end"), 0);
    }
    void TearDown() override
    {
        world.reset();
    }

    void advanceTo(std::int32_t tick)
    {
        while (world->getTickCount() < tick)
            world->tick();
    }

    std::unique_ptr<QUADRON::World> world;
};
}
