/*
 * Checks an object of the world from its making to its destruction: collision filters, properties,
 * moves between maps, positions, block cells, collider shapes, memory accounting and the order of
 * sphere events. The world gets a map manager whose maps note how objects leave, and the test
 * objects count their transform notifications. An object has a collider from the start, but the
 * collider enters a physics world once the object is in a map's scene, so tests that read
 * broadphase values open a map first. Collision settings and the memory profiler are shared by the
 * whole process, so tests that change them also put them back.
 */
#include "engine/config/WorldConfig.h"
#include "engine/debug/MemoryProfiler.h"
#include "engine/script/LuaValue.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/Instance.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/world/DropItem.h"
#include "logic/world/Entity.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/ObjectSphere.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "tests/logic/world/map/MapTestSupport.h"
#include "tests/logic/world/object/TestEntity.h"
#include "tests/support/DescendingAddresses.h"

#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ObjectTest
{
namespace
{
using QUADRON::Object;
using QUADRON::ObjectConfig;
using ZEPH::Vector3;

// The world switches of one test, the defaults again afterwards. Matrix rows: layers 0 and 1
// collide, so do 2 and 3, every other layer only with itself.
class FilteringSwitch
{
public:
    // Writes a matrix of 32 rows, one mask for each layer: rows 0 and 1 are 3, bits 0 and 1, and
    // rows 2 and 3 are 12, bits 2 and 3. Row 31 comes out negative, as 1u << 31 is read as a
    // signed number. The settings are global, so they hold for objects made while the switch
    // lives.
    explicit FilteringSwitch(bool newFiltering)
    {
        std::string rows = "[3, 3, 12, 12";
        for (int i = 4; i < 32; ++i)
            rows += ", " + std::to_string(static_cast<std::int32_t>(1u << i));
        rows += "]";
        const std::string text = std::string("{\"useNewCollisionFiltering\": ") + (newFiltering ? "true" : "false") +
                                 ", \"collisionMatrix\": " + rows + "}";
        ZEPH::WorldConfig::Load(ZEPH::String(text.c_str()));
    }
    // Loads full rows, all 32 bits set, and the legacy mode. Being a destructor, it runs even when
    // a failed ASSERT leaves the test early.
    ~FilteringSwitch()
    {
        std::string rows = "[4294967295";
        for (int i = 1; i < 32; ++i)
            rows += ", 4294967295";
        const std::string text = "{\"useNewCollisionFiltering\": false, \"collisionMatrix\": " + rows + "]}";
        ZEPH::WorldConfig::Load(ZEPH::String(text.c_str()));
    }
};

// A map that notes, when an object leaves it, whether the object's collider was still in the
// physics world.
class WatchedMap : public MapTest::TestMap
{
public:
    using TestMap::TestMap;
    // The collider's state is read before the base class acts, since the question is how the
    // object arrived here. An object without a collider counts as not in physics.
    void leaveObject(Object* object) override
    {
        const btCollisionObject* collider = object->getCollisionObject();
        leftInPhysics.push_back(collider != nullptr && collider->getBroadphaseHandle() != nullptr);
        TestMap::leaveObject(object);
    }
    std::vector<bool> leftInPhysics;
};

class WatchedMaps : public MapTest::NoMapManager
{
protected:
    // Maps made through this manager are WatchedMap objects whatever the storage passed in, which
    // the cast in createMap relies on.
    std::unique_ptr<QUADRON::MapInstance> newMapInstance(std::int32_t mapId, QUADRON::World* world,
                                                         std::shared_ptr<QUADRON::MapStorage>, bool) override
    {
        return std::make_unique<WatchedMap>(mapId, world);
    }
};

// The test kind: an object that registers its statistics, as entities do, and counts the
// transform notifications it gets.
class TestObject : public Object
{
public:
    static constexpr std::int32_t StatKind = ZEPH::MemoryProfiler::Entity;

    TestObject(std::shared_ptr<ObjectConfig> config, QUADRON::World* world, std::int32_t id)
        : Object(std::move(config), world, id)
    {
        setStatKind(StatKind);
    }
    void notification(std::int32_t code, bool reversed) override
    {
        if (code == TransformSetByNode)
            ++transformNotifications;
        Object::notification(code, reversed);
    }
    int transformNotifications = 0;
};

class Objects : public MapTest::MapFixture
{
protected:
    void SetUp() override
    {
        Object::registerLuaClass();
        MapFixture::SetUp();
        // Needs the world from the base fixture and has to come before the first map is made, or
        // that map would not be a watched one.
        world->setMapManager(std::make_unique<WatchedMaps>());
    }

    // The name follows the id, "m1" for 1. The local handle is dropped on return, so the pointer
    // is good as long as the world keeps the map, which means until it is closed.
    WatchedMap* createMap(std::int32_t id)
    {
        auto map = world->getMapManager()->createMapInstance(id, ZEPH::String(("m" + std::to_string(id)).c_str()), false,
                                                             world.get());
        return static_cast<WatchedMap*>(map.get());
    }

    // An object in the map and in its scene, so its collider is in the physics world.
    TestObject* spawn(std::int32_t id, std::shared_ptr<ObjectConfig> config = nullptr, std::int32_t mapId = 1)
    {
        // Map id 0 keeps the object out of maps and scenes, so its collider is in no physics
        // world. Otherwise setMapID has to come first, because the scene is asked from the map the
        // object is then in.
        auto* object = new TestObject(std::move(config), world.get(), id);
        if (mapId != 0)
        {
            object->setMapID(mapId);
            object->setScene(object->getMap()->obtainScene());
        }
        return object;
    }

    // Out of its map first, as the client takes its main player out.
    void remove(Object* object)
    {
        object->setMapID(0);
        world->removeObject(object);
    }

    // Reads the filter that Bullet itself uses, from the proxy. A collider outside a physics world
    // has no proxy and gives 0/0.
    static std::pair<int, int> broadphaseFilter(const Object& object)
    {
        const btBroadphaseProxy* proxy = object.getCollisionObject()->getBroadphaseHandle();
        if (proxy == nullptr)
            return {0, 0};
        return {proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask};
    }

    // Zero for the group or mask means not given, and the object then falls back on its own
    // choice.
    static std::shared_ptr<ObjectConfig> configWith(std::int32_t group, std::int32_t mask, bool useStatic = false)
    {
        auto config = std::make_shared<ObjectConfig>();
        config->collisionGroup = group;
        config->collisionMask = mask;
        config->useStaticCollider = useStatic;
        return config;
    }

    // The collider's place differs from the object's position by the collider's offset, which is
    // 0.9 upwards for the default shape.
    static Vector3 colliderOrigin(const Object& object)
    {
        const btVector3& origin = object.getCollisionObject()->getWorldTransform().getOrigin();
        return Vector3(origin.x(), origin.y(), origin.z());
    }
};

// In the new mode a missing mask is the union of the matrix rows of the group's bits: group 5 is
// bits 0 and 2, so 3 | 12 = 15. A missing group becomes 1. The legacy mode leaves the zeros as
// they are.
TEST_F(Objects, ConstructionFiltersFollowTheFilteringMode)
{
    struct Case
    {
        bool newFiltering;
        std::int32_t group, mask;
        std::int32_t expectedGroup, expectedMask;
        bool given;
    };
    const Case cases[] = {
        {true, 0, 0, 1, 3, false},  // group 1: row 0
        {true, 5, 0, 5, 15, false}, // rows 0 and 2
        {true, 5, 7, 5, 7, true},
        {false, 0, 0, 0, 0, false},
    };
    std::int32_t id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.newFiltering << " " << c.group << "/" << c.mask);
        const FilteringSwitch filtering(c.newFiltering);
        TestObject* object = spawn(++id, configWith(c.group, c.mask), 0);
        EXPECT_EQ(object->getCollisionGroup(), c.expectedGroup);
        EXPECT_EQ(object->getCollisionMask(), c.expectedMask);
        EXPECT_EQ(object->isCollisionMaskGiven(), c.given);
        const std::int32_t* cell = object->getBlockCell();
        EXPECT_EQ(cell[0], Object::UnfiledCell);
        EXPECT_EQ(cell[2], Object::UnfiledCell);
    }
}

