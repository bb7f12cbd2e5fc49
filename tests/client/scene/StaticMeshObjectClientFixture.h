#pragma once

#include "client/scene/StaticMeshObjectClient.h"

#include "tests/engine/enginescene/StaticMeshSceneFixture.h"
#include "tests/logic/physics/ConvexHullFileBytes.h"
#include "tests/logic/world/WorldTestSupport.h"

#include "engine/model/MeshManager.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/physics/CollisionTestResults.h"
#include "logic/world/MapInstance.h"
#include "logic/world/StaticMeshConvex.h"
#include "logic/world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace StaticMeshObjectClientTesting
{
using QUADRON::StaticMeshObjectClient;

inline std::string property(const std::string& key, const std::string& value)
{
    return "<Property k=\"" + key + "\" v=\"" + value + "\"/>";
}

// A static mesh at x 10, scaled 2 and turned +90 degrees about y.
inline std::string placedMesh(const std::string& name, const std::string& resource)
{
    return "<O t=\"1\" n=\"" + name + "\">" + property("obj_resource", resource) +
           property("obj_position", "10, 0, 0") + property("obj_oritation", "0.70710678, 0, 0.70710678, 0") +
           property("obj_scale", "2, 2, 2") + "</O>";
}

// A world with the open map 7 and a scene file whose static meshes are made for that map: "rock"
// has convex pieces (a tetrahedron with its corners on the axes), "moss" and "fern" none, and
// "ghost" has pieces but no mesh.
class StaticMeshObjectClientFixture : public testing::Test
{
protected:
    static constexpr std::int32_t MapId = 7;

    void SetUp() override
    {
        // The missing pieces are said once a process: each case is the first to hear it.
        m_bMissingFileReported = QUADRON::StaticMeshConvex::isMissingFileReported();
        QUADRON::StaticMeshConvex::setMissingFileReported(false);
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::Singleton<ZEPH::SceneManager>::create()->initialize();
        world = std::make_unique<QUADRON::World>("convexworld");
        world->setMapManager(std::make_unique<WorldTest::RecordingMapManager>(&mapTicks));
        ASSERT_NE(world->createMap(MapId, "#MEMORY#seven", true), nullptr);
        map = world->getMapManager()->findMapInstance(MapId);

        const std::vector<std::uint8_t> hull = ConvexHullFileTest::tetrahedron().bytes;
        for (const char* mesh : {"rock", "moss", "fern"})
            files.write(std::string("mesh/") + mesh + ".mesh", ZEPH::meshStream(2, {ZEPH::MeshRecord{}}));
        for (const char* mesh : {"rock", "ghost"})
            files.write(std::string("mesh/") + mesh + ".convex.editor", std::string(hull.begin(), hull.end()));
        files.write("s.scene", "<BlockSize>128, 0</BlockSize><BlockCount>4, 0</BlockCount><GameObjectRoot>" +
                                   placedMesh("1", "rock.mesh") + placedMesh("2", "moss.mesh") +
                                   placedMesh("3", "fern.mesh") + placedMesh("4", "ghost.mesh") +
                                   "</GameObjectRoot>");
    }
    void TearDown() override
    {
        scene.reset();
        map.reset();
        world.reset();
        ZEPH::SceneManager::Instance()->shutdown();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
        QUADRON::StaticMeshConvex::setMissingFileReported(m_bMissingFileReported);
    }

    // The scene file read with its static meshes made for the map id, as a client map's scene
    // makes them.
    void loadScene(std::int32_t mapId)
    {
        scene = std::make_unique<ZEPH::TestScene>("", "s", 0.0f);
        scene->factory = [mapId](ZEPH::Scene* owner, std::uint32_t type) -> ZEPH::GameObject* {
            return type == 1 ? new StaticMeshObjectClient(owner, mapId) : nullptr;
        };
        scene->loadSceneFromXml();
    }
    StaticMeshObjectClient& object(const char* name)
    {
        return *static_cast<StaticMeshObjectClient*>(scene->getGameObject(name));
    }
    // Straight down through x and z from y 5 to y -5.
    bool rayDown(float x, float z, QUADRON::RayTestResult& hit)
    {
        return map->rayCast(ZEPH::Vector3(x, 5.0f, z), ZEPH::Vector3(x, -5.0f, z), 10.0f, hit);
    }

    ZEPH::RootHolder root;
    ZEPH::SceneFiles files;
    ZEPH::MessageRecorder recorder;
    // The storageless maps note their ticks here; nothing ticks them in these tests.
    WorldTest::Trace mapTicks;
    std::unique_ptr<QUADRON::World> world;
    std::shared_ptr<QUADRON::MapInstance> map;
    std::unique_ptr<ZEPH::TestScene> scene;

private:
    bool m_bMissingFileReported = false;
};
}
