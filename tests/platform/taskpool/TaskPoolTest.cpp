#include "platform/taskpool/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace Platform
{
namespace
{
using namespace std::chrono_literals;

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(TaskPool, TasksStartAtOnceEvenWhileOthersWait)
{
    TaskPool pool(8);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> started{0};
    std::vector<TaskFuture> futures;
    for (int i = 0; i < 5; ++i)
        futures.push_back(pool.start([&started, released] {
            started.fetch_add(1);
            released.wait();
        }));
    // All five run together: none waits for an earlier one to return.
    EXPECT_TRUE(waitUntil([&] { return started.load() == 5; }));
    for (const TaskFuture& future : futures)
        EXPECT_FALSE(future.isReady());
    release.set_value();
    for (const TaskFuture& future : futures)
        EXPECT_TRUE(waitUntil([&] { return future.isReady(); }));
}

TEST(TaskPool, DroppingAFutureNeverWaitsForItsTask)
{
    TaskPool pool(2);
    std::promise<void> release;
    std::atomic<bool> finished{false};
    {
        TaskFuture dropped = pool.start([&finished, released = release.get_future().share()] {
            released.wait();
            finished = true;
        });
    }
    EXPECT_FALSE(finished.load());
    release.set_value();
    EXPECT_TRUE(waitUntil([&] { return finished.load(); }));
}

TEST(TaskPool, BeyondItsMaximumTasksWaitInOrderAndThreadsAreReused)
{
    TaskPool pool(1);
    std::promise<void> release;
    std::vector<int> order;
    std::mutex orderLock;
    auto first = pool.start([released = release.get_future().share()] { released.wait(); });
    auto second = pool.start([&] { std::lock_guard<std::mutex> guard(orderLock); order.push_back(2); });
    auto third = pool.start([&] { std::lock_guard<std::mutex> guard(orderLock); order.push_back(3); });
    EXPECT_EQ(pool.threadCount(), 1u);
    release.set_value();
    EXPECT_TRUE(waitUntil([&] { return third.isReady(); }));
    EXPECT_TRUE(first.isReady() && second.isReady());
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
}

TEST(TaskPool, StartOnWorkerRunsOnAPoolThreadAndAStoppingPoolRefusesLeavingTheTask)
{
    std::atomic<bool> ranOnWorker{false};
    std::atomic<bool> refused{false};
    std::atomic<bool> refusedTaskKept{false};
    std::atomic<bool> refusedTaskRan{false};
    std::atomic<bool> askingStarted{false};
    {
        TaskPool pool(1);
        const std::thread::id caller = std::this_thread::get_id();
        TaskPool::Task first = [&] { ranOnWorker = std::this_thread::get_id() != caller; };
        ASSERT_TRUE(pool.startOnWorker(first));
        EXPECT_FALSE(first) << "taken by the pool";
        ASSERT_TRUE(waitUntil([&] { return ranOnWorker.load(); }));
        TaskPool::Task empty;
        EXPECT_FALSE(pool.startOnWorker(empty));
        // Asked from a task while the pool stops: neither run here nor dropped, but handed back.
        TaskPool::Task asking = [&] {
            askingStarted = true;
            while (!pool.isStopping())
                std::this_thread::sleep_for(1ms);
            TaskPool::Task late = [&] { refusedTaskRan = true; };
            refused = !pool.startOnWorker(late);
            refusedTaskKept = static_cast<bool>(late);
        };
        ASSERT_TRUE(pool.startOnWorker(asking));
        ASSERT_TRUE(waitUntil([&] { return askingStarted.load(); }));
    }
    EXPECT_TRUE(refused.load());
    EXPECT_TRUE(refusedTaskKept.load());
    EXPECT_FALSE(refusedTaskRan.load());
}

TEST(TaskPool, AStoppingPoolDropsUnstartedTasksAndTellsRunningOnes)
{
    std::atomic<bool> sawStop{false};
    std::atomic<bool> unstartedRan{false};
    TaskFuture running, unstarted;
    std::atomic<bool> started{false};
    {
        TaskPool pool(1);
        running = pool.start([&] {
            started = true;
            while (!pool.isStopping())
                std::this_thread::sleep_for(1ms);
            sawStop = true;
        });
        unstarted = pool.start([&] { unstartedRan = true; });
        ASSERT_TRUE(waitUntil([&] { return started.load(); }));
    }
    EXPECT_TRUE(sawStop.load());
    EXPECT_FALSE(unstartedRan.load());
    EXPECT_TRUE(running.isReady());
    EXPECT_TRUE(unstarted.isReady());
    EXPECT_FALSE(TaskFuture().isReady());
}
}
}
