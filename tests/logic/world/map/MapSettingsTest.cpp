/*
 * Covers the settings scripts give a map: movement limits, touch heights, grid terrain creation,
 * view distances and collision filters. Each test sends a Lua table to the global "map" and reads
 * the outcome from the C++ getters or the Bullet collider. Creating a grid scene is the step that
 * builds the terrain collider, and it succeeds only when the test has put a TestTerrain into the
 * map first. Settings persist on the map between calls, so the order of the calls inside a test
 * matters.
 */
#include "engine/config/WorldConfig.h"
#include "engine/script/LuaValue.h"
#include "logic/world/DropItem.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstanceProxy.h"
#include "tests/logic/world/map/MapTestSupport.h"
#include "tests/logic/world/object/TestEntity.h"

#include <btBulletCollisionCommon.h>

#include <string>

namespace MapTest
{
namespace
{
class MapSettings : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        L = world->getLuaState();
        map = std::make_unique<TestMap>(4, world.get());
        LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, map.get());
        lua_setglobal(L, "map");
    }
    void TearDown() override
    {
        // One test has already deleted the map by now; resetting an empty pointer does nothing.
        map.reset();
        ZEPH::WorldConfig::ReLoad();
        MapFixture::TearDown();
    }

    // Drops the results, so scripts that need a value later store it in a global.
    void run(const std::string& script)
    {
        ASSERT_EQ(luaL_dostring(L, script.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }

    // Needs a collider, which exists only after a grid scene was created with a terrain in place.
    std::pair<int, int> mapFilter() const
    {
        const btBroadphaseProxy* handle = map->getMapCollider()->getBroadphaseHandle();
        return {handle->m_collisionFilterGroup, handle->m_collisionFilterMask};
    }

    lua_State* L = nullptr;
    std::unique_ptr<TestMap> map;
};

TEST_F(MapSettings, MoveConfigTakesTheSineOfTheSlopeAndKeepsAbsentKeys)
{
    EXPECT_FLOAT_EQ(map->getMaxCanMoveSlopeSin(), 0.7411810f);
    // The table has no slope key, so the slope must keep its earlier value while gravity changes.
    run("map:loadMoveCfg({moveDownGravity = 0.5})");
    EXPECT_FLOAT_EQ(map->getMaxCanMoveSlopeSin(), 0.7411810f);
    EXPECT_FLOAT_EQ(map->getMoveDownGravity(), 0.5f);
    // The slope is given in degrees and kept as its sine: 90 gives 1.
    run("map:loadMoveCfg({maxCanMoveSlope = 90})");
    EXPECT_FLOAT_EQ(map->getMaxCanMoveSlopeSin(), 1.0f);
    EXPECT_FLOAT_EQ(map->getMoveDownGravity(), 0.5f);
    // Zero is a real setting, not a missing one: sin 0 = 0 replaces the previous value.
    run("map:loadMoveCfg({maxCanMoveSlope = 0})");
    EXPECT_FLOAT_EQ(map->getMaxCanMoveSlopeSin(), 0.0f);

    // Only the upper height is given; the lower one keeps its -30.
    run("map:loadTouchPosY({touchupPosY = 100})");
    EXPECT_FLOAT_EQ(map->getTouchdownPosY(), -30.0f);
    EXPECT_FLOAT_EQ(map->getTouchupPosY(), 100.0f);
    // A number such as 2 switches the flag on, an empty table leaves it as it is, and only the
    // explicit false turns it off again.
    run("map:loadTouchupUnlimited({touchupUnlimited = 2})");
    EXPECT_TRUE(map->isTouchupUnlimited());
    run("map:loadTouchupUnlimited({})");
    EXPECT_TRUE(map->isTouchupUnlimited());
    run("map:loadTouchupUnlimited({touchupUnlimited = false})");
    EXPECT_FALSE(map->isTouchupUnlimited());
}

TEST_F(MapSettings, WithoutAGridSceneNothingIsBuiltAndMovementStays)
{
    // No terrain is set, so the grid scene is asked for, as the recorded arguments show, but not
    // obtained. The slope of 10 must then be ignored too: a failed creation leaves the old
    // movement values alone.
    run("map:createGridTerraria({name = 'a', path = 'p', baseHeight = 3, maxCanMoveSlope = 10})");
    EXPECT_EQ(map->gridSceneArguments, "p|a|3.000000|01");
    EXPECT_EQ(map->getMapCollider(), nullptr);
    EXPECT_EQ(map->getTerrainProxy(), nullptr);
    EXPECT_FLOAT_EQ(map->getMaxCanMoveSlopeSin(), 0.7411810f);
}

TEST_F(MapSettings, GridTerrariaBuildsAStaticTerrainColliderWithDefaultMovement)
{
    map->terrain = std::make_unique<TestTerrain>();
    // Values that differ from the defaults, so that the next call can be seen to replace them.
    run("map:loadMoveCfg({maxCanMoveSlope = 30, moveDownGravity = 2})");
    run("map:createGridTerraria({enableStaticMeshTextureLod = true, enableStaticMeshTextureAutoLod = 0})");
    // Missing keys become an empty path, the name "newScene" and height 0. The last two digits
    // follow the two texture switches: 01 when both are absent, 10 here, so the number 0 counts as
    // off although Lua itself treats it as true.
    EXPECT_EQ(map->gridSceneArguments, "|newScene|0.000000|10");
    // Unlike loadMoveCfg, creating the terrain resets absent movement keys: the slope becomes sin
    // 75 degrees = 0.9659258 instead of the 30 degrees loaded before.
    EXPECT_FLOAT_EQ(map->getMaxCanMoveSlopeSin(), 0.9659258f);
    EXPECT_FLOAT_EQ(map->getMoveDownGravity(), 0.15f);

    btCollisionObject* collider = map->getMapCollider();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->getInternalType(), 256);
    // The collider's user pointer leads back to the proxy, which is also the one the world hands
    // out.
    EXPECT_EQ(collider->getUserPointer(), map->getTerrainProxy());
    EXPECT_EQ(world->getMapInstanceProxy(), map->getTerrainProxy());
    EXPECT_TRUE(collider->isStaticObject());
    EXPECT_NE(collider->getCollisionFlags() & btCollisionObject::CF_DISABLE_VISUALIZE_OBJECT, 0);
    EXPECT_EQ(collider->getActivationState(), DISABLE_SIMULATION);
    const btVector3& origin = collider->getWorldTransform().getOrigin();
    EXPECT_EQ(origin, btVector3(32, 0, 16));
    EXPECT_EQ(collider->getCollisionShape(), map->terrain->shape.get());
    EXPECT_EQ(mapFilter(), std::make_pair(256, 129));
}

