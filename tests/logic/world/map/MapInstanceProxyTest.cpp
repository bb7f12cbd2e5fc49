/*
 * Checks the script-facing proxy that a map sets up for its terrain collider: the collision
 * filters it applies, and how long it lives next to its map and scene. The filter and lifetime
 * tests build a TestMap on the fixture's world, obtain the proxy with setUpTerrainProxy, drive it
 * through Lua by runtime id and compare the result with Bullet's broadphase handle, the world or
 * the id lookup. Filtering has two modes chosen by WorldConfig, so the configuration is state
 * shared by the tests and is reset after each one.
 */
#include "engine/config/WorldConfig.h"
#include "logic/world/MapInstanceProxy.h"
#include "tests/logic/world/map/MapTestSupport.h"

#include "logic/physics/QDDiscreteDynamicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <string>

namespace MapTest
{
namespace
{
class MapInstanceProxyTest : public MapFixture
{
protected:
    void TearDown() override
    {
        ZEPH::WorldConfig::ReLoad(); // back to the defaults
        MapFixture::TearDown();
    }

    // Runs a proxy method from the scripts, as the class table carries it.
    void call(QUADRON::Instance* proxy, const std::string& method)
    {
        lua_State* L = world->getLuaState();
        // The leading "return" means the method text must be a single expression, such as a call.
        // A failed assertion here ends only this helper, not the test that called it.
        const std::string chunk = "local p = Instance.getByRuntimeId(" + std::to_string(proxy->getRuntimeID()) +
                                  ") return MapInstanceProxy." + method;
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    // The collider must already be in a physics world, since its handle is read without a check;
    // the tests call setUpTerrainProxy first.
    static std::pair<int, int> filterOf(const QUADRON::MapInstance& map)
    {
        const btBroadphaseProxy* handle = map.getMapCollider()->getBroadphaseHandle();
        return {handle->m_collisionFilterGroup, handle->m_collisionFilterMask};
    }

    // A fixture member outlives the maps declared inside the test bodies, so the shape stays valid
    // while their colliders are torn down.
    std::shared_ptr<btCollisionShape> shape = std::make_shared<btSphereShape>(1.0f);
};

TEST_F(MapInstanceProxyTest, OldFilteringShiftsTheScriptsGroupAndMask)
{
    TestMap map(3, world.get());
    QUADRON::MapInstanceProxy* proxy = map.setUpTerrainProxy(shape);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(world->getMapInstanceProxy(), proxy);
    EXPECT_EQ(proxy->getMapInstance(), &map);
    EXPECT_EQ(proxy->getParent(), nullptr);
    EXPECT_EQ(proxy->getScene(), nullptr);
    EXPECT_EQ(filterOf(map), std::make_pair(256, 129));
    call(proxy, "setCollisionGroupAndMask(p, 2, 3)");
    // Script values move up by 12 bits: group 2 becomes 2 * 4096 = 8192, and mask 3 becomes 12288,
    // to which the default mask 129 is added, giving 12417.
    EXPECT_EQ(filterOf(map), std::make_pair(8192, 12417));
    call(proxy, "resetCollisionGroupAndMask(p)");
    EXPECT_EQ(filterOf(map), std::make_pair(256, 129));
}

TEST_F(MapInstanceProxyTest, NewFilteringTakesTheGroupAndTheMatrixRow)
{
    // Row 0 is 7: the matrix is made symmetric, so the rows after 2 must leave layer 0 out.
    std::string rows = "7, 3, 5";
    // As a bit mask, -2 has every bit but bit 0 set, so rows 3 to 31 add nothing to row 0 and it
    // stays 7. They also fill the matrix up to 32 rows.
    for (int row = 3; row < 32; ++row)
        rows += ", -2";
    const std::string settings = R"({"useNewCollisionFiltering": true, "collisionMatrix": [)" + rows + "]}";
    ASSERT_TRUE(ZEPH::WorldConfig::Load(settings.c_str()));
    TestMap map(3, world.get());
    QUADRON::MapInstanceProxy* proxy = map.setUpTerrainProxy(shape);
    call(proxy, "setCollisionGroupAndMask(p, 4, 5)");
    // In this mode the script's numbers reach the handle unshifted.
    EXPECT_EQ(filterOf(map), std::make_pair(4, 5));
    call(proxy, "resetCollisionGroupAndMask(p)");
    // The reset selects layer 0: its group bit is 1 and its mask is matrix row 0, which is 7.
    EXPECT_EQ(filterOf(map), std::make_pair(1, 7));
}

TEST_F(MapInstanceProxyTest, AScriptMadeProxyHasNoMap)
{
    lua_State* L = world->getLuaState();
    // Without a map the filter calls must return quietly, and getMapInstance must give nil. Any
    // Lua error would fail the status check before the result is looked at.
    ASSERT_EQ(luaL_dostring(L, R"(
        local p = Instance.Create("MapInstanceProxy")
        MapInstanceProxy.setCollisionGroupAndMask(p, 2, 3)
        MapInstanceProxy.resetCollisionGroupAndMask(p)
        local map = MapInstanceProxy.getMapInstance(p)
        p:destroy()
        return map == nil
    )"),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
}

// A proxy must not outlive its map: "getMapInstance" would hand scripts a freed map.
TEST_F(MapInstanceProxyTest, AClosedOrReplacedMapTakesItsProxyAlong)
{
    // Ids are kept instead of pointers, because an id can still be looked up after its proxy is
    // gone.
    std::int64_t firstId = 0;
    std::int64_t secondId = 0;
    {
        TestMap map(3, world.get());
        QUADRON::MapInstanceProxy* first = map.setUpTerrainProxy(shape);
        firstId = first->getRuntimeID();
        call(first, "getMapInstance(p) ~= nil");
        QUADRON::MapInstanceProxy* second = map.setUpTerrainProxy(shape);
        secondId = second->getRuntimeID();
        EXPECT_EQ(QUADRON::Instance::getByRuntimeId(firstId), nullptr);
        EXPECT_EQ(world->getMapInstanceProxy(), second);
        // Still one collision object after two setups: the replaced proxy's collider has left the
        // physics world.
        EXPECT_EQ(map.getPhysicsWorld().getDynamicsWorld()->getNumCollisionObjects(), 1);
    }
    // Both lookups are already empty before lateTick runs, so scripts lose the proxy as soon as
    // the map ends, not when the memory is released.
    EXPECT_EQ(world->getMapInstanceProxy(), nullptr);
    EXPECT_EQ(QUADRON::Instance::getByRuntimeId(secondId), nullptr);
    world->getSceneManager()->lateTick(); // deletes both proxies (the sanitizer build checks)
    EXPECT_EQ(world->getSceneManager()->getPendingRemovalCount(), 0u);
}

// The map deletes its proxy itself, and its collider names it until then: a script's destroy
// (the proxy is World.getMapInstanceProxy's) leaves it in place.
TEST_F(MapInstanceProxyTest, AScriptCannotDestroyAMapsProxy)
{
    TestMap map(3, world.get());
    QUADRON::MapInstanceProxy* proxy = map.setUpTerrainProxy(shape);
    const std::int64_t id = proxy->getRuntimeID();
    lua_State* L = world->getLuaState();
    ASSERT_EQ(luaL_dostring(L, ("Instance.getByRuntimeId(" + std::to_string(id) + "):destroy()").c_str()), LUA_OK)
        << lua_tostring(L, -1);
    // Runs the pending removals, so a destroy that had been queued would show in the lookup below.
    world->getSceneManager()->lateTick();
    ASSERT_EQ(QUADRON::Instance::getByRuntimeId(id), proxy);
    EXPECT_EQ(map.getTerrainProxy(), proxy);
    EXPECT_EQ(proxy->getMapInstance(), &map);
    EXPECT_GE(LogCapture::countContaining("(MapInstanceProxy) is held by its owner"), 1u);
}

TEST_F(MapInstanceProxyTest, AReleasedSceneIsReplacedUnderANewId)
{
    TestMap map(3, world.get());
    QUADRON::SceneManager* scenes = world->getSceneManager();
    QUADRON::Scene* first = map.obtainScene();
    const std::int64_t firstId = first->getId();
    // The scene is released through the manager, not the map. The map has to forget its pointer as
    // well, or the next obtainScene would hand back the released scene.
    scenes->releaseScene(first);
    EXPECT_EQ(map.getScene(), nullptr);
    EXPECT_EQ(scenes->getScene(firstId), nullptr);
    QUADRON::Scene* second = map.obtainScene();
    // Ids grow and are not reused here, so an old id held by a script cannot reach the replacement
    // scene.
    EXPECT_GT(second->getId(), firstId);
    EXPECT_EQ(scenes->findSceneOfMap(&map), second);
}
}
}
