/*
 * Checks how an object's spheres decide who is inside, count the crossings and report them to
 * scripts. The tests place objects in a map, move them and drive the spheres directly, through a
 * map tick or from Lua. A crossing waits in the sphere, counted by object id, until a report hands
 * it to the Lua function object_call, which the fixture defines as a recorder. What scripts heard
 * is then read back as text from Lua tables. Time passes by hand: lateTick files an object's block
 * cell, and the map tick after it does the checks and sends the reports.
 */
#include "engine/script/LuaValue.h"
#include "logic/instance/InstanceReference.h"
#include "logic/world/DropItem.h"
#include "logic/world/Entity.h"
#include "logic/world/ObjectSphere.h"
#include "tests/logic/world/map/MapTestSupport.h"
#include "tests/logic/world/object/TestEntity.h"

#include <string>
#include <vector>

namespace ObjectTest
{
namespace
{
using QUADRON::Object;

// A map with objects spawned into the world and an "object_call" that records each report as
// "sphereId:entries" and each entry as "inside/count".
class ObjectSpheres : public MapTest::MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        L = world->getLuaState();
        map = std::make_unique<MapTest::TestMap>(7, world.get());
        // The three tables grow over the whole test, so later checks see earlier reports too. An
        // entry is a triple of object, inside flag and change count: an object that entered once
        // is recorded as "true/1".
        ASSERT_EQ(luaL_dostring(L, R"(
            calls, entries, objects = {}, {}, {}
            function object_call(owner, name, id, list)
                calls[#calls + 1] = name .. ":" .. id .. ":" .. #list
                for _, entry in ipairs(list) do
                    entries[#entries + 1] = tostring(entry[2]) .. "/" .. entry[3]
                    objects[#objects + 1] = entry[1]
                end
            end)"),
                  LUA_OK);
    }
    void TearDown() override
    {
        // Objects leave while both they and the map still exist; the map goes next, and the
        // objects are deleted with the world after that. A test that takes an object out itself
        // has to erase it from joined, or it would leave twice.
        for (Object* object : joined)
            map->leaveObject(object);
        map.reset();
        MapFixture::TearDown(); // the world deletes the spawned objects
    }

    // The position is set before the object joins, so the map meets it where the test wants it.
    // With join false the object is in no map and TearDown leaves it alone.
    template <typename Kind>
    Kind* spawn(std::int32_t objId, const ZEPH::Vector3& position, bool join = true)
    {
        auto* object = new Kind(world.get(), objId);
        object->setPosition(position);
        if (join)
        {
            map->joinObject(object);
            joined.push_back(object);
        }
        return object;
    }

    // The expression has to give a string or a number: lua_tostring returns null for a boolean or
    // nil, which is why callers wrap those in tostring. The text is copied before the stack is
    // cleared, since Lua owns the characters.
    std::string evaluate(const std::string& expression)
    {
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }
    // The index counts from 1, as in Lua, and runs over the entries of all reports so far, not
    // just those of the latest.
    Object* reportedObject(lua_Integer index)
    {
        lua_getglobal(L, "objects");
        lua_rawgeti(L, -1, index);
        Object* object = LUA_REGISTER::LuaValue<Object*>::read(L, -1);
        lua_settop(L, 0);
        return object;
    }

    lua_State* L = nullptr;
    std::unique_ptr<MapTest::TestMap> map;
    std::vector<Object*> joined;
};

// Two radii keep an object near the edge from causing events again and again: it enters at 5 or
// less and leaves beyond 6. The walker starts outside, at 7.
TEST_F(ObjectSpheres, EnterAtTheEnterRadiusAndLeaveBeyondTheLeaveRadius)
{
    auto* owner = spawn<QUADRON::DropItem>(1, {0, 0, 0});
    auto* walker = spawn<ObjectTestKinds::TestEntity>(2, {7, 0, 0});
    ASSERT_TRUE(owner->createObjectSphere(3, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO));
    EXPECT_FALSE(owner->createObjectSphere(3, 1.0f, 1.0f, 2, ZEPH::Vector3::ZERO));
    QUADRON::ObjectSphere* sphere = owner->getObjectSphere(3);
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->getInside().empty()); // the owner, a dropped item, is not tested

    // The distance 5.5 appears twice with opposite answers, because between the radii the result
    // depends on whether the object was inside before. Both limits are inclusive: 5.0 enters and
    // 6.0 does not leave.
    const struct
    {
        float distance;
        bool changed;
        bool inside;
    } steps[] = {{7.0f, false, false}, {5.0f, true, true}, {4.0f, false, true}, {5.5f, false, true},
                 {6.0f, false, true},  {6.1f, true, false}, {5.5f, false, false}};
    for (const auto& step : steps)
    {
        walker->setPosition({0, 0, step.distance});
        EXPECT_EQ(sphere->checkInside(walker), step.changed) << step.distance;
        EXPECT_EQ(sphere->isInside(2), step.inside) << step.distance;
    }
    EXPECT_EQ(sphere->getChanges().at(2), 2);
    // An id inside weighs 1 and a waiting change 2, on top of a fixed 22, all times 4. Nobody is
    // inside and one change waits, so 4 x 24 = 96.
    EXPECT_EQ(sphere->getMemorySize(), 4 * (0 + 2 * 1 + 22));
    // The entry and the leave go out as one record with the final state and their number, false/2,
    // and sending empties the waiting changes.
    sphere->callSphereChange();
    EXPECT_EQ(evaluate("table.concat(calls, ',') .. ' ' .. table.concat(entries, ',')"), "call_sphereChange:3:1 false/2");
    EXPECT_EQ(reportedObject(1), walker);
    EXPECT_TRUE(sphere->getChanges().empty());
}

TEST_F(ObjectSpheres, AnUpdateTakesOutWhatWentBeyondBothRadiiInOneStep)
{
    auto* owner = spawn<QUADRON::DropItem>(1, {0, 0, 0});
    auto* jumper = spawn<ObjectTestKinds::TestEntity>(2, {1, 0, 0});
    auto* stayer = spawn<ObjectTestKinds::TestEntity>(3, {0, 0, 2});
    auto* comer = spawn<ObjectTestKinds::TestEntity>(4, {50, 0, 0});
    ASSERT_TRUE(owner->createObjectSphere(1, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO));
    QUADRON::ObjectSphere* sphere = owner->getObjectSphere(1);
    EXPECT_EQ(sphere->getInside(), (QUADRON::ObjectSphere::InsideIds{2, 3}));

    // In the second row the stayer at 5.5 remains because it was inside, while the comer at 3
    // enters. The fourth row repeats the third: unchanged positions must answer false.
    const struct
    {
        float jumper, stayer, comer;
        bool changed;
        QUADRON::ObjectSphere::InsideIds inside;
    } steps[] = {
        {100.0f, 2.0f, 50.0f, true, {3}},     // one far, one near and inside
        {100.0f, 5.5f, 3.0f, true, {3, 4}},   // one staying between the radii, one entering
        {4.0f, 100.0f, 100.0f, true, {2}},    // every one inside before now far
        {4.0f, 100.0f, 100.0f, false, {2}},
        {100.0f, 100.0f, 100.0f, true, {}},
    };
    for (const auto& step : steps)
    {
        jumper->setPosition({step.jumper, 0, 0});
        stayer->setPosition({0, 0, step.stayer});
        comer->setPosition({step.comer, 0, 0});
        EXPECT_EQ(sphere->updateInside(), step.changed) << step.jumper << " " << step.stayer << " " << step.comer;
        EXPECT_EQ(sphere->getInside(), step.inside) << step.jumper << " " << step.stayer << " " << step.comer;
    }
    // Counted from the sphere's making, which found the first two inside.
    EXPECT_EQ(sphere->getChanges().at(2), 4);
    // The stayer was found at the making and left in the third step. The jumper, with 4, went in
    // at the making, out, in and out again.
    EXPECT_EQ(sphere->getChanges().at(3), 2);
    EXPECT_EQ(sphere->getChanges().at(4), 2);
}

// The mask has a bit for each kind, 2 for entities and 1 << 6 for dropped items. The item stands
// at distance 1, so it is its kind that keeps it out of the first sphere.
TEST_F(ObjectSpheres, TheTypeMaskChoosesTheKindsTested)
{
    auto* owner = spawn<ObjectTestKinds::TestEntity>(1, {0, 0, 0});
    auto* item = spawn<QUADRON::DropItem>(2, {0, 0, 1});
    auto* entity = spawn<ObjectTestKinds::TestEntity>(3, {0, 0, 1});
    owner->createObjectSphere(1, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO);
    QUADRON::ObjectSphere* entities = owner->getObjectSphere(1);
    EXPECT_FALSE(entities->checkInside(item));
    EXPECT_TRUE(entities->isInside(3)); // tested when made; the owner itself too
    owner->createObjectSphere(2, 5.0f, 6.0f, 1 << 6, ZEPH::Vector3::ZERO);
    EXPECT_EQ(owner->getObjectSphere(2)->getInside(), (QUADRON::ObjectSphere::InsideIds{2}));
    (void)entity;
}

// The offset is given in the owner's own frame. At yaw 90 the offset (0, 0, 2) turns into (-2, 0,
// 0), which puts the centre of an owner at (10, 1, 10) at (8, 1, 10).
TEST_F(ObjectSpheres, TheOffsetTurnsWithTheOwnersYaw)
{
    auto* owner = spawn<QUADRON::DropItem>(1, {10, 1, 10});
    owner->setYaw(90.0f);
    owner->createObjectSphere(1, 1.0f, 1.0f, 2, {0, 0, 2});
    const ZEPH::Vector3 centre = owner->getObjectSphere(1)->getCentre();
    EXPECT_NEAR(centre.x, 8.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 1.0f, 1e-5f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-5f);
    // It stands on the centre but 2 away from the owner, so with a radius of 1 it would be outside
    // if the offset were ignored.
    auto* near = spawn<ObjectTestKinds::TestEntity>(2, {8, 1, 10});
    EXPECT_TRUE(owner->getObjectSphere(1)->checkInside(near));
}

TEST_F(ObjectSpheres, ChangesAreReportedInObjIdOrderAndGoneObjectsAreLeftOut)
{
    auto* owner = spawn<QUADRON::DropItem>(1, {0, 0, 0});
    auto* later = spawn<ObjectTestKinds::TestEntity>(9, {1, 0, 0});
    auto* earlier = spawn<ObjectTestKinds::TestEntity>(4, {2, 0, 0});
    owner->createObjectSphere(5, 3.0f, 4.0f, 2, ZEPH::Vector3::ZERO);
    owner->getObjectSphere(5)->callSphereChange();
    EXPECT_EQ(evaluate("table.concat(calls, ',') .. ' ' .. table.concat(entries, ',')"),
              "call_sphereChange:5:2 true/1,true/1");
    EXPECT_EQ(reportedObject(1), earlier);
    EXPECT_EQ(reportedObject(2), later);

    // Objects the world no longer knows are skipped; with none left there is no call at all.
    ObjectTestKinds::TestEntity stranger(nullptr, 77); // in no world
    // checkInside does not ask the world, so the stranger leaves a waiting change under id 77. The
    // lookup comes when the report is built: it finds nobody, and the change is dropped without a
    // call to the script.
    owner->getObjectSphere(5)->checkInside(&stranger);
    QUADRON::ObjectSphere* sphere = owner->getObjectSphere(5);
    EXPECT_EQ(sphere->getChanges().size(), 1u);
    sphere->callSphereChange();
    EXPECT_TRUE(sphere->getChanges().empty());
    EXPECT_EQ(evaluate("#calls"), "1");
}

TEST_F(ObjectSpheres, TheMapTickChecksMovedObjectsAndReportsOnce)
{
    auto* owner = spawn<QUADRON::DropItem>(1, {0, 0, 0});
    auto* walker = spawn<ObjectTestKinds::TestEntity>(2, {20, 0, 0});
    owner->createObjectSphere(1, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO);
    // This first round files both objects in their cells, so that afterwards a new cell means a
    // real move.
    for (Object* object : {static_cast<Object*>(owner), static_cast<Object*>(walker)})
        object->lateTick();
    map->tick();
    EXPECT_EQ(evaluate("#calls"), "0");

    walker->setPosition({3, 0, 0});
    walker->lateTick(); // a new block cell: the map's next tick tests it against the spheres
    owner->lateTick();  // the owner's cell stays
    map->tick();
    EXPECT_EQ(evaluate("table.concat(calls, ',')"), "call_sphereChange:1:1");
    map->tick();
    EXPECT_EQ(evaluate("#calls"), "1");

    // Leaving the map takes the walker out of the spheres it was in.
    map->leaveObject(walker);
    joined.erase(std::find(joined.begin(), joined.end(), walker));
    EXPECT_TRUE(owner->getObjectSphere(1)->getInside().empty());
    // The entry was already reported, so the leave starts a new count at 1.
    EXPECT_EQ(owner->getObjectSphere(1)->getChanges().at(2), 1);
    map->tick();
    EXPECT_EQ(evaluate("table.concat(entries, ',')"), "true/1,false/1");
}

TEST_F(ObjectSpheres, ALeavingObjectLeavesTheSpheresOfEveryOwnerHoweverItBecameOne)
{
    // Spheres made before the owner joined, made after, and an owner whose last sphere went.
    auto* before = spawn<QUADRON::DropItem>(1, {0, 0, 0}, false);
    ASSERT_TRUE(before->createObjectSphere(1, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO));
    map->joinObject(before);
    joined.push_back(before);
    auto* walker = spawn<ObjectTestKinds::TestEntity>(2, {1, 0, 0});
    auto* after = spawn<QUADRON::DropItem>(3, {0, 0, 1});
    ASSERT_TRUE(after->createObjectSphere(1, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO));
    auto* former = spawn<QUADRON::DropItem>(4, {0, 0, 2});
    ASSERT_TRUE(former->createObjectSphere(1, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO));
    ASSERT_TRUE(former->removeObjectSphere(1, false));
    // This sphere was made before the walker existed and needs an update to find it; the sphere of
    // the later owner found the walker when it was made.
    before->getObjectSphere(1)->updateInside();
    for (Object* owner : {static_cast<Object*>(before), static_cast<Object*>(after)})
        ASSERT_TRUE(owner->getObjectSphere(1)->isInside(2)) << owner->getObjID();

    map->leaveObject(walker);
    joined.erase(std::find(joined.begin(), joined.end(), walker));
    for (Object* owner : {static_cast<Object*>(before), static_cast<Object*>(after)})
    {
        EXPECT_TRUE(owner->getObjectSphere(1)->getInside().empty()) << owner->getObjID();
        EXPECT_EQ(owner->getObjectSphere(1)->getChanges().at(2), 2) << owner->getObjID();
    }
}

// The entry found at the making is still unsent when the sphere goes, so the removal adds the
// leave to it and reports false/2 at once, without a map tick.
TEST_F(ObjectSpheres, RemovingWithNotifyReportsEveryObjectLeaving)
{
    auto* owner = spawn<QUADRON::DropItem>(1, {0, 0, 0});
    spawn<ObjectTestKinds::TestEntity>(2, {1, 0, 0});
    owner->createObjectSphere(1, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO);
    owner->createObjectSphere(2, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO);
    EXPECT_TRUE(owner->removeObjectSphere(1, true));
    EXPECT_EQ(evaluate("table.concat(calls, ',') .. ' ' .. table.concat(entries, ',')"), "call_sphereChange:1:1 false/2");
    EXPECT_TRUE(owner->removeObjectSphere(2, false));
    EXPECT_FALSE(owner->removeObjectSphere(2, false));
    EXPECT_EQ(evaluate("#calls"), "1");
}

// The script names on a dropped item "owner" and an entity "walker" of the map.
class ObjectSphereScripts : public ObjectSpheres
{
protected:
    void SetUp() override
    {
        ObjectSpheres::SetUp();
        owner = spawn<QUADRON::DropItem>(1, {0, 0, 0});
        walker = spawn<ObjectTestKinds::TestEntity>(2, {1, 0, 0});
        for (Object* object : {owner, walker})
        {
            LUA_REGISTER::LuaValue<Object*>::push(L, object);
            lua_setglobal(L, object == owner ? "owner" : "walker");
        }
    }