TEST_F(Objects, LegacyFiltersInThePhysicsWorld)
{
    // No switch is set, so the legacy mode holds. A given group and mask appear shifted up by 12
    // bits over fixed low bits: group 1 gives 0x1000 | 0x80 and mask 2 gives 0x2000 | 0xC41. In
    // these cases the static flag makes a difference when both are zero.
    createMap(1);
    struct Case
    {
        std::int32_t group, mask;
        bool useStatic;
        int expectedGroup, expectedMask;
    };
    const Case cases[] = {
        {0, 0, true, 130, 517},
        {0, 0, false, 132, -1},
        {1, 2, false, 0x1080, 0x2C41},
        {1, 2, true, 0x1080, 0x2C41},
    };
    std::int32_t id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.group << "/" << c.mask << " static " << c.useStatic);
        TestObject* object = spawn(++id, configWith(c.group, c.mask, c.useStatic));
        ASSERT_TRUE(object->isInPhysicsWorld());
        EXPECT_EQ(broadphaseFilter(*object), std::make_pair(c.expectedGroup, c.expectedMask));
    }
}

// A mask is either derived from the group or given, and the object remembers which. Group 2 is bit
// 1, whose row is 3. Once mask 8 is given, group 4 keeps it instead of taking row 2, which is 12.
// Setting both to zero, or applying a config without a mask, returns to a derived one.
TEST_F(Objects, GroupAndMaskChangesAndApplyConfigRestoreTheBuiltFilter)
{
    createMap(1);
    {
        const FilteringSwitch filtering(true);
        TestObject* object = spawn(1, configWith(5, 0));
        object->setCollisionGroup(2); // a derived mask follows the group
        EXPECT_EQ(broadphaseFilter(*object), std::make_pair(2, 3));
        object->setCollisionMask(8);
        EXPECT_TRUE(object->isCollisionMaskGiven());
        object->setCollisionGroup(4); // a given mask stays
        EXPECT_EQ(broadphaseFilter(*object), std::make_pair(4, 8));
        object->setCollisionGroupAndMask(0, 0);
        EXPECT_EQ(broadphaseFilter(*object), std::make_pair(1, 3));
        EXPECT_FALSE(object->isCollisionMaskGiven());
        object->setCollisionMask(8);
        object->applyConfig();
        EXPECT_EQ(broadphaseFilter(*object), std::make_pair(5, 15));
        EXPECT_FALSE(object->isCollisionMaskGiven());
    }
    // Made after the switch has ended, so under legacy filtering. Group 3 shows as 0x3000 over the
    // same low bits, and the mask is left alone.
    TestObject* legacy = spawn(2, configWith(1, 2));
    legacy->setCollisionGroup(3);
    EXPECT_EQ(legacy->getCollisionMask(), 2);
    EXPECT_EQ(broadphaseFilter(*legacy), std::make_pair(0x3080, 0x2C41));
    legacy->setCollisionGroupAndMask(0, 0);
    EXPECT_EQ(broadphaseFilter(*legacy), std::make_pair(132, -1));
    legacy->applyConfig();
    EXPECT_EQ(broadphaseFilter(*legacy), std::make_pair(0x1080, 0x2C41));
}

