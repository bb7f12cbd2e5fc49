/*
 * Checks a map's regions and its nearby, touch and ray queries, partly from Lua scripts and partly
 * through direct C++ calls. The fixture publishes a TestMap as the Lua global map and installs an
 * entity_event handler that records what the map tells entities, so a test can set a region and
 * then read the events list. Objects made by add join the map and may get a box in its physics
 * world, which the touch and ray queries search. Teardown takes objects and colliders out of the
 * map before the map, the objects and the world are destroyed, in that order.
 */
#include "engine/script/LuaValue.h"
#include "logic/world/bindings/MapInstanceScriptClass.h"
#include "logic/world/DropItem.h"
#include "logic/world/Entity.h"
#include "logic/world/BasePart.h"
#include "logic/physics/InstanceCollider.h"
#include "tests/logic/world/map/MapTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/logic/world/object/TestEntity.h"

#include <btBulletCollisionCommon.h>

#include <string>
#include <vector>

namespace MapTest
{
namespace
{
using QUADRON::BlockPos;

// An entity standing in the physics world as an instance collider, as the world's entities do.
template <typename Kind>
class CollidingObject : public Kind
{
public:
    CollidingObject(QUADRON::World* world, std::int32_t objId) : Kind(world, objId) {}

    std::shared_ptr<QUADRON::InstanceCollider> collider;
};

// A part that brings no shape of its own and sweeps nothing, so a ray can hit it only through the
// collider that placeCollider adds.
class RayPart : public QUADRON::BasePart
{
public:
    // Runs before the BasePart destructor, so the part is already marked removed when its base is
    // torn down.
    ~RayPart() override { markRemoved(); }
    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }
    // The test places the part's collider itself.
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override { shape = nullptr; }
};

class RegionsAndQueries : public MapFixture
{
protected:
    // BasePart is registered before the base SetUp creates the world and its Lua state; the map
    // needs that world and so comes after.
    void SetUp() override
    {
        QUADRON::BasePart::registerClass();
        MapFixture::SetUp();
        L = world->getLuaState();
        map = std::make_unique<TestMap>(5, world.get());
        LUA_REGISTER::LuaValue<QUADRON::MapInstance*>::push(L, map.get());
        lua_setglobal(L, "map");
        // Each call appends to both lists, so events[i] and seen[i] describe the same event: an
        // entity entering region 3 adds "enterRegion:3" to events and itself to seen.
        run(R"(
            events = {}
            seen = {}
            function entity_event(entity, name, value)
                events[#events + 1] = name .. ":" .. value
                seen[#seen + 1] = entity
            end)");
    }
    // The map must still exist while objects and colliders are taken out of it, and the objects
    // must outlive their leaving, since joined holds raw pointers. The world goes last because the
    // map and the objects were built on it.
    void TearDown() override
    {
        for (QUADRON::Object* object : joined)
            map->leaveObject(object);
        for (const auto& collider : colliders)
            map->getPhysicsWorld().removeObject(collider.get());
        map.reset();
        owned.clear();
        MapFixture::TearDown();
    }

    // A failed ASSERT returns from this helper only, so the calling test runs on after a script
    // error. After a script that worked, the stack is emptied so that results do not pile up.
    void run(const std::string& script)
    {
        ASSERT_EQ(luaL_dostring(L, script.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    std::string evaluate(const std::string& expression) { return TestSupport::evalLua(L, expression); }

    // Makes an object, joins it to the map and keeps it in owned. The returned pointer stays valid
    // while owned grows, because only the unique_ptr moves, not the object.
    template <typename Kind = ObjectTestKinds::TestEntity>
    CollidingObject<Kind>* add(std::int32_t objId, const ZEPH::Vector3& position, bool withCollider = false)
    {
        auto object = std::make_unique<CollidingObject<Kind>>(world.get(), objId);
        object->setPosition(position);
        // Entities start with 10 health so that touch queries count them as alive. The
        // compile-time test keeps curHp out of kinds not derived from Entity, such as one that has
        // no such field.
        if constexpr (std::is_base_of_v<QUADRON::Entity, Kind>)
            object->curHp = 10.0f;
        if (withCollider)
            placeCollider(object.get(), object.get(), position);
        map->joinObject(object.get());
        joined.push_back(object.get());
        CollidingObject<Kind>* raw = object.get();
        owned.push_back(std::move(object));
        return raw;
    }

    // Puts a box of side 1 centred on position into the map's physics world: at z 10 it spans 9.5
    // to 10.5. The physics world is given a raw pointer, so colliders must hold the collider until
    // it is removed.
    void placeCollider(QUADRON::Instance* owner, QUADRON::Object* object, const ZEPH::Vector3& position)
    {
        auto collider = std::make_shared<QUADRON::InstanceCollider>(owner, box);
        btTransform placement;
        placement.setIdentity();
        placement.setOrigin(btVector3(position.x, position.y, position.z));
        collider->setWorldTransform(placement);
        map->getPhysicsWorld().addObject(collider.get(), 1, -1);
        colliders.push_back(collider);
        (void)object;
    }

    // The entity at index of the global list.
    QUADRON::Entity* listedEntity(const char* list, lua_Integer index)
    {
        // Pushes the list and then its element, reads the element while it is still on the stack,
        // and drops both. Lua lists start at index 1.
        lua_getglobal(L, list);
        lua_rawgeti(L, -1, index);
        QUADRON::Entity* entity = LUA_REGISTER::LuaValue<QUADRON::Entity*>::read(L, -1);
        lua_settop(L, 0);
        return entity;
    }

    lua_State* L = nullptr;
    std::unique_ptr<TestMap> map;
    // One shape serves every collider; the values are half extents.
    std::shared_ptr<btCollisionShape> box = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<QUADRON::Object>> owned;
    // What TearDown makes leave the map. Objects a test builds without add are not in here, and
    // one that a test takes out has to join again before the end.
    std::vector<QUADRON::Object*> joined;
    std::vector<std::shared_ptr<QUADRON::InstanceCollider>> colliders;
};

// A y just under a whole number counts as that number: 4.9995 is 0.0005 short of 5 and gives 5,
// while 4.998 is 0.002 short and gives 4. Otherwise values round down and not toward zero, so y
// -0.5 and z -0.5 both give -1, yet y -0.0005 is close enough to give 0.
TEST_F(RegionsAndQueries, RegionBlockOfAnEntityCountsAFaceAsTheBlockAbove)
{
    const struct
    {
        float y;
        std::int32_t block;
    } cases[] = {{5.0f, 5}, {4.9995f, 5}, {4.998f, 4}, {-0.0005f, 0}, {-0.5f, -1}};
    for (const auto& c : cases)
    {
        ObjectTestKinds::TestEntity entity(world.get(), 1);
        entity.setPosition({1.5f, c.y, -0.5f});
        const BlockPos pos = QUADRON::RegionManager::regionBlockPosOf(entity);
        EXPECT_EQ(pos, (BlockPos{1, c.block, -1})) << c.y;
    }
}

// The second setRegion for id 7 names other corners, but the first box stays. The second entity
// stands in block 8,5,8, so it would be marked for a recheck if the new corners had been taken.
// The first, at y 4.9995, counts as standing in block 5 and is marked.
TEST_F(RegionsAndQueries, ARegionIdKeepsItsFirstCornersAndMarksWithoutNotify)
{
    QUADRON::Entity* first = add(1, {1.5f, 4.9995f, 1.5f});
    QUADRON::Entity* second = add(2, {8.5f, 5.0f, 8.5f});
    run("map:setRegion(7, {x = 0, y = 5, z = 0}, {x = 2, y = 5, z = 2}, false)");
    run("map:setRegion(7, {x = 8, y = 5, z = 8}, {x = 9, y = 5, z = 9}, false)");
    const QUADRON::RegionManager::Region* region = map->getRegionManager().find(7);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->max, (BlockPos{2, 5, 2}));
    EXPECT_TRUE(first->recheckRegions);
    EXPECT_FALSE(second->recheckRegions);
    EXPECT_TRUE(first->regions.empty()); // its own check adds it, not the map
    EXPECT_EQ(evaluate("#events"), "0");
}

// The repeated setRegion sends nothing new, because the entity's set already holds 3. That set
// decides who is told, both on entering and on leaving.
TEST_F(RegionsAndQueries, EnterIsSentOncePerEntityAndLeaveFollowsTheSets)
{
    QUADRON::Entity* inside = add(1, {1.5f, 5.0f, 1.5f});
    QUADRON::Entity* outside = add(2, {20.5f, 5.0f, 1.5f});
    run("map:setRegion(3, {x = 0, y = 0, z = 0}, {x = 4, y = 9, z = 4}, true)");
    run("map:setRegion(3, {x = 0, y = 0, z = 0}, {x = 4, y = 9, z = 4}, true)");
    EXPECT_EQ(evaluate("table.concat(events, ',')"), "enterRegion:3");
    EXPECT_EQ(listedEntity("seen", 1), inside);
    EXPECT_EQ(inside->regions, std::set<std::int32_t>{3});
    EXPECT_TRUE(outside->regions.empty());

    // An id the map does not know still leaves the sets that hold it.
    outside->regions = {9};
    inside->regions.insert(9);
    run("map:delRegion(9, true)");
    EXPECT_EQ(evaluate("table.concat(events, ',')"), "enterRegion:3,leaveRegion:9,leaveRegion:9");
    // Compared as sets, since the test does not fix which of the two entities hears of the leaving
    // first.
    EXPECT_EQ((std::set<QUADRON::Entity*>{listedEntity("seen", 2), listedEntity("seen", 3)}),
              (std::set<QUADRON::Entity*>{inside, outside}));
    EXPECT_EQ(inside->regions, std::set<std::int32_t>{3});
    EXPECT_TRUE(outside->regions.empty());
    // Without notify the id still goes out of the entity's set, but the event count stays at 3.
    run("map:delRegion(3, false)");
    EXPECT_TRUE(inside->regions.empty());
    EXPECT_EQ(evaluate("#events"), "3");
    EXPECT_EQ(map->getRegionManager().find(3), nullptr);
}

// The region a notifying setRegion tells entities of is looked up again after each enter: a
// handler may delete it, or delete it and set its id again elsewhere.
TEST_F(RegionsAndQueries, AnEnterHandlerThatDeletesOrMovesTheRegionEntersNoFurtherEntity)
{
    struct Case
    {
        const char* name;
        const char* handler;
        const char* region; // the box left under the id, as "min.x max.x", or "" for none
    };
    const Case cases[] = {
        {"deleted", "map:delRegion(3, false)", ""},
        {"moved", "map:delRegion(3, false) map:setRegion(3, {x = 30, y = 0, z = 30}, {x = 31, y = 9, z = 31}, false)",
         "30 31"},
    };
    // Runs on across the cases because the entities of an earlier case are still in the map.
    std::int32_t nextId = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<QUADRON::Entity*> inside;
        for (float x : {1.5f, 2.5f, 3.5f})
            inside.push_back(add(nextId++, {x, 5.0f, 1.5f}));
        // Replaces the fixture's handler: it records the event first and then runs the case's
        // script, while setRegion is still telling entities.
        run(std::string("events = {} function entity_event(entity, name, value) events[#events + 1] = name .. ':' .. "
                        "value ") +
            c.handler + " end");
        run("map:setRegion(3, {x = 0, y = 0, z = 0}, {x = 4, y = 9, z = 4}, true)");
        EXPECT_EQ(evaluate("table.concat(events, ',')"), "enterRegion:3");
        const QUADRON::RegionManager::Region* region = map->getRegionManager().find(3);
        EXPECT_EQ(region != nullptr ? std::to_string(region->min.x) + " " + std::to_string(region->max.x) : "",
                  c.region);
        for (const QUADRON::Entity* entity : inside)
            EXPECT_TRUE(entity->regions.empty());
        // Frees id 3 where the handler set it again. A setRegion on an id still in use keeps the
        // old corners, so a following case would not get its own box.
        map->delRegion(3, false);
    }
}

// A notifying setRegion tells the entities in the map's own order, not in the order of where they
// sit in memory (which changes from run to run), and one an earlier handler took out of the map
// hears nothing.
TEST_F(RegionsAndQueries, EnterEventsFollowTheMapsOrderAndSkipAnEntityThatLeftTheMap)
{
    std::vector<QUADRON::Entity*> made;
    for (float x : {1.5f, 2.5f, 3.5f, 0.5f})
        made.push_back(add(static_cast<std::int32_t>(made.size()) + 1, {x, 5.0f, 1.5f}));
    // The first leaves and joins again: the map's order is no longer the order they were made in.
    map->leaveObject(made[0]);
    map->joinObject(made[0]);
    std::vector<QUADRON::Entity*> order;
    const std::vector<QUADRON::Object*>& objects = map->getObjects();
    // Index 0 is passed over; the size check that follows confirms that as many entries remain as
    // entities were made.
    for (std::size_t i = 1; i < objects.size(); ++i)
        order.push_back(objects[i]->asEntity());
    ASSERT_EQ(order.size(), made.size());
    // Guards the test itself: if both orders were equal, the events could not show which one was
    // followed.
    ASSERT_NE(order, made);

    // The first to hear takes the last of the map's order out of the map.
    lua_pushlightuserdata(L, map.get());
    lua_pushlightuserdata(L, order.back());
    // Takes the two pointers off the stack as upvalues 1 and 2, in the order they were pushed. The
    // lambda captures nothing, which is what lets it serve as a plain C function for Lua.
    lua_pushcclosure(
        L,
        [](lua_State* state) -> int {
            auto* from = static_cast<QUADRON::MapInstance*>(lua_touserdata(state, lua_upvalueindex(1)));
            from->leaveObject(static_cast<QUADRON::Entity*>(lua_touserdata(state, lua_upvalueindex(2))));
            return 0;
        },
        2);
    lua_setglobal(L, "take_out");
    // Only the first event calls take_out, so the entity leaves once, before its own turn comes.
    run("function entity_event(entity, name, value) seen[#seen + 1] = entity if #seen == 1 then take_out() end end");
    run("map:setRegion(3, {x = 0, y = 0, z = 0}, {x = 4, y = 9, z = 4}, true)");
    // Four entities stand in the box and the last is gone by its turn, so three events are
    // expected.
    ASSERT_EQ(evaluate("#seen"), std::to_string(order.size() - 1));
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(listedEntity("seen", lua_Integer(i) + 1), order[i]) << i;
    EXPECT_TRUE(order.back()->regions.empty());
    // TearDown makes every object in joined leave the map, so the one taken out goes back in
    // first.
    map->joinObject(order.back());
}

// The entity stands in block 1,1,1, inside region 1 and outside region 2. Its set claims 2 and 5,
// so both are left, even though the map knows no region 5, and 1 is entered. The comparison also
// rewrites the set; the id lists are read from the manager afterwards.
TEST_F(RegionsAndQueries, ComparingRegionsListsWhatWasLeftAndEntered)
{
    QUADRON::Entity* entity = add(1, {1.5f, 1.0f, 1.5f});
    QUADRON::RegionManager& regions = map->getRegionManager();
    regions.insert(1, {0, 0, 0}, {3, 3, 3});
    regions.insert(2, {10, 0, 0}, {13, 3, 3});
    entity->regions = {2, 5};
    regions.compareRegions(*entity);
    EXPECT_EQ(regions.getLeavingIds(), (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(regions.getEnteringIds(), std::vector<std::int32_t>{1});
    EXPECT_EQ(entity->regions, std::set<std::int32_t>{1});
}

// The distances are 9 + 16 = 25, just 5 squared, for the first entity and 9 + 16.0801 for the
// second, which drops out. The drop item is no entity and the fourth is marked removed, so 1 and 5
// remain.
TEST_F(RegionsAndQueries, NearbyEntitiesIncludeTheRadiusItself)
{
    add(1, {3.0f, 0.0f, 4.0f});           // exactly 5 away
    add(2, {3.0f, 0.0f, 4.01f});          // just beyond
    add<QUADRON::DropItem>(3, {0.0f, 0.0f, 1.0f});
    add(4, {1.0f, 0.0f, 0.0f})->setRemoved(true);
    add(5, {0.0f, 1.0f, 0.0f});
    // The empty table stands for the origin, giving the same count as the C++ call with 0,0,0.
    run("found = map:getNearbyEntities({}, 5)");
    EXPECT_EQ(evaluate("#found"), "2");
    const std::vector<QUADRON::Entity*> near = map->getNearbyEntities({0, 0, 0}, 5.0f);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(near[0]->getObjID(), 1);
    EXPECT_EQ(near[1]->getObjID(), 5);
}

TEST_F(RegionsAndQueries, TouchQueriesFilterAndListEachObjectOnce)
{
    QUADRON::Entity* alive = add(1, {0.0f, 0.0f, 0.0f}, true);
    QUADRON::Entity* dead = add(2, {1.0f, 0.0f, 0.0f}, true);
    // Set after add, which gives every entity 10 health. The flag of getTouchEntities decides
    // whether such an entity is listed.
    dead->curHp = 0.0f;
    QUADRON::Entity* excluded = add(3, {0.0f, 1.0f, 0.0f}, true);
    // Keeps the entity out of getTouchEntities with either flag, though getTouchObject still lists
    // it.
    excluded->touchExclusion = 1;
    add<QUADRON::DropItem>(4, {0.0f, 0.0f, 1.0f}, true);
    add(5, {30.0f, 0.0f, 0.0f}, true); // far away

    run("found = map:getTouchEntities({x = -1, y = -1, z = -1}, {x = 2, y = 2, z = 2}, false)");
    EXPECT_EQ(evaluate("#found"), "1");
    EXPECT_EQ(listedEntity("found", 1), alive);
    const std::vector<QUADRON::Entity*> all = map->getTouchEntities({-1, -1, -1}, {2, 2, 2}, true);
    // The size is checked apart from the set, which would hide an entity listed twice.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(std::set<QUADRON::Entity*>(all.begin(), all.end()), (std::set<QUADRON::Entity*>{alive, dead}));

    const std::vector<QUADRON::Object*> objects = map->getTouchObject({-1, -1, -1}, {2, 2, 2});
    // The dead and the excluded entity and the drop item count here too; only the one at x 30 is
    // out of reach.
    EXPECT_EQ(objects.size(), 4u);
}

TEST_F(RegionsAndQueries, TouchObjectLeavesANilEntryForAnObjectOutsideTheMap)
{
    // Built without add, so it has a collider in the physics world but no place among the map's
    // objects.
    CollidingObject<QUADRON::DropItem> stray(world.get(), 40); // never joins the map
    placeCollider(&stray, &stray, {0.0f, 0.0f, 0.0f});
    run("found = map:getTouchObject({x = -1, y = -1, z = -1}, {x = 1, y = 1, z = 1})");
    EXPECT_EQ(evaluate("#found"), "0");
    add<QUADRON::DropItem>(41, {5.0f, 0.0f, 0.0f}, true);
    run("found = map:getTouchObject({x = -1, y = -1, z = -1}, {x = 6, y = 1, z = 1})");
    // One entry is nil, the other the joined item: the list keeps both places.
    EXPECT_EQ(evaluate("(found[1] ~= nil and 1 or 0) + (found[2] ~= nil and 1 or 0)"), "1");
    // Both places count in C++, where the list has a size of its own; in Lua the length of a list
    // with a nil in it is not dependable.
    EXPECT_EQ(map->getTouchObject({-1, -1, -1}, {6, 1, 1}).size(), 2u);
}

TEST_F(RegionsAndQueries, RayCastTellsWhatItHit)
{
    run("miss = map:rayCast({x = 0, y = 50, z = 0}, {x = 0, y = 60, z = 0}, 10)");
    EXPECT_EQ(evaluate("next(miss)"), "nil");

    RayPart part;
    placeCollider(&part, nullptr, {0.0f, 0.0f, 10.0f});
    // The second point acts as a direction, not an end: the ray passes z 1 and meets the near face
    // of the box at 10 - 0.5 = 9.5.
    run("hit = map:rayCast({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 1}, 100)");
    EXPECT_EQ(evaluate("hit.hitPart"), "true");
    EXPECT_EQ(evaluate("hit.partId"), std::to_string(part.getInstanceID()));
    EXPECT_EQ(evaluate("string.format('%.2f', hit.hitPos.z)"), "9.50");

    add<QUADRON::DropItem>(8, {0.0f, 0.0f, -10.0f}, true);
    run("hit = map:rayCast({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = -1}, 100)");
    EXPECT_EQ(evaluate("tostring(hit.hitObject) .. hit.objId"), "true8");
    // The part is a local that dies before TearDown runs, so its collider, the first one placed,
    // is removed here. It also leaves the list, or TearDown would remove it a second time.
    map->getPhysicsWorld().removeObject(colliders[0].get());
    colliders.erase(colliders.begin());
}

TEST_F(RegionsAndQueries, RayCastResultsOfBlocksAndUnknownInstances)
{
    struct Case
    {
        QUADRON::TestTarget target;
        ZEPH::Vector3 position;
        const char* expected;
    };
    // Results are built by hand, so no ray is cast. A block or instance gives its fields and a
    // position; a position whose x is the largest float leaves hitPos out, and a null object
    // leaves the table empty.
    const Case cases[] = {
        {QUADRON::TestTarget::ofBlock({1, 2, 3}), {1.5f, 3.0f, 3.5f}, "hitBlock 1,2,3 3.0"},
        {QUADRON::TestTarget::ofInstanceId(987654321), {0.0f, 4.0f, 0.0f}, "hitInstance 987654321 4.0"},
        {QUADRON::TestTarget::ofInstanceId(5), {3.402823466e+38f, 0.0f, 0.0f}, "hitInstance 5 nil"},
        {QUADRON::TestTarget::ofObject(nullptr), {0.0f, 0.0f, 0.0f}, "empty"},
    };
    for (const Case& c : cases)
    {
        QUADRON::RayTestResult hit;
        hit.target = c.target;
        hit.position = c.position;
        lua_newtable(L);
        QUADRON::pushRayCastResult(L, true, hit);
        lua_setglobal(L, "r");
        // Folds the table into one string so that each case needs a single comparison. The empty
        // table is tested first, since the later branches would fail on its missing fields.
        EXPECT_EQ(evaluate(R"((function()
            if next(r) == nil then return "empty" end
            local pos = r.hitPos and string.format("%.1f", r.hitPos.y) or "nil"
            if r.hitBlock then
                return "hitBlock " .. r.blockPos.x .. "," .. r.blockPos.y .. "," .. r.blockPos.z .. " " .. pos
            end
            return "hitInstance " .. r.instanceId .. " " .. pos
        end)())"),
                  c.expected);
    }
}
}
}