    Object* owner = nullptr;
    Object* walker = nullptr;
};

TEST_F(ObjectSphereScripts, ASphereKeepsItsIdAndReportsWhoWasInsideAtTheNextSend)
{
    EXPECT_EQ(evaluate("tostring(owner:createObjectSphere(1, 5, 6, 2, {x = 0, y = 0, z = 0}))"), "true");
    EXPECT_EQ(evaluate("tostring(owner:createObjectSphere(1, 0.5, 0.5, 2, {x = 0, y = 0, z = 0}))"), "false");
    // Still the square of 5: the refused second call, with radius 0.5, changed nothing.
    EXPECT_EQ(owner->getObjectSphere(1)->getEnterRadiusSq(), 25.0f);
    EXPECT_EQ(evaluate("#calls"), "0");
    map->tick();
    EXPECT_EQ(evaluate("table.concat(calls, ',') .. ' ' .. table.concat(entries, ',')"), "call_sphereChange:1:1 true/1");
    EXPECT_EQ(evaluate("#owner:getObjectSphereInside(1) .. ' ' .. tostring(owner:getObjectSphereInside(1)[1] == walker)"),
              "1 true");
    EXPECT_EQ(evaluate("#owner:getObjectSphereInside(9)"), "0");
}

// The handler is installed through load and pcall because evaluate takes a single expression and
// this needs statements; the answer "true" means they ran without an error.
TEST_F(ObjectSphereScripts, RemovalSendsLeavesBeforeTheSphereGoesOrDropsThemUnsent)
{
    ASSERT_EQ(evaluate("tostring(owner:createObjectSphere(1, 5, 6, 2, {}) and owner:createObjectSphere(2, 5, 6, 2, {}))"),
              "true");
    // The handler sees the sphere gone already: it asks for what is inside and finds nothing.
    ASSERT_EQ(evaluate(R"(tostring(pcall(load([[
        local record = object_call
        function object_call(o, name, id, list)
            record(o, name, id, list)
            calls[#calls] = calls[#calls] .. ":" .. #o:getObjectSphereInside(id)
        end]]))))"),
              "true");
    EXPECT_EQ(evaluate("tostring(owner:removeObjectSphere(1, true))"), "true");
    // The last number of the call is what the handler found inside, 0, although the report tells
    // of a leave.
    EXPECT_EQ(evaluate("table.concat(calls, ',') .. ' ' .. table.concat(entries, ',')"),
              "call_sphereChange:1:1:0 false/2");
    EXPECT_EQ(evaluate("tostring(owner:removeObjectSphere(2, false)) .. tostring(owner:removeObjectSphere(2, true))"),
              "truefalse");
    map->tick();
    EXPECT_EQ(evaluate("#calls"), "1");
    EXPECT_EQ(owner->getObjectSphereCount(), 0u);
}