// The first set fixes a property's type. A later set with another type is ignored, while a get
// with another type throws. A missing name gives the type's empty value and logs a line for the
// call.
TEST_F(Objects, TypedPropertiesKeepTheirFirstType)
{
    TestObject* object = spawn(1, nullptr, 0);
    EXPECT_EQ(object->getProperty<std::int32_t>("none"), 0);
    EXPECT_EQ(object->getProperty<std::string>("none"), "");
    EXPECT_FALSE(object->getProperty<bool>("none"));
    EXPECT_EQ(LogCapture::countContaining("get property none failed!"), 3u);

    object->setProperty<std::int32_t>("a", 1);
    EXPECT_THROW(object->getProperty<float>("a"), ZEPH::bad_any_cast);
    EXPECT_EQ(object->getProperty<std::int32_t>("a"), 1);
    object->setProperty<float>("a", 2.5f); // another type: ignored
    EXPECT_EQ(object->getProperty<std::int32_t>("a"), 1);
    object->setProperty<std::int32_t>("a", 3);
    EXPECT_EQ(object->getProperty<std::int32_t>("a"), 3);
    object->setProperty<std::string>("s", "text");
    EXPECT_EQ(object->getProperty<std::string>("s"), "text");

    // The same rules hold from scripts: the exception has to arrive as a Lua error that pcall can
    // catch, with its name in the message. The value 3 shows that the refused float left the
    // integer alone.
    lua_State* L = world->getLuaState();
    LUA_REGISTER::LuaValue<Object*>::push(L, object);
    lua_setglobal(L, "obj");
    ASSERT_EQ(luaL_dostring(L, R"(
        obj:setBoolProperty("b", true)
        local ok, message = pcall(function() return obj:getFloatProperty("a") end)
        return tostring(obj:getIntProperty("a")) .. " " .. tostring(obj:getBoolProperty("b")) .. " " ..
               tostring(ok) .. " " .. tostring(message))"),
              LUA_OK)
        << lua_tostring(L, -1);
    const std::string answer = lua_tostring(L, -1);
    lua_settop(L, 0);
    EXPECT_EQ(answer.substr(0, 12), "3 true false");
    EXPECT_NE(answer.find("bad_any_cast"), std::string::npos) << answer;
}

