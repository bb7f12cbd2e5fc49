/*
 * Moves entities through a prepared world and compares the events that the end of a tick raises
 * with the expected text. Each test places its entities with touchEntity, changes something, and
 * calls lateTick, which finds the block underfoot, runs the entities' late ticks, records
 * positions and returns what the scripts wrote down. The order inside that text is therefore part
 * of what is tested. Tests about physics parts and pushing also call solveTouch directly and read
 * the touch sets or body velocities. State carries over from one late tick to the next, so the
 * number of calls matters as much as the moves between them.
 */
#include "tests/logic/world/object/EntityTouchSupport.h"

#include "logic/world/MapInstance.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include <functional>
#include <string>
#include <vector>

namespace EntityTouchTest
{
namespace
{
using QUADRON::BlockPos;
using ZEPH::Vector3;

using EntityTouch = ServerTouchWorld;
using EntityTouchInClientWorld = ClientTouchWorld;

// A small step that counts as a move and changes no contact.
const Vector3 Nudge(0.0f, 0.0f, 0.001f);

TEST_F(EntityTouch, EdgeCasesRaiseTheirEventsTickByTick)
{
    // Each case runs its ticks and answers their events, tick by tick, joined by " | ".
    struct Case
    {
        const char* what;
        // Runs the whole scenario and returns one string for each late tick; an empty string is a
        // tick that raised nothing.
        std::function<std::vector<std::string>()> ticks;
        std::vector<std::string> expected;
    };
    // Two overlapping entities in the air; A checks, B leaves before the second tick.
    using Adjust = std::function<void(TestEntity&, TestEntity&)>;
    const Adjust nothing = [](TestEntity&, TestEntity&) {};
    // Plays three late ticks: with both entities overlapping, again after "between", and after B
    // has gone. A and B start 0.7 apart on x. "before" adjusts them ahead of the first tick, for
    // settings that must already hold at the first check.
    const auto overlapping = [&](const std::string& keysOfA, bool aIsPlayer, bool bIsPlayer, const Adjust& before,
                                 const Adjust& between) {
        TestEntity* a = touchEntity(keysOfA, Vector3(2.5f, 5.0f, 7.5f), "A");
        TestEntity* b = touchEntity("", Vector3(3.2f, 5.0f, 7.5f), "B");
        a->isPlayer = aIsPlayer;
        b->isPlayer = bIsPlayer;
        before(*a, *b);
        // A alone gets a late tick, here and below, so the events are those of A's checks and B
        // reports nothing of its own.
        std::vector<std::string> events{lateTick({a})};
        between(*a, *b);
        // A has not moved here, so touch checks stay quiet, while contact hits are raised without
        // a move.
        events.push_back(lateTick({a}));
        // As the world's tick does first: the broadphase learns where B went.
        b->setPosition(Vector3(8.5f, 5.0f, 7.5f));
        b->updateAabb();
        // An entity that stands still does not check its touches again; without this small move
        // B's departure would go unnoticed.
        a->move(Nudge);
        events.push_back(lateTick({a}));
        // The cases share one world and place their entities at the same spots, so leftovers would
        // overlap with the next case.
        retire(a);
        retire(b);
        return events;
    };
    const Case cases[] = {
        {"stone onto stone fires the triggers alone; into the air changes the block underfoot",
         [&] {
             // Silences the touches with the floor, which would mix with the events under test.
             // The property is global, so it is switched back before the case ends.
             ZEPH::GlobalProperty::Instance()->setBoolProperty("DisableCheckBlockTouch", true);
             setBlock({1, 0, 7}, Stone);
             setBlock({2, 0, 7}, Stone);
             TestEntity* walker = touchEntity("", Vector3(1.5f, 1.01f, 7.5f), "W");
             std::vector<std::string> events{lateTick({walker})};
             // From the stone at x 1 to the one at x 2. The cell differs, so the triggers fire,
             // but the id is 7 on both sides and no onBlockChanged comes.
             walker->move(Vector3(1.0f, 0.0f, 0.0f));
             events.push_back(lateTick({walker}));
             // Ends two units above the floor, so the block underfoot goes from 7 to 0.
             walker->move(Vector3(1.0f, 2.0f, 0.0f));
             events.push_back(lateTick({walker}));
             retire(walker);
             // The floor goes back to what it was, for the cases that follow.
             setBlock({1, 0, 7}, ObjectWorldTest::SolidBlock);
             setBlock({2, 0, 7}, ObjectWorldTest::SolidBlock);
             ZEPH::GlobalProperty::Instance()->setBoolProperty("DisableCheckBlockTouch", false);
             return events;
         },
         {"T73((1 0 7)) onBlockChanged(0,7)", "T74((1 0 7)) T73((2 0 7))", "T74((2 0 7)) onBlockChanged(7,0)"}},
        {"standing still in water enters it once; a block placed at the cell changes it again",
         [&] {
             ZEPH::GlobalProperty::Instance()->setBoolProperty("DisableCheckBlockTouch", true);
             TestEntity* swimmer = touchEntity("", Vector3(7.5f, 1.01f, 14.5f), "S");
             // Calls inside braces run from left to right, so the first string belongs to the
             // first tick. The other cases with several calls in the braces rely on this too.
             std::vector<std::string> events{lateTick({swimmer}), lateTick({swimmer})};
             // The swimmer does not move. The change is noticed because the id in its cell is
             // looked at again at each late tick.
             map->setBlockId({7, 1, 14}, ObjectWorldTest::PassableBlock);
             events.push_back(lateTick({swimmer}));
             events.push_back(lateTick({swimmer}));
             retire(swimmer);
             map->setBlockId({7, 1, 14}, EntityMovementTest::Water);
             ZEPH::GlobalProperty::Instance()->setBoolProperty("DisableCheckBlockTouch", false);
             return events;
         },
         {"onBlockChanged(0,1) T41((7 1 14)) inBlockChanged(0,4)", "", "T42((7 1 14)) inBlockChanged(4,2)", ""}},
        {"a block in contact is silent at the first check, touched at the next ones, apart once",
         [&] {
             setBlock({3, 5, 7}, ObjectWorldTest::SolidBlock);
             TestEntity* toucher = touchEntity("", Vector3(2.5f, 5.0f, 7.5f), "E");
             std::vector<std::string> events{lateTick({toucher})};
             // Both checks must report the touch: it is repeated for as long as the contact lasts,
             // unlike the one between entities.
             for (int check = 0; check < 2; ++check)
             {
                 toucher->move(Nudge);
                 events.push_back(lateTick({toucher}));
             }
             // Half a unit away from the block ends the contact. The nudge after it forces one
             // more check, to show that the apart is not repeated.
             toucher->move(Vector3(-0.5f, 0.0f, 0.0f));
             events.push_back(lateTick({toucher}));
             toucher->move(Nudge);
             events.push_back(lateTick({toucher}));
             retire(toucher);
             setBlock({3, 5, 7}, EntityMovementTest::Air);
             return events;
         },
         {"", "blockTouch((3 5 7))", "blockTouch((3 5 7))", "blockApart((3 5 7))", ""}},
        {"an entity standing still checks again only when asked to, once",
         [&] {
             setBlock({3, 5, 7}, ObjectWorldTest::SolidBlock);
             TestEntity* toucher = touchEntity("", Vector3(2.5f, 5.0f, 7.5f), "E");
             std::vector<std::string> events{lateTick({toucher}), lateTick({toucher})};
             // Asks for one check without a move. The request is used up by it, so the fourth tick
             // is silent again.
             toucher->recheckTouch = true;
             events.push_back(lateTick({toucher}));
             events.push_back(lateTick({toucher}));
             retire(toucher);
             setBlock({3, 5, 7}, EntityMovementTest::Air);
             return events;
         },
         {"", "", "blockTouch((3 5 7))", ""}},
        {"a block that does not stop objects is never touched",
         [&] {
             // Same place as the solid block in the cases above. Two checks are needed, since even
             // a solid block is silent at the first.
             setBlock({3, 5, 7}, Soft);
             TestEntity* toucher = touchEntity("", Vector3(2.5f, 5.0f, 7.5f), "E");
             std::vector<std::string> events{lateTick({toucher})};
             toucher->move(Nudge);
             events.push_back(lateTick({toucher}));
             retire(toucher);
             setBlock({3, 5, 7}, EntityMovementTest::Air);
             return events;
         },
         {"", ""}},
        {"two players overlapping raise nothing",
         [&] { return overlapping("", true, true, nothing, nothing); },
         {"", "", ""}},
        {"two players overlapping raise the touch when the checker needs it",
         [&] { return overlapping("needCheckTouch = true", true, true, nothing, nothing); },
         {"entityTouchAll(B)", "", "entityApartAll(B)"}},
        {"a player and a non-player always raise the touch",
         [&] { return overlapping("", true, false, nothing, nothing); },
         {"entityTouchAll(B)", "", "entityApartAll(B)"}},
        {"a non-player and a player too",
         [&] { return overlapping("", false, true, nothing, nothing); },
         {"entityTouchAll(B)", "", "entityApartAll(B)"}},
        {"an entity hitched to the checker is not reported by it",
         [&] {
             // Set ahead of the first tick, so the pair is left out from the start and no apart
             // follows either.
             return overlapping("", true, false, [](TestEntity& a, TestEntity& b) { b.hitchingToId = a.getObjID(); },
                                nothing);
         },
         {"", "", ""}},
        {"the map's boxes follow an entity into the place of one that left, moved and not yet refreshed",
         [&] {
             TestEntity* a = touchEntity("", Vector3(2.5f, 5.0f, 7.5f), "A");
             TestEntity* b = touchEntity("", Vector3(3.2f, 5.0f, 7.5f), "B");
             TestEntity* c = touchEntity("", Vector3(12.5f, 5.0f, 7.5f), "C");
             a->isPlayer = true;
             std::vector<std::string> events{lateTick({a})};
             retire(b);
             // 12.5 - 9.3 = 3.2, exactly where B stood. updateAabb is not called, so C must be
             // found by its current position. B is gone and gets no apart.
             c->move(Vector3(-9.3f, 0.0f, 0.0f));
             a->move(Nudge);
             events.push_back(lateTick({a}));
             retire(a);
             retire(c);
             return events;
         },
         {"entityTouchAll(B)", "entityTouchAll(C)"}},
        {"touches come in the order of the map's rows, four boxes a group and a short last group, and a box "
         "moved and not yet refreshed is found at the place of one that left",
         [&] {
             // Seven entities fill one group of four and leave three for the last. B, D and F lie
             // 0.7 from A on different sides, while C, E and G start out of reach, so hits and
             // misses alternate across both groups.
             TestEntity* a = touchEntity("", Vector3(2.5f, 5.0f, 7.5f), "A");
             TestEntity* b = touchEntity("", Vector3(3.2f, 5.0f, 7.5f), "B");
             TestEntity* c = touchEntity("", Vector3(20.5f, 5.0f, 7.5f), "C");
             TestEntity* d = touchEntity("", Vector3(2.5f, 5.0f, 8.2f), "D");
             TestEntity* e = touchEntity("", Vector3(2.5f, 5.0f, 30.5f), "E");
             TestEntity* f = touchEntity("", Vector3(1.8f, 5.0f, 7.5f), "F");
             TestEntity* g = touchEntity("", Vector3(40.5f, 5.0f, 7.5f), "G");
             a->isPlayer = true;
             std::vector<std::string> events{lateTick({a})};
             // Lands 0.7 from A on the side still free, again without updateAabb. B, D and F keep
             // touching and are not reported a second time.
             g->setPosition(Vector3(2.5f, 5.0f, 6.8f));
             retire(c);
             a->move(Nudge);
             events.push_back(lateTick({a}));
             // C is missing from the list because it was retired above.
             for (TestEntity* entity : {a, b, d, e, f, g})
                 retire(entity);
             return events;
         },
         {"entityTouchAll(B) entityTouchAll(D) entityTouchAll(F)", "entityTouchAll(G)"}},
        {"an entity that dies while touching raises no apart",
         [&] { return overlapping("", true, false, nothing, [](TestEntity&, TestEntity& b) { b.curHp = 0.0f; }); },
         {"entityTouchAll(B)", "", ""}},
        {"contact hits at every late tick, also without moves, and enters and leaves once",
         [&] { return overlapping("checkEnterEvent = true", false, false, nothing, nothing); },
         {"entityEnter(B) entityHit(B,vec,vec,-)", "entityHit(B,vec,vec,-)", "entityLeave(B)"}},
        {"an entity that dies in contact raises no leave",
         [&] {
             // B dies between the first and the second tick: the hits stop at once, and its later
             // departure raises nothing either.
             return overlapping("checkEnterEvent = true", false, false, nothing,
                                [](TestEntity&, TestEntity& b) { b.curHp = 0.0f; });
         },
         {"entityEnter(B) entityHit(B,vec,vec,-)", "", ""}},
        {"without an instance mask the entity test runs and the instance test does not",
         [&] { return overlapping("instanceTouchTestOnServer = true", true, false, nothing, nothing); },
         {"entityTouchAll(B)", "", "entityApartAll(B)"}},
        {"with an instance mask the instance test runs instead, on overlapping boxes, never naming itself",
         [&] {
             // As a mask, -1 has every bit set, so no layer is filtered out.
             return overlapping("instanceTouchTestOnServer = true, newTouchCollisionMask = -1", true, false, nothing,
                                nothing);
         },
         {"touch_enter(B,A,Entity)", "", "touch_leave(B,A,Entity)"}},
        {"a cell on a region's maximum corner is inside; leaves come before enters",
         [&] {
             // The visitor at x 2.5 is in cell 2, the last cell of region 5. One unit further it
             // is in cell 3, which belongs to region 6 alone.
             map->setRegion(5, BlockPos{1, 5, 7}, BlockPos{2, 5, 7}, false);
             map->setRegion(6, BlockPos{3, 5, 7}, BlockPos{3, 6, 7}, false);
             TestEntity* visitor = touchEntity("", Vector3(2.5f, 5.0f, 7.5f), "V");
             visitor->justLoginOrLogout = true;
             std::vector<std::string> events{lateTick({visitor})};
             // The flag was set by hand above; one late tick must clear it.
             EXPECT_FALSE(visitor->justLoginOrLogout);
             visitor->move(Vector3(1.0f, 0.0f, 0.0f));
             events.push_back(lateTick({visitor}));
             retire(visitor);
             map->delRegion(5, false);
             map->delRegion(6, false);
             return events;
         },
         {"enterRegion(5)", "leaveRegion(5) enterRegion(6)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Throws away what placing and retiring in the previous case wrote, so the first tick
        // starts from an empty list.
        takeEvents();
        // Compares whole lists, so a tick too many or too few fails as well as a wrong event.
        EXPECT_EQ(c.ticks(), c.expected);
    }
}
}
}

namespace EntityTouchTest
{
namespace
{
using QUADRON::BlockPos;
using ZEPH::Vector3;

using EntityTouch = ServerTouchWorld;
using EntityTouchInClientWorld = ClientTouchWorld;

// Changes of the block underfoot and of the block around the entity are still announced in a
// client's world. The triggers of the water and the touches with blocks are left out.
TEST_F(EntityTouchInClientWorld, FiresNoTriggersAndTouchesNoBlocks)
{
    setBlock({8, 1, 15}, ObjectWorldTest::SolidBlock);
    TestEntity* swimmer = touchEntity("", Vector3(7.5f, 1.01f, 14.5f), "S");
    EXPECT_EQ(lateTick({swimmer}), "onBlockChanged(0,1) inBlockChanged(0,4)");
    // Makes a second check happen, since a first one is silent about blocks in a server's world
    // too and would prove nothing.
    swimmer->move(Vector3(0.0f, 0.0f, 0.001f));
    EXPECT_EQ(lateTick({swimmer}), "");
}

TEST_F(EntityTouch, TriggersTakeTheEntityAndTheCell)
{
    // Replaces the fixture's handler, which records only the id and the cell. tostring is needed
    // because Lua cannot join nil or a boolean to a string.
    ASSERT_TRUE(run("function handle_trigger(id, a, b, value, cell) "
                    "got[#got + 1] = id .. ':' .. tostring(a ~= nil) .. ':' .. tostring(b) .. ':' .. value .. ':' .. "
                    "cell.x .. ',' .. cell.y .. ',' .. cell.z end"));
    ZEPH::GlobalProperty::Instance()->setBoolProperty("DisableCheckBlockTouch", true);
    TestEntity* swimmer = touchEntity("", Vector3(7.5f, 1.01f, 14.5f), "S");
    // The entity comes as the first argument, the second is nil and the value is a float zero. The
    // trigger fires between the two block events.
    EXPECT_EQ(lateTick({swimmer}), "onBlockChanged(0,1) 41:true:nil:0.0:7,1,14 inBlockChanged(0,4)");
}

TEST_F(EntityTouch, EnterCheckFinishesWithItsListsWhenHandlersDestroyAndMove)
{
    TestEntity* checker = touchEntity("checkEnterEvent = true", Vector3(2.5f, 5.0f, 7.5f), "A");
    TestEntity* first = touchEntity("", Vector3(3.2f, 5.0f, 7.5f), "B");
    TestEntity* second = touchEntity("", Vector3(1.8f, 5.0f, 7.5f), "C");
    // Read now because the handler destroys the entity during the check, and the id is still
    // needed afterwards.
    const std::int32_t secondId = second->getObjID();
    // Ids ascend in the order made: B's enter comes first, then C's.
    ASSERT_LT(first->getObjID(), secondId);
    bool done = false;
    // Acts on the first enter event only; later ones must not retire C again. The handler refers
    // to locals of this test, and TearDown clears it before the world is taken down.
    hookEvents([&](const std::string& event) {
        if (event != "entityEnter" || done)
            return;
        done = true;
        retire(second);
        // Takes the checker 2.1 away from B while its own check is still running, and updates the
        // broadphase at once.
        checker->setPosition(Vector3(2.5f, 5.0f, 9.6f));
        checker->updateAabb();
    });
    // B's hit still follows its enter although the checker has moved off. C is destroyed before
    // its turn and is skipped.
    EXPECT_EQ(lateTick({checker}), "entityEnter(B) entityHit(B,vec,vec,-)");
    // The set holds what the check collected; the next check reports the difference.
    EXPECT_EQ(checker->enteredEntities, (std::set<std::int32_t>{first->getObjID(), secondId}));
    // Both ids have dropped out of the contacts, but C no longer exists, so only B's leave can be
    // reported.
    EXPECT_EQ(lateTick({checker}), "entityLeave(B)");
    EXPECT_TRUE(checker->enteredEntities.empty());
}

TEST_F(EntityTouch, PartRemovedBetweenTwoLateTicksEndsSilently)
{
    TestEntity* toucher = touchEntity("checkPartTouchEvent = true", Vector3(2.5f, 5.0f, 7.5f), "E");
    PhysicsTest::TestPart* part = partAt(btVector3(3.52f, 5.5f, 7.5f), btVector3(0.5f, 0.5f, 0.5f));
    part->setCheckTouchEvent(true);
    name(part, "P");
    // The contact is only collected in this tick; its begin event comes with the next one.
    EXPECT_EQ(lateTick({toucher}), "");
    ASSERT_EQ(toucher->touchedParts, (std::set<std::int64_t>{part->getInstanceID()}));
    EXPECT_EQ(part->getCurrentTouches().count(toucher->getRuntimeID()), 1u);
    EXPECT_EQ(lateTick({toucher}), "entityTouchPartBegin(P)");

    // A script destroys it; the scene manager deletes it before the next late tick.
    physics().removeRigidBody(part->getBody().get());
    part->destroy();
    sceneManager.processRemoveList();
    // The stored id leads to no part any more, so no end event is raised, and the sets must not
    // hold on to the id.
    EXPECT_EQ(lateTick({toucher}), "");
    EXPECT_TRUE(toucher->lastTouchedParts.empty());
    EXPECT_TRUE(toucher->touchedParts.empty());
}

TEST_F(EntityTouch, PartThatStopsTouchingEndsOnce)
{
    TestEntity* toucher = touchEntity("checkPartTouchEvent = true", Vector3(2.5f, 5.0f, 7.5f), "E");
    PhysicsTest::TestPart* part = partAt(btVector3(3.52f, 5.5f, 7.5f), btVector3(0.5f, 0.5f, 0.5f));
    name(part, "P");
    lateTick({toucher});
    EXPECT_EQ(lateTick({toucher}), "entityTouchPartBegin(P)");
    toucher->move(Vector3(-1.0f, 0.0f, 0.0f));
    // An end is announced one late tick after the contact stops, just as the begin was. The tick
    // after that must be silent.
    EXPECT_EQ(lateTick({toucher}), "");
    EXPECT_EQ(lateTick({toucher}), "entityTouchPartEnd(P)");
    EXPECT_EQ(lateTick({toucher}), "");
}

TEST_F(EntityTouch, PlayersPushLooseDynamicPartsOnly)
{
    TestEntity* pusher = touchEntity("", Vector3(2.5f, 5.0f, 7.5f), "E");
    pusher->isPlayer = true;
    pusher->isMoving = true;
    const float speed = pusher->getSpeed();
    // The speed limits below are multiples of this value; at zero the slower and the faster part
    // would be the same case.
    ASSERT_GT(speed, 0.0f);
    struct Case
    {
        const char* what;
        float centreY;
        std::function<void(PhysicsTest::TestPart&)> prepare;
        bool pushed;
    };
    // Returns a preparation step that gives the part a starting velocity. The numbers are captured
    // by value because the step runs after this call has returned.
    const auto moving = [](float x, float z) {
        return [=](PhysicsTest::TestPart& part) { part.getBody()->setLinearVelocity(btVector3(x, 0, z)); };
    };
    // The part is ahead on x while the starting velocities point along z. The limit on speed lies
    // between 19 and 21 times the pusher's own.
    const Case cases[] = {
        {"a loose dynamic part", 5.5f, [](PhysicsTest::TestPart&) {}, true},
        {"an anchored part", 5.5f, [](PhysicsTest::TestPart& part) { part.setUseAnchor(true); }, false},
        {"a part owned by another client", 5.5f, [](PhysicsTest::TestPart& part) { part.setNetworkOwner(4242); }, false},
        {"a part without mass", 5.5f, [](PhysicsTest::TestPart& part) { part.setMass(0.0f); }, false},
        {"a part that does not collide", 5.5f, [](PhysicsTest::TestPart& part) { part.setUseCollide(false); }, false},
        {"a part already 21 times faster", 5.5f, moving(0, 21.0f * speed), false},
        {"a part 19 times faster", 5.5f, moving(0, 19.0f * speed), true},
        {"a low part beside the feet, off the line to the contact", 4.6f, [](PhysicsTest::TestPart&) {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PhysicsTest::TestPart* part = partWithBody(1.0f, btVector3(3.52f, c.centreY, 7.5f));
        c.prepare(*part);
        // The settings may take the body's mass: only the push rules may keep it still.
        QUADRON::InstanceRigidBody* body = part->getBody().get();
        btVector3 inertia(0, 0, 0);
        body->getCollisionShape()->calculateLocalInertia(1.0f, inertia);
        body->setMassProps(1.0f, inertia);
        // Read after the preparation, so a velocity given there counts as the starting point and
        // not as a push.
        const btVector3 before = body->getLinearVelocity();
        pusher->solveTouch();
        const btVector3 after = body->getLinearVelocity();
        if (c.pushed)
        {
            // Bullet turns forces into velocity during a step, so x is read after one tick. The z
            // value was taken before the step and shows that the push leaves that direction alone.
            dynamics().stepSimulation(QUADRON::PhysicsWorld::TickSeconds, 1, QUADRON::PhysicsWorld::TickSeconds);
            EXPECT_GT(body->getLinearVelocity().x(), 1.0f);
            EXPECT_NEAR(after.z(), before.z(), 1e-4f);
        }
        else
            EXPECT_EQ(after, before);
        // The next part appears at almost the same place and must meet the pusher alone.
        physics().removeRigidBody(body);
    }
}

TEST_F(EntityTouch, PushTestGrowsTheColliderAndPutsItsScaleBack)
{
    TestEntity* pusher = touchEntity("checkPartTouchEvent = true", Vector3(2.5f, 5.0f, 7.5f), "E");
    btCollisionShape* shape = pusher->getRigidBody()->getCollisionShape();
    // Beyond what the grown collider reaches, then within it.
    PhysicsTest::TestPart* far = partAt(btVector3(3.58f, 5.5f, 7.5f), btVector3(0.5f, 0.5f, 0.5f));
    // The centres lie 1.08 and 1.02 from the entity on x, so the reach of the grown collider must
    // end between the two.
    PhysicsTest::TestPart* near = partAt(btVector3(1.48f, 5.5f, 7.5f), btVector3(0.5f, 0.5f, 0.5f));
    pusher->solveTouch();
    EXPECT_EQ(pusher->touchedParts, (std::set<std::int64_t>{near->getInstanceID()}));
    EXPECT_EQ(far->getCurrentTouches().size(), 0u);
    // The growth is temporary: after the test the shape must have its old scale, or it would get
    // larger at each call.
    EXPECT_EQ(shape->getLocalScaling(), btVector3(1, 1, 1));

    // A collider scaled flat is tested as it is: Bullet rescales a box through its old scale,
    // so a zero component would turn its box NaN for good.
    shape->setLocalScaling(btVector3(1, 0, 1));
    pusher->solveTouch();
    EXPECT_EQ(shape->getLocalScaling(), btVector3(1, 0, 1));
    btVector3 low;
    btVector3 high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    // A NaN is not finite, so this catches a box spoilt by rescaling even though the scale itself
    // reads back correctly.
    EXPECT_TRUE(std::isfinite(low.y()) && std::isfinite(high.y()));
}

TEST_F(EntityTouch, NextMoveInputsComeFromTheInputOrTheTurnedWish)
{
    struct Case
    {
        const char* what;
        Vector3 input;
        Vector3 wish;
        float yaw;
        bool moving;
        float forward;
        float strafe;
    };
    // The z component gives forward and x gives strafe. An input is used as it is, even at yaw 90,
    // while the wish is turned by the yaw: (0, 0, 1) at 90 degrees becomes forward 0 and strafe 1.
    // An entity that is not moving gets zeros whatever the input says.
    const Case cases[] = {
        {"the last input wins", Vector3(0.5f, 0, -1), Vector3(3, 0, 3), 90.0f, true, -1.0f, 0.5f},
        {"an unturned wish", Vector3::ZERO, Vector3(0.2f, 0, 0.7f), 0.0f, true, 0.7f, 0.2f},
        {"a wish turned a quarter", Vector3::ZERO, Vector3(0, 0, 1), 90.0f, true, 0.0f, 1.0f},
        {"no inputs while standing", Vector3(0.5f, 0, -1), Vector3::ZERO, 0.0f, false, 0.0f, 0.0f},
    };
    TestEntity* walker = touchEntity("", Vector3(2.5f, 5.0f, 7.5f), "W");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The walker is reused, so each case sets all four values and inherits nothing from the
        // one before.
        walker->lastMoveInput = c.input;
        walker->lastWishMove = c.wish;
        walker->setYaw(c.yaw);
        walker->isMoving = c.moving;
        walker->lateTick();
        // The tolerance is for the quarter turn, whose cosine is not exactly zero in floating
        // point.
        EXPECT_NEAR(walker->forwardInput, c.forward, 1e-5f);
        EXPECT_NEAR(walker->strafeInput, c.strafe, 1e-5f);
        // The late tick itself stores the position; the fixture's lateTick, with its separate
        // record, is not used here.
        EXPECT_EQ(walker->lastPos, walker->getPosition());
    }
}
}
}
