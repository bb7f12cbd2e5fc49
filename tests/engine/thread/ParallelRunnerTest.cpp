/*
 * Takes ParallelRunner through run, stop, resume and restart and checks that each list item is
 * handled exactly once per pass. ListJob supplies the work: a worker finds its items from its own
 * number and step alone, so no two workers share an item and no lock is needed. Its atomic
 * counters tell the test how much is done and how many workers are inside a step. As run returns
 * before the work is over, the tests poll these counters and then call stop.
 */
#include "engine/thread/ParallelRunner.h"
#include "tests/engine/thread/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
// The chunk loader's way: worker i handles item (step x workers + i) of a list and is finished
// once that number is past the end. Counts every visit and who is inside the job right now.
class ListJob
{
public:
    explicit ListJob(std::size_t items, int itemSleepMs = 0)
        : m_visits(items)
        , m_nItemSleepMs(itemSleepMs)
    {
    }

    // The job keeps a pointer to this ListJob, which must therefore live until the runner no
    // longer calls it.
    ParallelRunner::Job job()
    {
        return [this](ParallelRunner& runner, std::uint32_t worker, std::uint32_t step)
        {
            ++m_nInside;
            // With 3 workers and 1000 items, worker 1 takes 1, 4, 7 and so on up to 997, and is
            // finished at step 333, whose item would be 1000.
            const std::size_t item = static_cast<std::size_t>(step) * runner.getWorkerCount() + worker;
            const bool finished = item >= m_visits.size();
            if (!finished)
            {
                if (m_nItemSleepMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(m_nItemSleepMs));
                // The item is marked before the total grows, so once visited() shows the full
                // number every item's own count is in place.
                ++m_visits[item];
                ++m_nVisited;
            }
            --m_nInside;
            return finished;
        };
    }

    int visited() const { return m_nVisited.load(); }
    int inside() const { return m_nInside.load(); }
    bool everyItemVisited(int times) const
    {
        for (const std::atomic<int>& visits : m_visits)
            if (visits.load() != times)
                return false;
        return true;
    }

private:
    // Sized once in the constructor, because atomics cannot be moved and the vector could not
    // grow.
    std::vector<std::atomic<int>> m_visits;
    std::atomic<int> m_nVisited{0};
    std::atomic<int> m_nInside{0};
    int m_nItemSleepMs;
};

TEST(ParallelRunner, RunsEveryItemOnceThenStops)
{
    ParallelRunner runner("Runner", 3);
    EXPECT_EQ(runner.getState(), ParallelRunner::Stopped);
    ListJob list(1000);
    runner.run(list.job());
    EXPECT_EQ(runner.getState(), ParallelRunner::Running);
    ASSERT_TRUE(waitUntil([&] { return list.visited() == 1000; }));
    // The count reaches 1000 before the workers have taken their last step past the end, so they
    // still have to be brought to rest.
    runner.stop();
    EXPECT_EQ(runner.getState(), ParallelRunner::Stopped);
    EXPECT_TRUE(list.everyItemVisited(1));
}

TEST(ParallelRunner, StopHoldsTheWorkersAndResumeGoesOnWhereTheyWere)
{
    ParallelRunner runner("Runner", 2);
    // 200 items of 1 ms shared by 2 workers need at least 100 ms, so the early stops fall in the
    // middle of the list.
    ListJob list(200, 1);
    runner.run(list.job());
    for (int round = 0; round < 5; ++round)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        runner.stop();
        // stop may return only when the steps in hand are over; otherwise the count read next
        // could still grow.
        EXPECT_EQ(list.inside(), 0);
        const int held = list.visited();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(list.visited(), held); // no worker touches the list while stopped
        runner.resume();
    }
    ASSERT_TRUE(waitUntil([&] { return list.visited() == 200; }));
    runner.stop();
    EXPECT_TRUE(list.everyItemVisited(1));
}

TEST(ParallelRunner, RestartBeginsTheJobAgainFromStepZero)
{
    ParallelRunner runner("Runner", 4);
    ListJob list(300);
    runner.run(list.job());
    ASSERT_TRUE(waitUntil([&] { return list.visited() == 300; }));
    runner.stop();
    runner.resume(); // every worker is finished: nothing more happens
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    runner.stop();
    EXPECT_EQ(list.visited(), 300);
    // Finished workers go back to step 0 and handle the same list again: 300 + 300 = 600 visits.
    runner.restart();
    ASSERT_TRUE(waitUntil([&] { return list.visited() == 600; }));
    runner.stop();
    EXPECT_TRUE(list.everyItemVisited(2));

    ListJob next(50);
    runner.run(next.job()); // a new job replaces the old one
    ASSERT_TRUE(waitUntil([&] { return next.visited() == 50; }));
    runner.stop();
    EXPECT_TRUE(next.everyItemVisited(1));
    EXPECT_EQ(list.visited(), 600);
}

TEST(ParallelRunner, TimeOutIsLoggedButNoWorkerIsLeftInsideTheJob)
{
    struct Case
    {
        const char* text;
        bool restart;
    };
    const Case cases[] = {{"Stopping ParallelRunner timeout", false}, {"Restarting ParallelRunner timeout", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        MessageRecorder recorder;
        // Declared before the runner so that it is destroyed after it: in the restart case workers
        // are still in the job when the loop body ends.
        ListJob list(4, 300); // each item far longer than the barrier's 100 ms
        ParallelRunner runner("SlowRunner", 2);
        runner.run(list.job());
        // Both workers must be inside an item, or the call could find them between steps and end
        // without a time-out.
        ASSERT_TRUE(waitUntil([&] { return list.inside() == 2; }));
        EXPECT_EQ(list.visited(), 0);
        if (c.restart)
            runner.restart();
        else
            runner.stop();
        // Both items in hand were finished before the call returned.
        EXPECT_GE(list.visited(), 2);
        // After a restart the workers may enter the job again at once, so only stop promises that
        // nobody is inside.
        if (!c.restart)
        {
            EXPECT_EQ(list.inside(), 0);
        }
        // The call may wait up to three times the barrier's limit, yet it logs the time-out once.
        EXPECT_EQ(countMessages(recorder, c.text), 1);
        EXPECT_EQ(runner.getState(), c.restart ? ParallelRunner::Running : ParallelRunner::Stopped);
    }
}

TEST(ParallelRunner, DestroysRunningAndStoppedRunnersCleanly)
{
    // Kept outside the runners' scopes, so that the count of workers inside can be read after the
    // destructor, which must wait for them to leave.
    ListJob list(100000);
    {
        ParallelRunner running("Runner", 3);
        running.run(list.job());
    }
    EXPECT_EQ(list.inside(), 0);
    {
        ParallelRunner stopped("Runner", 3);
        stopped.run(list.job());
        stopped.stop();
    }
    {
        ParallelRunner neverRun("Runner", 2);
    }
}
}
}