TEST_F(MapSettings, ViewDistanceTableNeedsTheSwitch)
{
    map->terrain = std::make_unique<TestTerrain>();
    // Without enableMapVieDisCfg the whole distance table is ignored, so the distance stays 64 and
    // does not count as set.
    run("map:createGridTerraria({mapViewDisCfg = {player = 5, monster = 6, effect = 7, scene = 8}})");
    EXPECT_FLOAT_EQ(map->getViewDistance(QUADRON::MapInstance::PlayerView), 64.0f);
    EXPECT_FALSE(map->isViewDistanceSet(QUADRON::MapInstance::PlayerView));

    run("map:createGridTerraria({enableMapVieDisCfg = true, mapViewDisCfg = {player = 5, scene = 8}})");
    EXPECT_FLOAT_EQ(map->getViewDistance(QUADRON::MapInstance::PlayerView), 5.0f);
    EXPECT_FLOAT_EQ(map->getViewDistance(QUADRON::MapInstance::SceneView), 8.0f);
    EXPECT_TRUE(map->isViewDistanceSet(QUADRON::MapInstance::SceneView));
    // Keys missing from an accepted table keep their default and remain unset.
    EXPECT_FLOAT_EQ(map->getViewDistance(QUADRON::MapInstance::MonsterView), 64.0f);
    EXPECT_FALSE(map->isViewDistanceSet(QUADRON::MapInstance::MonsterView));

    // The switch stays on for later calls.
    run("map:createGridTerraria({mapViewDisCfg = {monster = 9}})");
    EXPECT_FLOAT_EQ(map->getViewDistance(QUADRON::MapInstance::MonsterView), 9.0f);
}

