#include "engine/thread/SafeWorkerThread.h"
#include "engine/thread/SpscQueue.h"
#include "engine/thread/UThread.h"
#include "engine/thread/WorkerThread.h"
#include "platform/thread/Thread.h"
#include "tests/engine/thread/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
TEST(SpscQueue, HandsOverEveryItemInOrderAcrossGrownBlocks)
{
    SpscQueue<int> queue;
    constexpr int Count = 200000;
    std::thread producer(
        [&]
        {
            for (int i = 0; i < Count; ++i)
                queue.push(i);
        });
    int expected = 0;
    int item = -1;
    while (expected < Count)
    {
        if (queue.pop(item))
        {
            ASSERT_EQ(item, expected++);
        }
    }
    producer.join();
    EXPECT_FALSE(queue.pop(item));
}

TEST(SpscQueue, DestroysWhatIsLeft)
{
    auto shared = std::make_shared<int>(0);
    {
        SpscQueue<std::shared_ptr<int>> queue;
        for (int i = 0; i < 40; ++i)
            queue.push(shared);
        std::shared_ptr<int> taken;
        ASSERT_TRUE(queue.pop(taken));
    }
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(WorkerThread, RunsJobsInTheOrderPosted)
{
    WorkerThread worker("OrderWorker");
    worker.start();
    std::vector<int> ran;
    std::atomic<int> done{0};
    for (int i = 0; i < 5000; ++i)
        worker.postJob(
            [&, i]
            {
                ran.push_back(i);
                ++done;
            });
    ASSERT_TRUE(waitUntil([&] { return done.load() == 5000; }));
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(ran[i], i);
}

TEST(SafeWorkerThread, LosesNoJobUnderAStormOfProducers)
{
    const std::int64_t waitSteps[] = {10, 1000, -1};
    for (const std::int64_t waitStep : waitSteps)
    {
        SCOPED_TRACE(waitStep);
        SafeWorkerThread worker("StormWorker");
        worker.setWaitStep(waitStep);
        worker.start();
        constexpr int Producers = 8;
        constexpr int JobsEach = 5000;
        std::atomic<std::int64_t> sum{0};
        std::atomic<int> done{0};
        std::vector<std::thread> producers;
        for (int p = 0; p < Producers; ++p)
            producers.emplace_back(
                [&, p]
                {
                    for (int j = 0; j < JobsEach; ++j)
                    {
                        worker.postJob(
                            [&, value = p * JobsEach + j]
                            {
                                sum += value;
                                ++done;
                            });
                        // Pauses let the worker go to sleep between bursts.
                        if (j % 500 == 0)
                            std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                });
        for (std::thread& producer : producers)
            producer.join();
        ASSERT_TRUE(waitUntil([&] { return done.load() == Producers * JobsEach; })) << done.load();
        const std::int64_t n = Producers * JobsEach;
        EXPECT_EQ(sum.load(), n * (n - 1) / 2);
    }
}

TEST(WorkerThread, StopsPromptlyWhateverItsWaitStep)
{
    const std::int64_t waitSteps[] = {10, 1000, -1};
    for (const std::int64_t waitStep : waitSteps)
    {
        SCOPED_TRACE(waitStep);
        WorkerThread worker("StopWorker");
        worker.setWaitStep(waitStep);
        worker.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // let it fall asleep
        worker.requestStop();
        worker.tryJoin(); // would hang if the sleeping worker never saw the request
        EXPECT_EQ(worker.getState(), UThreadBase::Joined);
    }
}

TEST(WorkerThread, DefaultWorkerIsMadeOnceAndAgainAfterDestruction)
{
    SafeWorkerThread* first = WorkerThread::getDefault();
    EXPECT_EQ(WorkerThread::getDefault(), first);
    EXPECT_EQ(first->getName(), "DefaultWorkerThread");
    EXPECT_EQ(first->getWaitStep(), 1000);
    EXPECT_EQ(first->getPriority(), 1);
    std::mutex mutex;
    std::string systemName;
    std::atomic<bool> ran{false};
    first->postJob(
        [&]
        {
            std::lock_guard<std::mutex> guard(mutex);
            systemName = Platform::Thread::currentName();
            ran = true;
        });
    ASSERT_TRUE(waitUntil([&] { return ran.load(); }));
    {
        std::lock_guard<std::mutex> guard(mutex);
        EXPECT_EQ(systemName, "DefaultWorkerTh"); // cut to what Linux keeps
    }
    WorkerThread::destroyDefault();
    WorkerThread::destroyDefault(); // nothing left to destroy

    SafeWorkerThread* second = WorkerThread::getDefault();
    ran = false;
    second->postJob([&] { ran = true; });
    EXPECT_TRUE(waitUntil([&] { return ran.load(); }));
    WorkerThread::destroyDefault();
}

TEST(WorkerThread, ConcurrentFirstCallsMakeOneDefaultWorker)
{
    std::vector<std::thread> callers;
    std::vector<SafeWorkerThread*> seen(8, nullptr);
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([&, i] { seen[i] = WorkerThread::getDefault(); });
    for (std::thread& caller : callers)
        caller.join();
    for (SafeWorkerThread* worker : seen)
        EXPECT_EQ(worker, seen[0]);
    WorkerThread::destroyDefault();
}

TEST(UThread, PriorityValuesOutsideTheTableAreRefused)
{
    MessageRecorder recorder;
    std::atomic<int> lowered{-1};
    std::atomic<int> refused{-1};
    UThread thread("PriorityThread",
                   [&]
                   {
                       lowered = UThread::setCurrentThreadPriority(0) ? 1 : 0;
                       refused = UThread::setCurrentThreadPriority(3) ? 1 : 0;
                   });
    thread.setPriority(3);
    EXPECT_EQ(thread.getPriority(), 1);
    thread.setPriority(0);
    EXPECT_EQ(thread.getPriority(), 0);
    thread.start();
    thread.tryJoin();
    EXPECT_EQ(lowered.load(), 1); // lowering needs no privilege
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(countMessages(recorder, "unsupported priority value 3"), 2);
}

TEST(UThread, StateGuardsStartStopAndJoin)
{
    MessageRecorder recorder;
    std::atomic<bool> release{false};
    UThread thread("StateThread",
                   [&]
                   {
                       while (!release)
                           std::this_thread::sleep_for(std::chrono::milliseconds(1));
                   });
    EXPECT_EQ(thread.getState(), UThreadBase::NotStarted);
    EXPECT_EQ(thread.getThreadId(), -1);
    EXPECT_FALSE(thread.assertCanStop());
    thread.start();
    EXPECT_EQ(thread.getState(), UThreadBase::Running);
    EXPECT_GT(thread.getThreadId(), 0);
    EXPECT_NE(thread.getThreadId(), UThread::getCurrentThreadId());
    thread.start();
    EXPECT_TRUE(thread.assertCanStop());
    release = true;
    thread.tryJoin();
    EXPECT_EQ(thread.getState(), UThreadBase::Joined);
    EXPECT_EQ(thread.getThreadId(), -1);
    EXPECT_FALSE(thread.assertCanStop());
    thread.start();

    UThread empty("EmptyThread", nullptr);
    empty.start();
    EXPECT_FALSE(empty.assertCanStop());

    struct Expected
    {
        const char* text;
        int count;
    };
    const Expected expected[] = {
        {"Failed to stop UThread: UThread is not started", 1},
        {"Failed to start UThread: UThread is running", 1},
        {"Failed to stop UThread: UThread is joined", 1},
        {"Failed to start UThread: UThread is joined", 1},
        {"Failed to start UThread: UThread is empty", 1},
        {"Failed to stop UThread: UThread is empty", 1},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(countMessages(recorder, e.text), e.count) << e.text;
}
}
}