TEST_F(Objects, ScriptsMoveAnObjectIntoAMapAndPlaceIt)
{
    createMap(1);
    TestObject* object = spawn(2, nullptr, 0);
    lua_State* L = world->getLuaState();
    LUA_REGISTER::LuaValue<Object*>::push(L, object);
    lua_setglobal(L, "obj");
    ASSERT_EQ(luaL_dostring(L, "obj:setMapID(1) obj:setPosition({x = 1, y = 2, z = 3})"), LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(object->getMap(), world->findMapInstance(1));
    EXPECT_EQ(object->getPosition(), Vector3(1, 2, 3));
    // Id 0 means no map, for scripts as for C++ callers.
    ASSERT_EQ(luaL_dostring(L, "obj:setMapID(0)"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(object->getMap(), nullptr);
}

// Leaving its map takes the object out of that map's scene, which scripts hear. A handler may
// close the map the object is bound for, which the object then does not join, or file the object
// in another map, or in the one it is leaving, where it then stays (and only there), in that
// map's scene.
TEST_F(Objects, AHandlerOfTheLeaveDecidesWhereTheObjectEnds)
{
    struct Case
    {
        const char* name;
        const char* handler;
        std::int32_t endMap; // 0: none
    };
    const Case cases[] = {
        {"the bound map closed", "bound:close()", 0},
        {"filed elsewhere", "obj:setMapID(4)", 4},
        {"filed again in the map it leaves", "obj:setMapID(1)", 1},
    };
    lua_State* L = world->getLuaState();
    std::int32_t id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        createMap(1);
        createMap(2);
        createMap(4);
        // A round starts with the object in map 1 and its scene and then sends it to map 2; map 4
        // is a third place that a handler can choose.
        TestObject* object = spawn(++id);
        LUA_REGISTER::LuaValue<Object*>::push(L, object);
        lua_setglobal(L, "obj");
        LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, world->findMapInstance(2));
        lua_setglobal(L, "bound");
        // The handler removes itself before it acts, because its own setMapID can take the object
        // out of a scene again and would call it a second time. The count in heard must therefore
        // be 1.
        const std::string chunk = std::string("heard = 0 function scene_event(object, name) heard = heard + 1 "
                                              "scene_event = nil ") +
                                  c.handler + " end obj:subscribeSceneEvent('on_exit_scene') obj:setMapID(2)";
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        ASSERT_EQ(luaL_dostring(L, "return heard"), LUA_OK);
        EXPECT_EQ(lua_tointeger(L, -1), 1);
        lua_pop(L, 1);
        QUADRON::MapInstance* end = c.endMap != 0 ? world->findMapInstance(c.endMap) : nullptr;
        EXPECT_EQ(object->getMap(), end);
        // In the scene and the physics world of the map it is listed in, or of none.
        EXPECT_EQ(object->getScene(), end != nullptr ? end->getScene() : nullptr);
        EXPECT_EQ(object->isInScene(), end != nullptr);
        EXPECT_EQ(object->isInPhysicsWorld(), end != nullptr);
        if (end != nullptr)
        {
            // The collider has to be in this map's physics world, not just in some world. The
            // search returns the array's size when it finds nothing, and the cast drops const
            // because the array holds non-const pointers.
            const btCollisionObjectArray& bodies = end->getPhysicsWorld().getDynamicsWorld()->getCollisionObjectArray();
            auto* collider = const_cast<btCollisionObject*>(static_cast<const btCollisionObject*>(object->getCollisionObject()));
            EXPECT_LT(bodies.findLinearSearch(collider), bodies.size());
        }
        for (std::int32_t mapId : {1, 2, 4})
        {
            if (QUADRON::MapInstance* map = world->findMapInstance(mapId))
            {
                EXPECT_EQ(map->getObjectCount(), map == end ? 1u : 0u) << mapId;
            }
        }
        // The object and the remaining maps are cleared away so that the next round can open the
        // same map ids afresh.
        remove(object);
        for (std::int32_t mapId : {1, 2, 4})
        {
            if (QUADRON::MapInstance* map = world->findMapInstance(mapId))
                map->close();
        }
    }
}

// A map made again under an open map's id (World:createMap) ends the first, whose objects leave
// its scene as it goes, which scripts hear: a handler's close of the ending map is refused (it
// would unregister the map that took the id), and one that files the object under the id puts it
// in the new map.
TEST_F(Objects, AMapEndingUnderAnotherOfItsIdIsClosedToItsObjectsHandlers)
{
    struct Case
    {
        const char* handler;
        std::size_t objectsInNewMap;
    };
    const Case cases[] = {{"replaced:close()", 0}, {"obj:setMapID(1)", 1}};
    lua_State* L = world->getLuaState();
    std::int32_t id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.handler);
        createMap(1);
        TestObject* object = spawn(++id);
        LUA_REGISTER::LuaValue<Object*>::push(L, object);
        lua_setglobal(L, "obj");
        LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, world->findMapInstance(1));
        lua_setglobal(L, "replaced");
        const std::string chunk = std::string("function scene_event(object, name) scene_event = nil ") + c.handler +
                                  " end obj:subscribeSceneEvent('on_exit_scene')";
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
        // The old map ends inside this call, when the new one already answers to the id. The
        // handler therefore runs before createMap returns, and its setMapID(1) finds the new map.
        QUADRON::MapInstance* made = world->createMap(1, "m1b", false);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(world->findMapInstance(1), made);
        // If the handler does no more than ask for the refused close, the object ends in no map
        // and the new map stays open and empty.
        EXPECT_EQ(object->getMap(), c.objectsInNewMap != 0 ? made : nullptr);
        EXPECT_EQ(made->getObjectCount(), c.objectsInNewMap);
        remove(object);
        made->close();
    }
}

TEST_F(Objects, SetPositionParksUnsetPositionsAndRefusesInvalidOnes)
{
    createMap(1);
    TestObject* object = spawn(1);
    object->setPosition(Vector3(1, 2, 3));
    EXPECT_EQ(colliderOrigin(*object), Vector3(1, 2.9f, 3));
    const int notified = object->transformNotifications;
    object->setPosition(Vector3(1, 2, 3));
    EXPECT_EQ(object->transformNotifications, notified);

    // One unset component is enough to park the whole position at 999999 on all three axes.
    object->setPosition(Vector3(Object::UnsetComponent, 0, 0));
    EXPECT_EQ(object->getPosition(), Vector3(999999, 999999, 999999));
    object->setPosition(Vector3(1, 2, 3));
    EXPECT_EQ(object->getPosition(), Vector3(1, 2, 3));
    // Float steps near 999999 are 1/16: the collider comes back by its kept offset, exactly.
    EXPECT_EQ(colliderOrigin(*object), Vector3(1, 2.9f, 3));
    // Parked twice, it still comes back to the offset it had before the first parking.
    object->setPosition(Vector3(Object::UnsetComponent, 0, 0));
    object->setPosition(Vector3(0, Object::UnsetComponent, 0));
    object->setPosition(Vector3(-7, 2, 3));
    EXPECT_EQ(colliderOrigin(*object), Vector3(-7, 2.9f, 3));

    // Calling the base class directly skips the parking, so the node really holds INVALID when the
    // next position arrives.
    object->MovableNode::setPosition(Vector3::INVALID);
    object->setPosition(Vector3(4, 5, 6)); // from an unset position through the origin
    EXPECT_EQ(object->getPosition(), Vector3(4, 5, 6));

    object->setPosition(Vector3(std::nanf(""), 0, 0));
    EXPECT_EQ(LogCapture::countContaining("setPosition with invalid pos: nan,0.000000,0.000000"), 1u);
    EXPECT_EQ(object->getPosition(), Vector3(4, 5, 6));
}

