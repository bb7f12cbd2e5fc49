/*
 * Drives entities through late ticks in a server world and compares the events each tick raises,
 * as text, with an expected list. The cases cover block triggers and block changes, contact with
 * solid blocks, overlaps between entities, instance touches and regions. Every case builds its own
 * entities and blocks, records one string per tick, and undoes its changes, because all of them
 * share one map and one set of global properties. Order within a tick's string matters as much as
 * its content.
 */
#include "tests/logic/object/EntityTouchSupport.h"

#include "logic/map/MapInstance.h"

#include <btBulletDynamicsCommon.h>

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
        std::function<std::vector<std::string>()> ticks;
        std::vector<std::string> expected;
    };
    // Two overlapping entities in the air; A checks, B leaves before the second tick.
    using Adjust = std::function<void(TestEntity&, TestEntity&)>;
    // For cases that need no change before the first tick or between the first two.
    const Adjust nothing = [](TestEntity&, TestEntity&) {};
    // Returns three strings: the first contact, a tick in which A has not moved, and the tick
    // after B has gone away. The before step runs ahead of the first tick, the between step ahead
    // of the second.
    const auto overlapping = [&](const std::string& keysOfA, bool aIsPlayer, bool bIsPlayer, const Adjust& before,
                                 const Adjust& between) {
        // The entities stand 0.7 apart along x, at 2.5 and 3.2, and 5 units up, well clear of the
        // ground so that no block adds events.
        TestEntity* a = touchEntity(keysOfA, Vector3(2.5f, 5.0f, 7.5f), "A");
        TestEntity* b = touchEntity("", Vector3(3.2f, 5.0f, 7.5f), "B");
        a->isPlayer = aIsPlayer;
        b->isPlayer = bIsPlayer;
        before(*a, *b);
        // A alone is ticked, so each event is raised by A's check and B never acts as the checker.
        std::vector<std::string> events{lateTick({a})};
        between(*a, *b);
        events.push_back(lateTick({a}));
        // As the world's tick does first: the broadphase learns where B went.
        b->setPosition(Vector3(8.5f, 5.0f, 7.5f));
        b->updateAabb();
        // Without a move A would not check its touches again, and B's departure could go
        // unnoticed.
        a->move(Nudge);
        events.push_back(lateTick({a}));
        // Both entities leave the world before the next case, which would otherwise overlap them
        // at the same spot.
        retire(a);
        retire(b);
        return events;
    };
    const Case cases[] = {
        {"stone onto stone fires the triggers alone; into the air changes the block underfoot",
         [&] {
             // The block touch check is switched off so that the strings hold just the triggers
             // and block changes. The property is global and is set back before the case returns.
             ZEPH::GlobalProperty::Instance()->setBoolProperty("DisableCheckBlockTouch", true);
             setBlock({1, 0, 7}, Stone);
             setBlock({2, 0, 7}, Stone);
             // At a height of 1.01 the walker stands just above the block in cell y 0, whose top
             // is at 1.
             TestEntity* walker = touchEntity("", Vector3(1.5f, 1.01f, 7.5f), "W");
             std::vector<std::string> events{lateTick({walker})};
             // From x 1.5 to 2.5, which is from cell 1 to cell 2. The block left fires T74 before
             // the block reached fires T73, and with the same kind underfoot no onBlockChanged
             // follows.
             walker->move(Vector3(1.0f, 0.0f, 0.0f));
             events.push_back(lateTick({walker}));
             // Ends at height 3.01 with nothing underfoot, so the last block is left and the block
             // underfoot changes from 7 to 0.
             walker->move(Vector3(1.0f, 2.0f, 0.0f));
             events.push_back(lateTick({walker}));
             retire(walker);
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
             // The second tick runs without a move and must stay empty, so entering is raised on
             // the change and not for every tick in the water.
             std::vector<std::string> events{lateTick({swimmer}), lateTick({swimmer})};
             // The swimmer does not move; the cell changes around it. The next tick must notice
             // this by itself, leaving the water with T42 and reporting the change from 4 to 2.
             map->setBlockId({7, 1, 14}, ObjectWorldTest::PassableBlock);
             events.push_back(lateTick({swimmer}));
             events.push_back(lateTick({swimmer}));
             retire(swimmer);
             // The water is put back, since other cases and tests share this map.
             map->setBlockId({7, 1, 14}, EntityMovementTest::Water);
             ZEPH::GlobalProperty::Instance()->setBoolProperty("DisableCheckBlockTouch", false);
             return events;
         },
         {"onBlockChanged(0,1) T41((7 1 14)) inBlockChanged(0,4)", "", "T42((7 1 14)) inBlockChanged(4,2)", ""}},
        {"a block in contact is silent at the first check, touched at the next ones, apart once",
         [&] {
             // The block fills x 3 to 4, next to the toucher at 2.5, so they are in contact from
             // the first tick.
             setBlock({3, 5, 7}, ObjectWorldTest::SolidBlock);
             TestEntity* toucher = touchEntity("", Vector3(2.5f, 5.0f, 7.5f), "E");
             std::vector<std::string> events{lateTick({toucher})};
             for (int check = 0; check < 2; ++check)
             {
                 // Each check needs a move first; the nudge is along z and leaves the distance to
                 // the block unchanged.
                 toucher->move(Nudge);
                 events.push_back(lateTick({toucher}));
             }
             // Moves back to x 2.0, out of contact, which raises the one apart event.
             toucher->move(Vector3(-0.5f, 0.0f, 0.0f));
             events.push_back(lateTick({toucher}));
             // One more check while apart, to show that the apart event is not repeated.
             toucher->move(Nudge);
             events.push_back(lateTick({toucher}));
             retire(toucher);
             setBlock({3, 5, 7}, EntityMovementTest::Air);
             return events;
         },
         {"", "blockTouch((3 5 7))", "blockTouch((3 5 7))", "blockApart((3 5 7))", ""}},
        {"a block that does not stop objects is never touched",
         [&] {
             // Same cell and same position as in the case before, so the kind of block is the sole
             // difference.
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
             // Set before the first tick, so A skips B from the start and there is no apart event
             // either when B leaves.
             return overlapping("", true, false, [](TestEntity& a, TestEntity& b) { b.hitchingToId = a.getObjID(); },
                                nothing);
         },
         {"", "", ""}},
        {"an entity that dies while touching raises no apart",
         [&] { return overlapping("", true, false, nothing, [](TestEntity&, TestEntity& b) { b.curHp = 0.0f; }); },
         {"entityTouchAll(B)", "", ""}},
        {"contact hits at every late tick, also without moves, and enters and leaves once",
         [&] { return overlapping("checkEnterEvent = true", false, false, nothing, nothing); },
         {"entityEnter(B) entityHit(B,vec,vec,-)", "entityHit(B,vec,vec,-)", "entityLeave(B)"}},
        {"an entity that dies in contact raises no leave",
         [&] {
             // B dies after the first tick has raised enter and hit. From then on it gives no
             // hits, and its departure raises no leave.
             return overlapping("checkEnterEvent = true", false, false, nothing,
                                [](TestEntity&, TestEntity& b) { b.curHp = 0.0f; });
         },
         {"entityEnter(B) entityHit(B,vec,vec,-)", "", ""}},
        {"without an instance mask the entity test runs and the instance test does not",
         [&] { return overlapping("instanceTouchTestOnServer = true", true, false, nothing, nothing); },
         {"entityTouchAll(B)", "", "entityApartAll(B)"}},
        {"with an instance mask the instance test runs instead, on overlapping boxes",
         [&] {
             // A mask of -1 has every bit set, so it accepts any collision group. The enter is
             // raised on both sides, but when B is gone the leave names B alone.
             return overlapping("instanceTouchTestOnServer = true, newTouchCollisionMask = -1", true, false, nothing,
                                nothing);
         },
         {"touch_enter(A,A,Entity) touch_enter(B,A,Entity)", "", "touch_leave(B,A,Entity)"}},
        {"a cell on a region's maximum corner is inside; leaves come before enters",
         [&] {
             // Region 5 ends at x 2, the visitor's own cell at position 2.5, so its maximum corner
             // is tested as part of the region. Region 6 begins one cell further on.
             map->setRegion(5, BlockPos{1, 5, 7}, BlockPos{2, 5, 7}, false);
             map->setRegion(6, BlockPos{3, 5, 7}, BlockPos{3, 6, 7}, false);
             TestEntity* visitor = touchEntity("", Vector3(2.5f, 5.0f, 7.5f), "V");
             // The first late tick must clear this flag, and it still reports the region the
             // visitor starts in.
             visitor->justLoginOrLogout = true;
             std::vector<std::string> events{lateTick({visitor})};
             EXPECT_FALSE(visitor->justLoginOrLogout);
             // From cell 2 to cell 3 in one step, so one tick holds both a leave and an enter and
             // their order can be checked.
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
        // Discards whatever earlier cases left behind, for instance from retiring entities or
        // resetting blocks, so that the first string holds this case's events alone.
        takeEvents();
        EXPECT_EQ(c.ticks(), c.expected);
    }
}
}
}
