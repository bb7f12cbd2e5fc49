/*
 * Runs real worker threads and checks the order in which jobs run, what a stop leaves behind, and
 * how the shared default worker comes and goes. The test thread posts lambdas that refer to its
 * local variables; the worker fills those in and then raises an atomic counter or flag, which
 * waitUntil polls. That last atomic write is what lets the test read plain data such as a vector
 * afterwards. Wait steps are in microseconds, and the same expectations are repeated over several
 * of them because a lost wake-up shows only when the worker sleeps long enough.
 */
#include "engine/thread/JobSemaphore.h"
#include "engine/thread/SafeWorkerThread.h"
#include "engine/thread/WorkerThread.h"
#include "platform/thread/Thread.h"
#include "tests/engine/thread/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
TEST(WorkerThread, RunsJobsInTheOrderPosted)
{
    WorkerThread worker("OrderWorker");
    worker.start();
    // Needs no lock: only the worker appends, and the test reads it only after done has reached
    // 5000. Raising done after push_back is what makes that read ordered.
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

TEST(WorkerThread, InlineJobsRunOnThePostingThreadBeforeThePostReturns)
{
    WorkerThread worker("InlineWorker");
    worker.setRunInline(true);
    worker.start();
    // A plain variable is enough, since the inline job has finished on this same thread when
    // postJob returns.
    std::thread::id ranOn;
    worker.postJob([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // Also before the thread starts, and after it stopped.
    WorkerThread idle("InlineIdle");
    idle.setRunInline(true);
    bool ran = false;
    idle.postJob([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(WorkerThread, JobsPostedBeforeStartRunInOrderOnceItStarts)
{
    WorkerThread worker("EarlyWorker");
    worker.setWaitStep(500);
    std::vector<int> ran;
    std::atomic<int> done{0};
    for (int i = 0; i < 100; ++i)
        worker.postJob(
            [&, i]
            {
                ran.push_back(i);
                ++done;
            });
    // Gives a worker that wrongly ran before start() time to show itself; without the pause a
    // count of 0 would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(done.load(), 0);
    worker.start();
    ASSERT_TRUE(waitUntil([&] { return done.load() == 100; }));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ran[i], i);
}

TEST(WorkerThread, AStopWaitsForTheJobItTookAndLeavesTheRest)
{
    WorkerThread worker("LongJobWorker");
    worker.setWaitStep(500);
    worker.start();
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<int> later{0};
    // This job keeps the worker busy for 50 ms, so the ten jobs posted next are still queued when
    // stop() is called.
    worker.postJob(
        [&]
        {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        });
    for (int i = 0; i < 10; ++i)
        worker.postJob([&] { ++later; });
    // Without this wait, stop() could arrive before the worker took the first job, and finished
    // would stay false.
    ASSERT_TRUE(waitUntil([&] { return started.load(); }));
    worker.stop();
    EXPECT_TRUE(finished.load());
    // The flag is read again after the job: the rest stays queued.
    EXPECT_EQ(later.load(), 0);
}

TEST(SafeWorkerThread, DestructionStopsARunningWorkerAndOnlyFreesAnIdleOne)
{
    // Declared outside both scopes so that it outlives the workers whose jobs refer to it.
    std::atomic<int> ran{0};
    {
        SafeWorkerThread running("SafeRunning");
        running.setWaitStep(-1);
        running.start();
        running.postJob([&] { ++ran; });
        ASSERT_TRUE(waitUntil([&] { return ran.load() == 1; }));
    } // would hang if the sleeping worker were not woken and joined
    {
        SafeWorkerThread never("SafeNever");
        never.postJob([&] { ++ran; });
        EXPECT_EQ(never.getState(), UThreadBase::NotStarted);
    }
    // Still 1: the job of the worker that was never started is dropped with it, not run by the
    // destructor.
    EXPECT_EQ(ran.load(), 1);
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
                    // Producer p posts the values from p * 5000 to p * 5000 + 4999, so no value
                    // repeats: producer 2 at j = 3 posts 10003. It pauses at j = 0, 500 and so on
                    // up to 4500, ten times in all.
                    for (int j = 0; j < JobsEach; ++j)
                    {
                        worker.postJob(
                            [&, value = p * JobsEach + j]
                            {
                                // The sum is raised before the counter, so a full count means a
                                // complete sum.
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
        // The values 0 to 39999 add up to 40000 * 39999 / 2 = 799980000. The count alone would
        // miss one job lost and another run twice.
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
        // requestStop() only asks; the state becomes Joined through tryJoin(), which waits for the
        // thread to end.
        worker.requestStop();
        worker.tryJoin(); // would hang if the sleeping worker never saw the request
        EXPECT_EQ(worker.getState(), UThreadBase::Joined);

        WorkerThread stopped("StopWorker2");
        stopped.setWaitStep(waitStep);
        stopped.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stopped.stop(); // the owner's one-call form wakes the sleeper too
        EXPECT_EQ(stopped.getState(), UThreadBase::Joined);
        EXPECT_TRUE(stopped.isStopRequested());
    }
}

TEST(JobSemaphore, AWaitStepBelowAMillisecondStillSleeps)
{
    // Such a step rounded down to no sleep at all: an idle worker of a 10 or 500 us step polled
    // its count without pause, a core's worth of processor time.
    JobSemaphore semaphore;
    constexpr int Waits = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Waits; ++i)
        EXPECT_FALSE(semaphore.wait(i % 2 == 0 ? 10 : 500));
    // Ten waits of 10 us and ten of 500 us would add up to about 5 ms if taken literally.
    // Requiring 20 ms checks that the waits last a millisecond on average.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(Waits));
    // The signal comes before the wait and is counted, so the wait finds it and returns true.
    semaphore.signal();
    EXPECT_TRUE(semaphore.wait(10));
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
    // No start() is called here, so this job runs only if getDefault() hands out a worker that is
    // already started.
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
        // The full name has 19 characters; Linux keeps 15 and a terminating null.
        EXPECT_EQ(systemName, "DefaultWorkerTh"); // cut to what Linux keeps
    }
    WorkerThread::destroyDefault();
    WorkerThread::destroyDefault(); // nothing left to destroy

    SafeWorkerThread* second = WorkerThread::getDefault();
    // Cleared before the post, or the true left by the first worker would satisfy the wait below.
    ran = false;
    second->postJob([&] { ran = true; });
    EXPECT_TRUE(waitUntil([&] { return ran.load(); }));
    WorkerThread::destroyDefault();
}

TEST(WorkerThread, ConcurrentFirstCallsMakeOneDefaultWorker)
{
    std::vector<std::thread> callers;
    // Sized beforehand so that the threads write to separate elements and nothing reallocates; it
    // is read only after the joins.
    std::vector<SafeWorkerThread*> seen(8, nullptr);
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([&, i] { seen[i] = WorkerThread::getDefault(); });
    for (std::thread& caller : callers)
        caller.join();
    for (SafeWorkerThread* worker : seen)
        EXPECT_EQ(worker, seen[0]);
    WorkerThread::destroyDefault();
}
}
}