// The tick reports an owner's spheres one after another, and a handler may change that set midway.
// Sphere 1 goes first and its handler removes sphere 2, whose waiting entry is then not sent.
TEST_F(ObjectSphereScripts, AHandlerRemovingAnotherSphereOfTheOwnerSkipsIt)
{
    ASSERT_EQ(evaluate("tostring(owner:createObjectSphere(1, 5, 6, 2, {}) and owner:createObjectSphere(2, 5, 6, 2, {}))"),
              "true");
    ASSERT_EQ(evaluate(R"(tostring(pcall(load([[
        local record = object_call
        function object_call(o, name, id, list)
            record(o, name, id, list)
            o:removeObjectSphere(2, false)
        end]]))))"),
              "true");
    map->tick();
    EXPECT_EQ(evaluate("table.concat(calls, ',')"), "call_sphereChange:1:1");
    EXPECT_EQ(owner->getObjectSphere(2), nullptr);
}

// The report's objects are written for scripts as it is built, and the game's instance writer is a
// script: one that removes the reporting sphere when it first writes an object leaves the report
// whole, sent as it was taken.
TEST_F(ObjectSphereScripts, AnInstanceWriterThatRemovesTheSphereLeavesTheReportWhole)
{
    auto* first = spawn<ObjectTestKinds::TestEntity>(3, {1, 0, 1});
    auto* second = spawn<ObjectTestKinds::TestEntity>(4, {0, 0, 1});
    ASSERT_EQ(evaluate("tostring(owner:createObjectSphere(1, 5, 6, 2, {}))"), "true");
    // The replacement shares the id key and object table of the present writer and passes its
    // calls on, so objects are written as before. The flag removed limits the removal to the first
    // call.
    ASSERT_EQ(evaluate(R"(tostring(pcall(load([[
        removing = {idKey = InstanceWriter.idKey, __objects = InstanceWriter.__objects}
        function removing.writer(...)
            if not removed then removed = owner:removeObjectSphere(1, false) end
            return InstanceWriter.writer(...)
        end]]))))"),
              "true");
    lua_getglobal(L, "removing");
    LUA_REGISTER::registerInstanceWriter(L, -1, world.get());
    lua_settop(L, 0);
    map->tick();
    EXPECT_EQ(evaluate("table.concat(calls, ',') .. ' ' .. table.concat(entries, ',')"),
              "call_sphereChange:1:3 true/1,true/1,true/1");
    EXPECT_EQ((std::vector<Object*>{reportedObject(1), reportedObject(2), reportedObject(3)}),
              (std::vector<Object*>{walker, first, second}));
    EXPECT_EQ(owner->getObjectSphereCount(), 0u);
}