// A small move reaches the collider at once, while the object's position follows only above a
// threshold: a step of 5e-5 leaves it where it was, a step of 2 moves it.
TEST_F(Objects, MoveBelowTheNodeThresholdMovesOnlyTheCollider)
{
    TestObject* object = spawn(1, nullptr, 0);
    object->move(Vector3(0, 0, 2));
    EXPECT_EQ(object->getLastMoveDir(), Vector3(0, 0, 1));
    // A zero move has no direction, so the last one is kept.
    object->move(Vector3(0, 0, 0));
    EXPECT_EQ(object->getLastMoveDir(), Vector3(0, 0, 1));
    object->move(Vector3(5e-5f, 0, 0));
    EXPECT_EQ(object->getPosition(), Vector3(0, 0, 2));
    EXPECT_FLOAT_EQ(colliderOrigin(*object).x, 5e-5f);
    EXPECT_EQ(object->getLastMoveDir(), Vector3(1, 0, 0));
    object->move(Vector3(std::numeric_limits<float>::infinity(), 0, 0));
    EXPECT_EQ(LogCapture::countContaining("move with invalid displacement: inf,0.000000,0.000000"), 1u);
    EXPECT_FLOAT_EQ(colliderOrigin(*object).x, 5e-5f);
    // The direction of an oblique move is of unit length; one too short to scale stays as given.
    object->move(Vector3(3e-5f, 0, 4e-5f));
    // The parts 3e-5 and 4e-5 have the length 5e-5, which gives 0.6 and 0.8.
    EXPECT_FLOAT_EQ(object->getLastMoveDir().x, 0.6f);
    EXPECT_FLOAT_EQ(object->getLastMoveDir().z, 0.8f);
    object->move(Vector3(0, 1e-9f, 0));
    EXPECT_EQ(object->getLastMoveDir(), Vector3(0, 1e-9f, 0));
}

TEST_F(Objects, UpdateAabbMovesTheBroadphaseBoxWithTheCachedOne)
{
    createMap(1);
    TestObject* object = spawn(1);
    ASSERT_NE(object->getCollisionObject()->getBroadphaseHandle(), nullptr);
    object->move(Vector3(3, 0, 0));
    // The move shifts the collider; this call then carries its box to the broadphase, which
    // searches for pairs by the proxy's box.
    object->updateAabb();
    // The proxy holds the collider's box widened by the contact threshold on every side.
    const ZEPH::Box& box = object->colliderWorldBox();
    const btBroadphaseProxy* proxy = object->getCollisionObject()->getBroadphaseHandle();
    const btScalar margin = gContactBreakingThreshold;
    // The default shape is 0.99 wide, so it reaches 0.495 to either side of x = 3.
    EXPECT_FLOAT_EQ(box.vMin.x, 3.0f - 0.495f);
    EXPECT_FLOAT_EQ(proxy->m_aabbMin.x(), box.vMin.x - margin);
    EXPECT_FLOAT_EQ(proxy->m_aabbMin.y(), box.vMin.y - margin);
    EXPECT_FLOAT_EQ(proxy->m_aabbMax.x(), box.vMax.x + margin);
    EXPECT_FLOAT_EQ(proxy->m_aabbMax.z(), box.vMax.z + margin);
    remove(object);
}

TEST_F(Objects, LateTickFilesCellsAndMapChangesUnfileThem)
{
    createMap(1);
    createMap(2);
    TestObject* object = spawn(1);
    // The floors of the first two are -1 and 3. The third does not fit into an int32 and is filed
    // under the smallest value.
    object->setPosition(Vector3(-0.5f, 3.2f, 1e10f));
    object->lateTick();
    EXPECT_TRUE(object->isMovedCell());
    // This points at the object's own cell, so the checks further down see later filings through
    // it.
    const std::int32_t* cell = object->getBlockCell();
    EXPECT_EQ(cell[0], -1);
    EXPECT_EQ(cell[1], 3);
    EXPECT_EQ(cell[2], std::numeric_limits<std::int32_t>::min());
    object->tick();
    object->lateTick();
    EXPECT_FALSE(object->isMovedCell());

    object->recordPosition();
    EXPECT_FALSE(object->hasMoved());
    object->setMapID(1); // the same map: nothing
    EXPECT_EQ(cell[0], -1);
    // A cell counts within one map: the change unfiles it, and the next lateTick reports a move
    // although the coordinates are the same.
    object->setMapID(2);
    EXPECT_EQ(object->getMapID(), 2);
    EXPECT_EQ(cell[0], Object::UnfiledCell);
    EXPECT_TRUE(object->hasMoved());
    object->lateTick();
    EXPECT_TRUE(object->isMovedCell());
    EXPECT_EQ(cell[0], -1);
    object->setMapID(99); // no such map: out of every map
    EXPECT_EQ(object->getMap(), nullptr);
    EXPECT_FALSE(object->isInPhysicsWorld());
}