TEST_F(MapSettings, FilterGivenBeforeTheGridSceneReachesTheNextCollider)
{
    // There is no collider yet, so the map has to remember the filter and apply it when one is
    // built.
    run("map:setCollisionGroupAndMask(2, 3)");
    EXPECT_EQ(map->getMapCollider(), nullptr);
    map->terrain = std::make_unique<TestTerrain>();
    run("map:createGridTerraria({})");
    // The same shift by 12 bits as for a filter set later: 2 * 4096 = 8192 and 3 * 4096 + 129 =
    // 12417.
    EXPECT_EQ(mapFilter(), std::make_pair(8192, 12417));
    run("map:resetCollisionGroupAndMask()");
    EXPECT_EQ(mapFilter(), std::make_pair(256, 129));
}

TEST_F(MapSettings, ViewDistanceReachesLivingEntitiesOnly)
{
    ObjectTestKinds::TestEntity entity(world.get(), 11);
    ObjectTestKinds::TestEntity removed(world.get(), 12);
    QUADRON::DropItem item(world.get(), 13);
    for (QUADRON::Object* object : {static_cast<QUADRON::Object*>(&entity), static_cast<QUADRON::Object*>(&removed),
                                    static_cast<QUADRON::Object*>(&item)})
        map->joinObject(object);
    // Still joined to the map but marked as removed, so the update has to skip it; the drop item
    // is skipped because it is no entity.
    removed.setRemoved(true);
    // An object sees at least as far as its configuration says (64 by default).
    run("map:updateAllEntitiesViewDistance(100)");
    EXPECT_EQ(entity.getViewDistance(), 100);
    EXPECT_EQ(removed.getViewDistance(), 64);
    EXPECT_EQ(item.getViewDistance(), 64);
    // The objects are locals and end before the fixture's map does, so they must leave it first or
    // the map would keep pointers to destroyed objects.
    for (QUADRON::Object* object : {static_cast<QUADRON::Object*>(&entity), static_cast<QUADRON::Object*>(&removed),
                                    static_cast<QUADRON::Object*>(&item)})
        map->leaveObject(object);
}
// A script may keep a map, or what it reached of it, past the map's close and deletion: the kept
// values then reach nothing, and a second close is refused.
TEST_F(MapSettings, AMapKeptByAScriptPastItsEndReachesNothing)
{
    // The physics world and path finder are fetched before the close, so the script holds handles
    // to parts of the map as well as to the map itself.
    run("physics = map:getPhysicsWorld() finder = map:get2dPathFinder() map:close()");
    map.reset();
    // Each entry is a function and its self argument for pcall. The method lookup happens outside
    // the protected call and must still work on a dead handle; only the call itself raises the
    // error.
    for (const char* call : {"map.close, map", "physics.raycast, physics", "finder.addBarrier, finder"})
    {
        SCOPED_TRACE(call);
        ASSERT_EQ(luaL_dostring(L, (std::string("return select(2, pcall(") + call + "))").c_str()), LUA_OK);
        // lua_tostring gives null for a value that is neither string nor number, and a std::string
        // must not be built from null.
        const std::string error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "";
        lua_settop(L, 0);
        EXPECT_NE(error.find("invalid handle"), std::string::npos) << error;
    }
    run("map = nil physics = nil finder = nil");
}
}
}
