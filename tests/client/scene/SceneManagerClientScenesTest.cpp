#include "tests/client/scene/SceneManagerClientTestSupport.h"

#include "logic/instance/Workspace.h"
#include "tests/engine/system/LogCapture.h"

#include <lua.hpp>

#include <vector>

namespace SceneManagerClientTest
{
namespace
{
using ScenesTest = ManagerFixture;

TEST_F(ScenesTest, ScenesAreNumberedFromOneAndRecordedByIdAndByMap)
{
    QUADRON::MapInstance* first = newMap();
    QUADRON::MapInstance* second = newMap();
    QUADRON::Scene* a = manager->createScene(first);
    QUADRON::Scene* b = manager->createScene(second);
    ASSERT_NE(dynamic_cast<QUADRON::SceneClient*>(a), nullptr);
    EXPECT_EQ(a->getId(), 1);
    EXPECT_EQ(b->getId(), 2);
    EXPECT_EQ(manager->getScene(1), a);
    EXPECT_EQ(manager->getScene(2), b);
    EXPECT_EQ(manager->findSceneOfMap(first), a);
    EXPECT_EQ(manager->findSceneOfMap(second), b);
    EXPECT_EQ(first->getScene(), a);
    EXPECT_EQ(a->getMap(), first);
}

TEST_F(ScenesTest, TheTerrainIsAChildOfTheSceneWorkspaceAndKnownToTheMap)
{
    QUADRON::MapInstance* map = newMap();
    QUADRON::Scene* scene = manager->createScene(map);
    QUADRON::Instance* terrain = scene->getTerrain(false);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getParent(), scene->getRoot());
    EXPECT_EQ(terrain->getScene(), scene);
    EXPECT_EQ(map->getSceneTerrain(), terrain);
    EXPECT_EQ(terrainsMade, 1);
}

TEST_F(ScenesTest, AMapGetsOneSceneAndOneTerrainHoweverOftenItAsks)
{
    QUADRON::MapInstance* map = newMap();
    QUADRON::Scene* scene = manager->getOrCreateScene(map);
    EXPECT_EQ(manager->getOrCreateScene(map), scene);
    // Scripts may call createScene for a map that has one: it answers the recorded scene.
    EXPECT_EQ(manager->createScene(map), scene);
    EXPECT_EQ(manager->getSceneCount(), 1u);
    EXPECT_EQ(terrainsMade, 1);
}

// A scene asks the scripts for its textures while it is made, before the map knows it: a script
// that asks for the map's scene then (SceneManagerClient:createScene) is refused.
TEST_F(ScenesTest, AScriptAskingForTheMapsSceneWhileItIsMadeIsRefused)
{
    QUADRON::MapInstance* map = newMap();
    struct Asked
    {
        QUADRON::SceneManagerClient* manager;
        QUADRON::MapInstance* map;
        int calls = 0;
        QUADRON::Scene* answer = nullptr;
    } asked{manager.get(), map};
    lua_pushlightuserdata(L, &asked);
    lua_pushcclosure(
        L,
        [](lua_State* state) {
            auto* ask = static_cast<Asked*>(lua_touserdata(state, lua_upvalueindex(1)));
            // Once: a scene made here would ask again, and so on to the end of the C stack.
            if (ask->calls++ == 0)
                ask->answer = ask->manager->createScene(ask->map);
            return 0;
        },
        1);
    lua_setglobal(L, "part_operation_event");

    QUADRON::Scene* scene = manager->createScene(map);
    EXPECT_EQ(asked.calls, 1);
    EXPECT_EQ(asked.answer, nullptr);
    EXPECT_EQ(LogCapture::countContaining("SceneManagerClient::createScene: the map's scene is being made"), 1u);
    EXPECT_EQ(manager->getSceneCount(), 1u);
    EXPECT_EQ(map->getScene(), scene);
    EXPECT_EQ(manager->findSceneOfMap(map), scene);
    EXPECT_EQ(terrainsMade, 1);
}

TEST_F(ScenesTest, AfterAReleaseTheMapsNextSceneHasALargerIdAndTheOldIdFindsNothing)
{
    QUADRON::MapInstance* map = newMap();
    const std::int64_t oldId = manager->createScene(map)->getId();
    manager->releaseScene(oldId);
    EXPECT_EQ(manager->getScene(oldId), nullptr);
    EXPECT_EQ(map->getScene(), nullptr);
    QUADRON::Scene* renewed = manager->getOrCreateScene(map);
    EXPECT_GT(renewed->getId(), oldId);
    EXPECT_EQ(manager->getScene(oldId), nullptr);
}

TEST_F(ScenesTest, AReleasedCurrentSceneIsNoLongerCurrentNorDrawn)
{
    QUADRON::MapInstance* map = newMap();
    auto* scene = static_cast<QUADRON::SceneClient*>(manager->createScene(map));
    manager->setCurScene(scene);
    manager->renderScenes(0.016f, 0.0f);
    manager->releaseScene(scene);
    EXPECT_EQ(manager->getCurScene(), nullptr);
    // Would draw the deleted scene without the clearing; the sanitizers watch.
    manager->renderScenes(0.016f, 0.0f);

    // Releasing another scene leaves the current one.
    auto* current = static_cast<QUADRON::SceneClient*>(manager->createScene(newMap()));
    QUADRON::Scene* other = manager->createScene(newMap());
    manager->setCurScene(current);
    manager->releaseScene(other);
    EXPECT_EQ(manager->getCurScene(), current);
}
}
}