// The cell is the floor of each coordinate, exact up to the int32 range's ends, and its smallest
// value past them.
TEST_F(Objects, LateTickFilesEachCoordinateUnderItsFloor)
{
    createMap(1);
    TestObject* object = spawn(1);
    constexpr std::int32_t outside = std::numeric_limits<std::int32_t>::min();
    // Truncating would give 0 for -0.001 and -1 for -1.5, one too high. 0.99999994 is the largest
    // float below 1, and at 8388607.5 floats still hold halves. The cell for -2147483648 is a true
    // floor that equals the value for out of range, so the two look alike; -2147483904 is the next
    // float below it.
    const struct
    {
        float coordinate;
        std::int32_t cell;
    } cases[] = {
        {-0.0f, 0},
        {0.99999994f, 0},
        {-0.001f, -1},
        {-1.0f, -1},
        {-1.5f, -2},
        {8388607.5f, 8388607},
        {-8388607.5f, -8388608},
        {2e9f, 2000000000},
        {2147483648.0f, outside},
        {-2147483648.0f, -2147483647 - 1},
        {-2147483904.0f, outside},
        {-1e10f, outside},
    };
    for (const auto& c : cases)
    {
        object->setPosition(Vector3(c.coordinate, 0.5f, 0.5f));
        object->lateTick();
        EXPECT_EQ(object->getBlockCell()[0], c.cell) << c.coordinate;
    }
    remove(object);
}

TEST_F(Objects, FlatBoxAndConcaveShapesLeaveTheObjectWithoutCollider)
{
    createMap(1);
    TestObject* object = spawn(1);
    ASSERT_NE(object->getCollisionObject(), nullptr);
    // A half height of 0 makes the box flat: the object gives up its collider, leaves the physics
    // world and has no valid box.
    object->setCollider(QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(btVector3(0.5f, 0, 0.5f)),
                                                btTransform::getIdentity()),
                        object->getPosition());
    EXPECT_EQ(object->getCollisionObject(), nullptr);
    EXPECT_FALSE(object->isInPhysicsWorld());
    EXPECT_FALSE(object->getBoundingBox().isValid);
    EXPECT_EQ(object->getBoundingBox().vMin.x, ZEPH::Box::EMPTY_MIN);

    // The object is still in its scene, so a usable shape brings it back into the physics world
    // without further calls.
    object->setBoundingVolume("Box", 1, 2, 1);
    ASSERT_NE(object->getCollisionObject(), nullptr);
    EXPECT_TRUE(object->isInPhysicsWorld());
}

// A FATAL message ends the process.
TEST_F(Objects, ConcaveColliderIsFatal)
{
    // The threadsafe style runs the test anew in a child process, where the message ends it while
    // the parent goes on. The empty pattern accepts whatever the child prints.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    createMap(1);
    TestObject* object = spawn(1);
    const QUADRON::ColliderConfig plane(std::make_shared<btStaticPlaneShape>(btVector3(0, 1, 0), 0),
                                        btTransform::getIdentity());
    EXPECT_DEATH(object->setCollider(plane, object->getPosition()), "");
}

TEST_F(Objects, DefaultColliderBoxStandsOnThePosition)
{
    createMap(1);
    TestObject* object = spawn(1);
    object->setPosition(Vector3(10, 20, 30));
    const ZEPH::Box box = object->getBoundingBox();
    ASSERT_TRUE(box.isValid);
    // The box reaches 0.495 to the sides and 1.8 upwards from the position's own height: the
    // position is at the object's feet, not at its centre.
    const Vector3 low(9.505f, 20.0f, 29.505f);
    const Vector3 high(10.495f, 21.8f, 30.495f);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(box.vMin[axis], low[axis], 1e-4f);
        EXPECT_NEAR(box.vMax[axis], high[axis], 1e-4f);
    }
}

