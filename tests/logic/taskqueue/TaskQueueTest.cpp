#include "logic/taskqueue/TaskQueue.h"
#include "tests/engine/thread/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using ZEPH::waitUntil;

// A clock that moves only when the task thread's work or sleep moves it.
struct FakeTime
{
    std::atomic<std::int64_t> now{1000};
    std::mutex lock;
    std::vector<std::int32_t> sleeps;

    TaskQueue::Timing timing()
    {
        return {[this] { return now.load(); },
                [this](std::int32_t milliseconds)
                {
                    {
                        std::lock_guard<std::mutex> guard(lock);
                        sleeps.push_back(milliseconds);
                    }
                    now += milliseconds;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }};
    }
    std::vector<std::int32_t> sleptSoFar()
    {
        std::lock_guard<std::mutex> guard(lock);
        return sleeps;
    }
};

TEST(TaskQueue, IsANormalPriorityThreadNamedTaskQueueThread)
{
    TaskQueue queue;
    EXPECT_EQ(queue.getThread().getName(), "TaskQueueThread");
    EXPECT_EQ(queue.getThread().getPriority(), 1);
    EXPECT_EQ(queue.getThread().getState(), ZEPH::UThreadBase::Running);
}

TEST(TaskQueue, PassSleepsWhatIsLeftOfItsPeriod)
{
    struct Case
    {
        std::int64_t passTakes;
        bool sleeps;
    } cases[] = {{0, true}, {2, true}, {4, true}, {5, false}, {9, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.passTakes);
        FakeTime time;
        std::atomic<int> passes{0};
        std::size_t sleptBeforeTask = 0; // passes may run before the task is added
        {
            TaskQueue queue(4, time.timing());
            queue.addPeriodicTask(
                [&]
                {
                    if (passes.load() == 0)
                        sleptBeforeTask = time.sleptSoFar().size();
                    time.now += c.passTakes;
                    ++passes;
                    if (!c.sleeps)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                });
            ASSERT_TRUE(waitUntil([&] { return passes.load() >= 20; }));
        }
        const std::vector<std::int32_t> sleeps = time.sleptSoFar();
        const std::vector<std::int32_t> ours(sleeps.begin() + static_cast<std::ptrdiff_t>(sleptBeforeTask), sleeps.end());
        if (!c.sleeps)
        {
            EXPECT_TRUE(ours.empty());
            continue;
        }
        ASSERT_GE(ours.size(), 20u);
        for (std::size_t i = 0; i < ours.size(); ++i)
            ASSERT_EQ(ours[i], TaskQueue::PeriodMilliseconds - c.passTakes) << i;
    }
}

TEST(TaskQueue, JobPostedByAJobRunsInTheSamePass)
{
    FakeTime time;
    std::atomic<int> pass{0};
    std::atomic<int> outerPass{-1};
    std::atomic<int> innerPass{-1};
    TaskQueue queue(4, time.timing());
    queue.addPeriodicTask([&] { ++pass; });
    ASSERT_TRUE(waitUntil([&] { return pass.load() > 0; }));
    // The posting thread posts nothing more until both have run, so the queue keeps one producer
    // at a time.
    ASSERT_TRUE(queue.post(
        [&]
        {
            outerPass = pass.load();
            EXPECT_TRUE(queue.post([&] { innerPass = pass.load(); }));
        }));
    ASSERT_TRUE(waitUntil([&] { return innerPass.load() != -1; }));
    EXPECT_EQ(innerPass.load(), outerPass.load());
}

TEST(TaskQueue, PostAfterFlushAndStopIsRefusedAndNeverRuns)
{
    TaskQueue queue;
    std::atomic<int> ran{0};
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(queue.post([&] { ++ran; }));
    queue.flushAndStop();
    EXPECT_EQ(ran.load(), 50);

    auto witness = std::make_shared<int>(0);
    TaskQueue::Job late = [&ran, witness] { ran += 100; };
    EXPECT_FALSE(queue.post(std::move(late)));
    EXPECT_TRUE(static_cast<bool>(late)); // still the caller's
    EXPECT_EQ(witness.use_count(), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ran.load(), 50);
}

TEST(TaskQueue, DestructionRunsEveryWaitingJobFirst)
{
    std::atomic<int> ran{0};
    {
        TaskQueue queue;
        ASSERT_TRUE(queue.post([] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }));
        // More than the first block holds, so the queue grows while the thread is busy.
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(queue.post([&] { ++ran; }));
    }
    EXPECT_EQ(ran.load(), 2000);
}

TEST(TaskQueue, EmptyJobsAndTasksAreRefused)
{
    ZEPH::MessageRecorder recorder;
    std::atomic<int> passes{0};
    {
        TaskQueue queue;
        EXPECT_FALSE(queue.post(TaskQueue::Job()));
        queue.addPeriodicTask(TaskQueue::Task());
        queue.addPeriodicTask([&] { ++passes; });
        ASSERT_TRUE(waitUntil([&] { return passes.load() >= 2; })); // the thread lives on
    }
    EXPECT_EQ(ZEPH::countMessages(recorder, "TaskQueue refused an empty job"), 1);
    EXPECT_EQ(ZEPH::countMessages(recorder, "TaskQueue refused an empty periodic task"), 1);
}
}