TEST_F(ObjectSphereScripts, UpdateAllChecksBothWaysAndSendsItsOwnEventsAtOnce)
{
    auto* stray = spawn<QUADRON::DropItem>(3, {0, 0, 0}, false);
    LUA_REGISTER::LuaValue<Object*>::push(L, stray);
    lua_setglobal(L, "stray");
    ASSERT_TRUE(stray->createObjectSphere(1, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO));
    EXPECT_EQ(evaluate("tostring(stray:updateObjectSphereAll()) .. #calls"), "false0");

    // Both find the other when their spheres are made; the walker's events go out at once.
    ASSERT_TRUE(owner->createObjectSphere(1, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO));
    // The owner's sphere takes entities and the walker's takes dropped items, so each holds the
    // other. The stray item lies at the owner's spot but is in no map, which is why the report has
    // one entry.
    ASSERT_TRUE(walker->createObjectSphere(4, 5.0f, 6.0f, 1 << 6, ZEPH::Vector3::ZERO));
    EXPECT_EQ(evaluate("tostring(walker:updateObjectSphereAll()) .. ' ' .. table.concat(calls, ',')"),
              "true call_sphereChange:4:1");

    // Far away: the walker leaves the owner's sphere, which marks the owner alone.
    walker->setPosition({20, 0, 0});
    // The walker's own sphere empties as well, yet nothing is sent at once and the answer is
    // false: that change stays waiting, as the end of the test shows.
    EXPECT_EQ(evaluate("tostring(walker:updateObjectSphereAll()) .. #calls"), "false1");
    EXPECT_TRUE(owner->getObjectSphere(1)->getInside().empty());
    EXPECT_TRUE(walker->getObjectSphere(4)->getInside().empty());
    map->tick();
    EXPECT_EQ(evaluate("table.concat(calls, ',') .. ' ' .. table.concat(entries, ',')"),
              "call_sphereChange:4:1,call_sphereChange:1:1 true/1,false/2");
    EXPECT_EQ(walker->getObjectSphere(4)->getChanges().at(1), 1); // until the walker is marked
}