TEST_F(Objects, ScalingClonesTheSharedShapeAndScalesTheOffset)
{
    // Both objects use one config and so one shape. Scaling that shape in place would resize the
    // other object too, hence the clone; the config's shape has to keep the scale 1.
    auto config = std::make_shared<ObjectConfig>();
    config->collider.transform->setOrigin(btVector3(0, 1, 0));
    TestObject* scaled = spawn(1, config, 0);
    TestObject* other = spawn(2, config, 0);
    scaled->scaleObject(Vector3(2, 2, 2));
    EXPECT_NE(scaled->getRigidBody()->getSharedShape(), config->collider.shape);
    EXPECT_EQ(other->getRigidBody()->getSharedShape(), config->collider.shape);
    EXPECT_EQ(config->collider.shape->getLocalScaling(), btVector3(1, 1, 1));
    EXPECT_EQ(scaled->getRigidBody()->getSharedShape()->getLocalScaling(), btVector3(2, 2, 2));
    EXPECT_EQ(colliderOrigin(*scaled), Vector3(0, 2, 0));
    EXPECT_EQ(colliderOrigin(*other), Vector3(0, 1, 0));

    // A scale with a zero or non-finite component is refused: the next scale divides by it.
    for (const Vector3& refused : {Vector3(0, 1, 1), Vector3(1, std::nanf(""), 2)})
        scaled->scaleObject(refused);
    EXPECT_EQ(LogCapture::countContaining("Scale collider refused"), 2u);
    EXPECT_EQ(scaled->getColliderScale(), Vector3(2, 2, 2));
    EXPECT_EQ(colliderOrigin(*scaled), Vector3(0, 2, 0));
    // A new scale replaces the last one and is not multiplied onto it: going from 2 to 1 brings
    // the offset from 2 back to 1.
    scaled->scaleObject(Vector3(1, 1, 1));
    EXPECT_EQ(colliderOrigin(*scaled), Vector3(0, 1, 0));
}

TEST_F(Objects, CompoundIsClonedChildByChild)
{
    auto compound = QUADRON::ColliderShapes::makeCompound();
    const btTransform boxAt(btQuaternion::getIdentity(), btVector3(1, 0, 0));
    const btTransform sphereAt(btQuaternion(btVector3(0, 1, 0), 0.5f), btVector3(0, 2, 0));
    compound->addChildShape(boxAt, QUADRON::ColliderShapes::makeBox(btVector3(0.5f, 0.25f, 0.5f)));
    compound->addChildShape(sphereAt, QUADRON::ColliderShapes::makeSphere(0.75f));
    // The copy has to be deep: child pointers differ while type, transform and size agree. Bullet
    // scales a compound's children with it, so a shared child would change in both.
    const std::shared_ptr<btCollisionShape> clone = Object::cloneColliderShape(compound.get());
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->getShapeType(), COMPOUND_SHAPE_PROXYTYPE);
    const auto& copy = static_cast<const btCompoundShape&>(*clone);
    ASSERT_EQ(copy.getNumChildShapes(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NE(copy.getChildShape(i), compound->getChildShape(i));
        EXPECT_EQ(copy.getChildShape(i)->getShapeType(), compound->getChildShape(i)->getShapeType());
        EXPECT_EQ(copy.getChildTransform(i), compound->getChildTransform(i));
    }
    const auto* box = static_cast<const btBoxShape*>(copy.getChildShape(0));
    EXPECT_EQ(box->getHalfExtentsWithMargin(), btVector3(0.5f, 0.25f, 0.5f));
    EXPECT_FLOAT_EQ(static_cast<const btSphereShape*>(copy.getChildShape(1))->getRadius(), 0.75f);

    // A shape that cannot be cloned gives null and a log line, and does not end the process as
    // setting it would.
    const btStaticPlaneShape plane(btVector3(0, 1, 0), 0);
    EXPECT_EQ(Object::cloneColliderShape(&plane), nullptr);
    EXPECT_EQ(LogCapture::countContaining("Clone collision fail , Type: STATICPLANE "), 1u);
}

TEST_F(Objects, KindsAndTheirClass)
{
    Object* plain = spawn(1, nullptr, 0);
    auto* entity = new ObjectTestKinds::TestEntity(world.get(), 2);
    auto* item = new QUADRON::DropItem(world.get(), 3);
    // The code also picks a kind's bit in a sphere's type mask: code 2 for entities is bit 1, mask
    // 2, and code 7 for dropped items is bit 6, mask 1 << 6.
    EXPECT_EQ(plain->getTypeCode(), 1);
    EXPECT_EQ(plain->getClassName(), "Object");
    EXPECT_EQ(entity->getTypeCode(), 2);
    EXPECT_EQ(entity->getClassName(), "Entity");
    EXPECT_EQ(item->getTypeCode(), 7);
    EXPECT_EQ(item->getClassName(), "DropItem");
    EXPECT_EQ(plain->asEntity(), nullptr);
    EXPECT_EQ(entity->asEntity(), entity);
    EXPECT_EQ(item->asDropItem(), item);
    EXPECT_EQ(item->asMissile(), nullptr);
    EXPECT_EQ(plain->asOtherKind(), nullptr);
    EXPECT_TRUE(entity->isA("Object"));
    EXPECT_TRUE(plain->isA("MovableNode"));
    EXPECT_EQ(plain->getTypeName().str(), "Object");
    EXPECT_EQ(world->getObject(2), entity);
    // The class has a script name but cannot be made by name alone; the tests make objects with a
    // world and an id.
    EXPECT_EQ(QUADRON::Instance::createInstance("Object"), nullptr);
    EXPECT_EQ(ClassDB::getScriptName("Object"), "Object");
}

