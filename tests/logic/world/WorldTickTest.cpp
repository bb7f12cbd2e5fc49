/*
 * Calls World::tick() and checks the order of its phases, the elapsed time that scripts and scenes
 * receive, and what happens to objects that are removed midway. Time stands still unless a test
 * changes nowMs, so most ticks report 0 ms.
 */
#include "tests/logic/world/WorldTestSupport.h"

#include "engine/http/PendingHttpFutures.h"

#include <future>
#include <thread>

namespace WorldTest
{
namespace
{
using WorldTick = WorldFixture;

TEST_F(WorldTick, PhasesRunInTheirFixedOrder)
{
    QUADRON::MapInstance* map = world->createMap(3, "#MEMORY#three", true);
    ASSERT_NE(map, nullptr);
    // Created after map 3 but expected before it in the trace: maps tick in order of id and not of
    // creation.
    ASSERT_NE(world->createMap(1, "#MEMORY#one", true), nullptr);
    RecordingObject* object = spawn(10, map);
    RecordingObject* resting = spawn(11, map);
    // Moves the object from the regular tick set to the one-time static set, so it should appear
    // in the first tick and be absent from the second.
    world->eraseFromFirstObjectSet(resting);
    world->addToStaticTickOnceSet(resting);
    spawn(12); // in no map: not ticked
    run("function handle_tick(ms) ticks[#ticks + 1] = ms end");

    world->tick();
    // Object 10 has its box updated before and after its own tick. Object 11 gets its static tick
    // and one box update, and no late tick. Maps and scenes follow once the objects are done.
    EXPECT_EQ(trace, (Trace{"aabb:10", "staticTick:11", "aabb:11", "tick:10", "aabb:10", "lateTick:10", "map:1",
                            "map:3", "scene:0", "sceneLate"}));
    EXPECT_EQ(world->getTickCount(), 1);

    // The single static tick is spent.
    trace.clear();
    world->tick();
    EXPECT_EQ(trace, (Trace{"aabb:10", "tick:10", "aabb:10", "lateTick:10", "map:1", "map:3", "scene:0", "sceneLate"}));
    EXPECT_EQ(object->getPrevMapID(), 3);
    for (RecordingObject* placed : {object, resting})
    {
        placed->setMapID(0);
        world->removeObject(placed);
    }
}

TEST_F(WorldTick, HandleTickHearsAtMostAMinuteWhileScenesHearAll)
{
    nowMs = 1000;
    world->tick(); // the first tick: 0
    nowMs = 1050;
    world->tick();
    // 120000 ms have passed; handle_tick is given 60000 and the scene manager the full amount.
    nowMs = 1050 + 120000; // a two-minute pause
    world->tick();
    nowMs = 500; // the clock ran backwards
    world->tick();
    EXPECT_EQ(eval("table.concat(ticks, ',')"), "0,50,60000,60000");
    // The unsigned difference wraps: 500 - 121050 becomes 4294846746. Scenes receive that number,
    // while the limit for handle_tick turns it into 60000.
    const std::string backwards = std::to_string(static_cast<std::uint32_t>(500u - (1050u + 120000u)));
    EXPECT_EQ(trace, (Trace{"scene:0", "sceneLate", "scene:50", "sceneLate", "scene:120000", "sceneLate",
                            "scene:" + backwards, "sceneLate"}));
}

TEST_F(WorldTick, AFailingHandleTickIsReportedAndTheTickGoesOn)
{
    run("function handle_tick(ms) error('tick broke') end");
    world->tick();
    EXPECT_GE(LogCapture::countContaining("tick broke"), 1u);
    // The scene phases come after the script call, so finding them here shows that the error did
    // not end the tick.
    EXPECT_EQ(trace, (Trace{"scene:0", "sceneLate"}));
}

TEST_F(WorldTick, FinishedHttpRequestsAreDroppedFromThePendingListEachTick)
{
    ZEPH::PendingHttpFutures pending;
    Platform::TaskPool pool(1);
    Platform::TaskFuture finished = pool.start([] {});
    // Waits until the first task is done, so the tick is certain to find it finished.
    while (!finished.isReady())
        std::this_thread::yield();
    pending.add(finished);
    std::promise<void> release;
    // Blocks on the promise and therefore cannot finish before the tick has looked at it.
    pending.add(pool.start([done = release.get_future().share()] { done.wait(); }));
    world->tick();
    EXPECT_EQ(pending.size(), 1u); // the running request stays
    // Lets the blocked task end, so the pool can shut down at the end of the test.
    release.set_value();
}

TEST_F(WorldTick, ObjectsRemovedDuringTheTickAreSkippedThenDeleted)
{
    QUADRON::MapInstance* map = world->createMap(2, "#MEMORY#two", true);
    RecordingObject* first = spawn(1, map);
    RecordingObject* second = spawn(2, map);
    // Whichever comes first in the set takes the other out of its map and the world.
    class Remover : public RecordingObject
    {
    public:
        using RecordingObject::RecordingObject;
        void tick() override
        {
            if (victim != nullptr && !victim->isRemoved())
            {
                // Taken out of its map first, because removing an object that is still in one is
                // reported.
                victim->placeIn(nullptr);
                getWorld()->removeObject(victim);
            }
        }
        RecordingObject* victim = nullptr;
    };
    auto* remover = new Remover(world.get(), 3, nullptr);
    remover->placeIn(map);
    remover->victim = second;
    world->tick();
    EXPECT_EQ(world->getAllObject().size(), 2u);
    // Only the late tick is certain to be skipped. Whether object 2 had its normal tick depends on
    // its place in the set relative to the remover, so that is not checked.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "lateTick:2"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "lateTick:1"), 1);
    first->placeIn(nullptr);
    remover->placeIn(nullptr);
}
}
}