TEST_F(ObjectSphereScripts, AnObjectLeavingTheMapLeavesEverySphereAndEmptiesItsOwn)
{
    ASSERT_TRUE(owner->createObjectSphere(1, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO));
    ASSERT_TRUE(walker->createObjectSphere(1, 5.0f, 6.0f, 1 << 6, ZEPH::Vector3::ZERO));
    map->tick();
    map->leaveObject(walker);
    joined.erase(std::find(joined.begin(), joined.end(), walker));
    EXPECT_TRUE(owner->getObjectSphere(1)->getInside().empty());
    EXPECT_TRUE(walker->getObjectSphere(1)->getInside().empty());
    EXPECT_EQ(walker->getObjectSphere(1)->getChanges().at(1), 1);
    map->tick();
    // Two reports come from the first tick and one from the second, although by then a change
    // waited in both spheres.
    EXPECT_EQ(evaluate("table.concat(calls, ',') .. ' ' .. table.concat(entries, ',')"),
              "call_sphereChange:1:1,call_sphereChange:1:1,call_sphereChange:1:1 true/1,true/1,false/1");
}

// The map's check skips an object that is marked as changing cell, or that no longer stands in the
// cell it was filed under. In both cases here the walker is well within 5 of the owner, so
// distance is not what keeps it out.
TEST_F(ObjectSpheres, OnlyObjectsStillInTheirFiledCellAreCheckedAgainstTheQueuedObject)
{
    auto* owner = spawn<QUADRON::DropItem>(1, {0, 0, 0});
    auto* walker = spawn<ObjectTestKinds::TestEntity>(2, {20, 0, 0});
    owner->createObjectSphere(1, 5.0f, 6.0f, 2, ZEPH::Vector3::ZERO);
    owner->lateTick();
    walker->lateTick();
    map->tick();
    walker->setPosition({1, 0, 0});
    walker->lateTick();
    owner->setMovedCell(true); // as if the owner changed cell in this tick too
    map->tick();
    EXPECT_TRUE(owner->getObjectSphere(1)->getInside().empty());

    owner->setMovedCell(false);
    // Setting a position does not file the object anew; that waits for lateTick. The walker is
    // about 3.2 away.
    owner->setPosition({0, 0, 3}); // another cell than the filed one
    map->queueObjectSphereCheck(walker);
    map->tick();
    EXPECT_TRUE(owner->getObjectSphere(1)->getInside().empty());

    // These coordinates all have the floor 0, the filed cell, so the owner is checked again.
    owner->setPosition({0.5f, 0, 0.5f});
    map->queueObjectSphereCheck(walker);
    map->tick();
    EXPECT_TRUE(owner->getObjectSphere(1)->isInside(2));
}
}
}