TEST_F(Objects, MemoryEstimateCountsIgnoredBlocksAndSpheres)
{
    // The profiler is created before the object, so that the object's making is counted in it.
    ZEPH::MemoryProfiler::create();
    ZEPH::MemoryProfiler& profiler = *ZEPH::MemoryProfiler::Instance();
    createMap(1);
    TestObject* object = spawn(1);
    EXPECT_EQ(profiler.getCount(TestObject::StatKind), 1);
    object->setIgnoreBlocks({1, 2, 3});
    EXPECT_EQ(object->getMemorySize(), 12u);
    EXPECT_EQ(object->getReportedSize(), 12u);
    // Mask -1 has the bits of all kinds, the owner's too. A sphere costs its own size plus 16 in
    // the owner.
    ASSERT_TRUE(object->createObjectSphere(4, 2.0f, 3.0f, -1, Vector3::ZERO));
    const auto sphereSize = static_cast<std::uint64_t>(object->getObjectSphere(4)->getMemorySize());
    EXPECT_EQ(object->getMemorySize(), 12u + 16u + sphereSize);
    EXPECT_EQ(object->getReportedSize(), object->getMemorySize());
    object->removeObjectSphere(4, false);
    EXPECT_EQ(object->getReportedSize(), 12u);
    EXPECT_EQ(profiler.getMemorySize(TestObject::StatKind), 12u);

    // Two objects inside and one change waiting: 16 + 4 x (22 + 2 + 2 x 1) more.
    TestObject* first = spawn(2);
    TestObject* second = spawn(3);
    ASSERT_TRUE(object->createObjectSphere(5, 2.0f, 3.0f, -1, Vector3::ZERO));
    // The owner itself is inside along with the two others. Sending clears their waiting entries,
    // so removing the first leaves two inside and one change: 12 + 16 + 4 x 26 = 132 bytes.
    ASSERT_EQ(object->getObjectSphere(5)->getInside().size(), 3u);
    object->sendObjectSphereEvent();
    object->removeInsideObjectSphere(first);
    EXPECT_EQ(profiler.getMemorySize(TestObject::StatKind), 12u + 16u + 4u * 26u);
    object->removeObjectSphere(5, false);
    EXPECT_EQ(profiler.getMemorySize(TestObject::StatKind), 12u);
    delete first;
    delete second;
    delete object;
    EXPECT_EQ(profiler.getCount(TestObject::StatKind), 0);
    EXPECT_EQ(profiler.getMemorySize(TestObject::StatKind), 0u);
    ZEPH::MemoryProfiler::destroy();
}

// An object that records the order in which the map asks it to send its sphere events; each one
// made sits below, in memory, those made before it.
class SphereEventRecorder : public TestObject,
                            public TestSupport::DescendingAddresses<SphereEventRecorder, 16384>
{
    using Slots = TestSupport::DescendingAddresses<SphereEventRecorder, 16384>;

public:
    using Slots::operator new;
    using Slots::operator delete;
    // Keeps a reference to the list, which therefore has to outlive the recorder. The memory comes
    // from the class's own operator new, which make_unique uses.
    SphereEventRecorder(QUADRON::World* world, std::int32_t id, std::vector<std::int32_t>& heard)
        : TestObject(nullptr, world, id), m_heard(heard)
    {
    }
    // Notes the id in place of the real sending, so no report goes to scripts.
    void sendObjectSphereEvent() override { m_heard.push_back(getObjID()); }

private:
    std::vector<std::int32_t>& m_heard;
};

// The map sends the waiting sphere events by object id, not by where the objects sit in memory
// (which changes from run to run).
TEST_F(Objects, SphereEventsAreSentInTheOrderOfObjectIds)
{
    WatchedMap* map = createMap(1);
    std::vector<std::int32_t> heard;
    std::vector<std::unique_ptr<SphereEventRecorder>> made;
    for (std::int32_t id : {1, 2, 3, 4})
    {
        made.push_back(std::make_unique<SphereEventRecorder>(world.get(), id, heard));
        made.back()->setMapID(1);
    }
    // If the addresses did not fall, an order by pointer would match the order by id and the test
    // would show nothing.
    ASSERT_LT(made[1].get(), made[0].get());

    for (const auto& object : made)
        map->addSphereEventObject(object.get());
    map->tick();
    EXPECT_EQ(heard, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST_F(Objects, DestructionTakesTheColliderOutBeforeTheMapLetsGo)
{
    WatchedMap* map = createMap(1);
    TestObject* object = spawn(1);
    object->createObjectSphere(1, 2.0f, 3.0f, -1, Vector3::ZERO);
    object->createObjectSphere(2, 2.0f, 3.0f, -1, Vector3(1, 0, 0));
    object->scaleObject(Vector3(2, 1, 2)); // a clone of its own
    ASSERT_TRUE(object->isInPhysicsWorld());
    const btCollisionObject* collider = object->getCollisionObject();
    delete object;
    // The destructor made the one leave noted here, and by then the collider was out of the
    // physics world.
    ASSERT_EQ(map->leftInPhysics.size(), 1u);
    EXPECT_FALSE(map->leftInPhysics[0]);
    EXPECT_EQ(map->getObjectCount(), 0u);
    EXPECT_EQ(world->getObject(1), nullptr);
    const btCollisionObjectArray& bodies = map->getPhysicsWorld().getDynamicsWorld()->getCollisionObjectArray();
    // The collider went with its object, so the pointer serves as an address to compare and must
    // not be followed.
    for (int i = 0; i < bodies.size(); ++i)
        EXPECT_NE(bodies[i], collider);
}
}
}
