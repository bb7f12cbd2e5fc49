/*
 * Checks a manager that runs the work of a posted request on its own thread and the done callback
 * later, inside update() on the calling thread. A request can therefore be overtaken or cancelled
 * while it is pending or while its result waits in the finished queue, and the tests fix which of
 * the two applies. A gate holds the worker so that requests pile up; a sentinel request of another
 * object shows that earlier work is over. Lower priority numbers are worked first. Objects and
 * counters are passed by address and must outlive the callbacks that use them.
 */
#include "engine/thread/VisualObjectEventMgr.h"

#include "tests/engine/thread/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
struct MeshedShape
{
    int id = 0;
};

using ShapeEventMgr = VisualObjectEventMgr<MeshedShape>;

// Keeps the worker inside one job until opened, so that the requests posted meanwhile wait
// in the pending set together.
class WorkerGate
{
public:
    // Returns once the worker is inside the blocking job, so whatever is posted next stays pending
    // until open(). The job uses this gate through its pointer, so the tests declare the gate
    // before the manager, which is then destroyed first.
    void hold(ShapeEventMgr& manager, MeshedShape* blocker)
    {
        manager.postEvent(0, blocker, [this](MeshedShape*) {
            m_bEntered = true;
            while (!m_bOpen.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }, {});
        ASSERT_TRUE(waitUntil([this] { return m_bEntered.load(); }));
    }
    // The gate opens once and is not closed again; a second hold on it would not block.
    void open() { m_bOpen = true; }

private:
    std::atomic<bool> m_bEntered{false};
    std::atomic<bool> m_bOpen{false};
};

// What the callbacks of one object saw, in the order they ran.
struct Record
{
    // Raised on the worker thread while the test thread polls it, hence atomic.
    std::atomic<int> worked{0};
    std::atomic<int> done{0};
};

ShapeEventMgr::Callback countInto(std::atomic<int>& counter)
{
    // Holds a reference, so the counter must live until the callback can no longer run.
    return [&counter](MeshedShape*) { ++counter; };
}

// Runs updates until the condition holds; false after the generous limit.
bool updateUntil(ShapeEventMgr& manager, const std::function<bool()>& condition)
{
    return waitUntil(
        [&]
        {
            // Updating before the check lets a done that runs in this round satisfy the condition
            // at once.
            manager.update();
            return condition();
        });
}

// A request of a second object, worked after the first: once its work ran, the first one's
// result waits in the finished queue. Its own result may still be on its way there; done runs
// at its completion.
void waitUntilWorkedBefore(ShapeEventMgr& manager, MeshedShape* sentinel, std::uint32_t priority,
                           ShapeEventMgr::Callback done = {})
{
    // Shared with the callback, which may still be queued when a failed wait leaves this function.
    auto worked = std::make_shared<std::atomic<bool>>(false);
    // The priority must be a higher number than that of the request waited for, such as 2 after 1,
    // or the sentinel could be worked first. It needs its own object, since a newer request of the
    // same one would replace the earlier.
    manager.postEvent(priority, sentinel, [worked](MeshedShape*) { *worked = true; }, std::move(done));
    ASSERT_TRUE(waitUntil([&] { return worked->load(); }));
}

// Updates until the sentinel's done has run; the completions of them all.
int updatesUntilDone(ShapeEventMgr& manager, const std::atomic<int>& sentinelDone)
{
    int completed = 0;
    EXPECT_TRUE(waitUntil([&] {
        // The sentinel's result may arrive some rounds later, so the counts of all rounds are
        // added up.
        completed += manager.update();
        return sentinelDone.load() == 1;
    }));
    return completed;
}

TEST(VisualObjectEventMgr, OfTwoRequestsAtOnePriorityOnlyTheSecondIsWorked)
{
    MeshedShape blocker, shape;
    Record first, second;
    WorkerGate gate;
    ShapeEventMgr manager("CSGShapeEventMgr");
    EXPECT_EQ(manager.getThread().getName(), "CSGShapeEventMgr");
    EXPECT_EQ(manager.getThread().getWaitStep(), 500);
    EXPECT_EQ(manager.getThread().getPriority(), 1);
    EXPECT_EQ(manager.getBudgetUs(), 20000);
    // Without the gate the worker could take the first request before the second one is posted.
    gate.hold(manager, &blocker);
    manager.postEvent(7, &shape, countInto(first.worked), countInto(first.done));
    manager.postEvent(7, &shape, countInto(second.worked), countInto(second.done));
    gate.open();
    ASSERT_TRUE(updateUntil(manager, [&] { return second.done.load() == 1; }));
    EXPECT_EQ(first.worked.load(), 0);
    EXPECT_EQ(first.done.load(), 0);
    EXPECT_EQ(second.worked.load(), 1);
}

TEST(VisualObjectEventMgr, ACancelBeforeWorkRunsNeitherCallback)
{
    MeshedShape blocker, shape, sentinel;
    Record cancelled;
    WorkerGate gate;
    ShapeEventMgr manager("CancelEarly");
    gate.hold(manager, &blocker);
    manager.postEvent(1, &shape, countInto(cancelled.worked), countInto(cancelled.done));
    manager.cancel(&shape);
    gate.open();
    // Posted after the cancel and worked after priority 1, so by its end the worker has passed the
    // place where the cancelled request would have run.
    waitUntilWorkedBefore(manager, &sentinel, 2);
    // Had a result been queued for the cancelled request, these updates would run its done.
    for (int i = 0; i < 3; ++i)
        manager.update();
    EXPECT_EQ(cancelled.worked.load(), 0);
    EXPECT_EQ(cancelled.done.load(), 0);
}

TEST(VisualObjectEventMgr, ACancelAfterWorkSkipsDoneAndTheNextUpdateDeletesTheEvent)
{
    MeshedShape shape, sentinel;
    Record cancelled;
    std::atomic<int> sentinelDone{0};
    ShapeEventMgr manager("CancelLate");
    // Moved into the event's last callback, so the event becomes the sole owner and the weak
    // pointer expires exactly when the event is deleted.
    auto kept = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = kept;
    manager.postEvent(1, &shape, countInto(cancelled.worked), countInto(cancelled.done),
                      [kept = std::move(kept)](MeshedShape*) {});
    waitUntilWorkedBefore(manager, &sentinel, 2, countInto(sentinelDone));
    EXPECT_EQ(cancelled.worked.load(), 1);
    manager.cancel(&shape);
    // The cancel itself deletes nothing; the event stays in the finished queue until an update
    // reaches it.
    EXPECT_FALSE(watch.expired());
    int completed = manager.update();
    EXPECT_TRUE(watch.expired());
    // The sentinel may have completed in the update above or may do so here. The sum is 1 either
    // way, because a cancelled event is not counted.
    completed += updatesUntilDone(manager, sentinelDone);
    EXPECT_EQ(completed, 1); // the sentinel's
    EXPECT_EQ(cancelled.done.load(), 0);
}

TEST(VisualObjectEventMgr, ARequestPostedAgainAfterWorkSkipsTheFirstDone)
{
    MeshedShape shape, sentinel;
    Record first, second;
    ShapeEventMgr manager("Repost");
    manager.postEvent(1, &shape, countInto(first.worked), countInto(first.done));
    // From here on the first result is in the finished queue, so the new request makes a finished
    // result stale rather than a pending one.
    waitUntilWorkedBefore(manager, &sentinel, 2);
    manager.postEvent(1, &shape, countInto(second.worked), countInto(second.done));
    ASSERT_TRUE(updateUntil(manager, [&] { return second.done.load() == 1; }));
    EXPECT_EQ(first.worked.load(), 1);
    EXPECT_EQ(first.done.load(), 0);
    EXPECT_EQ(second.worked.load(), 1);
}

TEST(VisualObjectEventMgr, DiscardingAStaleRequestKeepsTheNewerOne)
{
    MeshedShape blocker, shape;
    Record stale, newer;
    WorkerGate gate;
    ShapeEventMgr manager("StaleDiscard");
    gate.hold(manager, &blocker);
    // Different priorities: both wait, the stale one is taken first and dropped.
    manager.postEvent(5, &shape, countInto(stale.worked), countInto(stale.done));
    // Unlike two requests at one priority, this one does not displace the stale one: 5 is taken
    // before 9. Dropping it must leave the object's newer request valid.
    manager.postEvent(9, &shape, countInto(newer.worked), countInto(newer.done));
    gate.open();
    ASSERT_TRUE(updateUntil(manager, [&] { return newer.done.load() == 1; }));
    EXPECT_EQ(stale.worked.load(), 0);
    EXPECT_EQ(stale.done.load(), 0);
}

TEST(VisualObjectEventMgr, UpdatesCompleteWithinTheirBudgetInOrder)
{
    std::int64_t now = 0;
    // The clock is a plain variable that moves just when a done callback adds to it, so the budget
    // does not depend on the machine's speed.
    ShapeEventMgr manager("Budget", [&now] { return now; });
    // Sized up front, because the requests keep pointers to the elements and a growing vector
    // would move them.
    std::vector<MeshedShape> shapes(100);
    std::atomic<int> worked{0};
    std::vector<int> completed;
    for (int i = 0; i < 100; ++i)
    {
        shapes[i].id = i;
        // Priorities rise in posting order, so the work order is the same whether the worker keeps
        // pace or falls behind.
        manager.postEvent(static_cast<std::uint32_t>(i), &shapes[i], countInto(worked),
                          [&](MeshedShape* shape)
                          {
                              completed.push_back(shape->id);
                              now += 1000;
                          });
    }
    // Shows that the last work ran, not that its result has been queued yet.
    ASSERT_TRUE(waitUntil([&] { return worked.load() == 100; }));
    MeshedShape sentinel;
    std::atomic<int> sentinelDone{0};
    waitUntilWorkedBefore(manager, &sentinel, 100, countInto(sentinelDone)); // the last result is queued too
    // Each done costs 1000 of the 20000 budget, so an update stops after 20 completions and five
    // rounds finish all 100.
    for (int round = 0; round < 5; ++round)
        EXPECT_EQ(manager.update(), 20) << round;
    EXPECT_EQ(updatesUntilDone(manager, sentinelDone), 1); // the sentinel, whose done takes no time
    ASSERT_EQ(completed.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(completed[i], i);
}

TEST(VisualObjectEventMgr, DestructionWhileTheWorkerWaitsReturns)
{
    MeshedShape shape;
    Record left;
    const auto start = std::chrono::steady_clock::now();
    {
        ShapeEventMgr manager("Destroy");
        // Gives the worker time to start and settle into its wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // A result left behind is deleted with the manager, its done never run.
        manager.postEvent(1, &shape, countInto(left.worked), countInto(left.done));
        // No update() follows, so the finished result is still queued when the manager is
        // destroyed.
        ASSERT_TRUE(waitUntil([&] { return left.worked.load() == 1; }));
    }
    EXPECT_EQ(left.done.load(), 0);
    // The limit covers the pause and the work too, and leaves ample room on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
}
}
