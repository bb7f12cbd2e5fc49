/*
 * Runs real workers of a VoxelThreadPool on recording tasks and checks picking order,
 * cancellation, worker count and names, waiting, and destruction. A submitted task is picked and
 * run by a worker, then stays with the pool until take_completed_tasks hands it to the caller's
 * thread or the pool is destroyed. A settable clock decides when priorities are due, and gates
 * hold a worker inside a task so that a test can act meanwhile. Logs and gates are declared before
 * the pool, because tasks still write to the log when the pool deletes them.
 */
#include "logic/voxel/server/VoxelThreadPool.h"

#include "engine/log/Log.h"

#include "tests/engine/log/MessageRecorder.h"
#include "tests/logic/voxel/server/VoxelServerTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <thread>

namespace QUADRON
{
namespace
{
using Events = std::vector<std::string>;

// The events of the log that end with the suffix, in order.
Events endingWith(const CallLog& log, const std::string& suffix)
{
    Events found;
    for (const std::string& event : log.events())
        if (event.size() >= suffix.size() && event.compare(event.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(event);
    return found;
}

// The callback gets a reference, so the task remains the pool's to delete, which the cancellation
// test looks for afterwards.
void applyAll(VoxelThreadPool& pool)
{
    pool.take_completed_tasks([](IVoxelTask& task) { task.apply_result(); });
}

// The system names of the process's threads.
std::vector<std::string> threadNames()
{
    std::vector<std::string> names;
    // Linux keeps one directory here for each thread, with the thread's name in its comm file. If
    // it cannot be opened, the loop does not run and the result is empty.
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = tasks != nullptr ? readdir(tasks) : nullptr)
    {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    if (tasks != nullptr)
        closedir(tasks);
    return names;
}

TEST(VoxelThreadPool, TheLowestCachedPriorityRunsFirstAndTiesGoToTheFirstMet)
{
    // Starting at 1000 puts new tasks past the update period of 32, so the worker asks their
    // priorities at its first scan. Near 0 the queue order would decide, as the next test shows.
    TestVoxelClock clock(1000);
    CallLog log;
    VoxelThreadPool pool;
    pool.submit(std::make_unique<RecordingTask>(log, "five", 5));
    pool.submit(std::make_unique<RecordingTask>(log, "three", 3));
    pool.submit(std::make_unique<RecordingTask>(log, "other three", 3));
    // Workers start after all three tasks are queued; a worker already there could take "five"
    // before the others arrive.
    pool.set_worker_count(1);
    pool.wait_for_all_tasks();
    // The scan meets "three" at index 1 and takes it; "other three" moves into its place and wins
    // over "five" next.
    EXPECT_EQ(endingWith(log, " run on 0"), (Events{"three run on 0", "other three run on 0", "five run on 0"}));
}

TEST(VoxelThreadPool, PrioritiesAreAskedOnlyOnceTheUpdatePeriodHasPassed)
{
    struct Case
    {
        std::uint32_t clockMilliseconds;
        Events runs;
        std::size_t asked;
    };
    // Queued at time 0 with the period 32: at 32 the queue order decides, past it the priority.
    const Case cases[] = {
        {10, {"late run on 0", "early run on 0"}, 0},
        {32, {"late run on 0", "early run on 0"}, 0},
        {33, {"early run on 0", "late run on 0"}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clockMilliseconds);
        TestVoxelClock clock;
        CallLog log;
        VoxelThreadPool pool;
        pool.submit(std::make_unique<RecordingTask>(log, "late", 5));
        pool.submit(std::make_unique<RecordingTask>(log, "early", 1));
        // Moved after the submits and before there is a worker, so the first scan sees exactly
        // this age. 33 is more than 32 and due; 32 is not.
        clock.advanceMicroseconds(std::uint64_t(c.clockMilliseconds) * 1000);
        pool.set_worker_count(1);
        pool.wait_for_all_tasks();
        EXPECT_EQ(endingWith(log, " run on 0"), c.runs);
        // Two questions for two tasks: once asked, a priority is stamped with the current time,
        // and as the clock stands still it is not due again for the second pick.
        EXPECT_EQ(endingWith(log, " asked").size(), c.asked);
    }
}

TEST(VoxelThreadPool, ACancelledTaskIsHandedBackUnrunAndAppliedOnTheMainThread)
{
    // The first call fixes the id that apply_result compares with, so it has to be made on this
    // thread.
    RecordingTask::mainThread();
    // Cancellation is noticed only when a task's priority is due, so the clock has to be past the
    // update period here too.
    TestVoxelClock clock(1000);
    CallLog log;
    Gate gate;
    VoxelThreadPool pool;
    pool.set_worker_count(1);
    pool.submit(std::make_unique<RecordingTask>(log, "blocker", 0, &gate));
    // The one worker is now held inside "blocker", so the next task stays queued and can be
    // cancelled before it is picked.
    gate.waitForArrivals(1);
    auto cancelled = std::make_unique<RecordingTask>(log, "cancelled", 0);
    // The pool takes over ownership below. This pointer is good until applyAll, after which the
    // task is deleted.
    RecordingTask* watched = cancelled.get();
    pool.submit(std::move(cancelled));
    watched->cancelled = true;
    gate.open();
    pool.wait_for_all_tasks();
    applyAll(pool);
    EXPECT_EQ(log.count("cancelled run on 0"), 0u);
    // A task applied on another thread logs a different ending and would be missing from this
    // list.
    EXPECT_EQ(endingWith(log, " applied"), (Events{"blocker applied", "cancelled applied"}));
    EXPECT_EQ(endingWith(log, " deleted"), (Events{"blocker deleted", "cancelled deleted"}));
    EXPECT_EQ(pool.completed_task_count(), 0u);
}

TEST(VoxelThreadPool, WorkersAreAtMostEightAndNamedForThePool)
{
    struct Case
    {
        const char* poolName;
        std::uint32_t asked;
        std::uint32_t started;
        // Listed in sorted order for the comparison below. "Voxel streaming" already fills the 15
        // bytes, so a worker index behind it would not show.
        std::vector<std::string> names;
    };
    // The system keeps 15 bytes of a thread's name.
    const Case cases[] = {
        {"Voxel pool", 12, 8,
         {"Voxel pool0", "Voxel pool1", "Voxel pool2", "Voxel pool3", "Voxel pool4", "Voxel pool5", "Voxel pool6",
          "Voxel pool7"}},
        {"Voxel streaming", 1, 1, {"Voxel streaming"}},
        {"", 2, 2, {"QUADRON::Thread", "QUADRON::Thread"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.poolName);
        // The process has threads of its own, the main one at least. Their names are taken out of
        // the later list, which leaves those of the pool.
        const std::vector<std::string> before = threadNames();
        VoxelThreadPool pool;
        pool.set_pool_name(c.poolName);
        pool.set_worker_count(c.asked);
        EXPECT_EQ(pool.get_worker_count(), c.started);
        pool.wait_for_all_tasks();
        std::vector<std::string> added = threadNames();
        for (const std::string& name : before)
        {
            const auto found = std::find(added.begin(), added.end(), name);
            if (found != added.end())
                added.erase(found);
        }
        std::sort(added.begin(), added.end());
        EXPECT_EQ(added, c.names);
    }
}

TEST(VoxelThreadPool, WaitingOnAnIdlePoolSleepsOnce)
{
    TestVoxelClock clock;
    VoxelThreadPool withoutWorkers;
    withoutWorkers.wait_for_all_tasks();
    EXPECT_EQ(clock.sleeps(), 1u);

    VoxelThreadPool idle;
    idle.set_worker_count(3);
    idle.wait_for_all_tasks();
    // The first wait may sleep more than once while the new workers settle, so its count is just
    // the baseline; only the second wait is held to exactly one sleep.
    const std::uint32_t settled = clock.sleeps();
    idle.wait_for_all_tasks();
    EXPECT_EQ(clock.sleeps(), settled + 1);
}

TEST(VoxelThreadPool, EachPhaseOfALongWaitIsReportedOnce)
{
    const std::string Picked = "Waiting for all tasks to be picked is taking too long";
    const std::string Completed = "Waiting for all tasks to be completed is taking too long";
    TestVoxelClock clock(1000);
    // Each sleep inside the wait moves the clock by two seconds, so the wait soon counts as long
    // without taking that time for real.
    clock.advanceAtEachSleep(2000);
    CallLog log;
    Gate first;
    Gate second;
    ZEPH::MessageRecorder recorder;
    const auto logged = [&](const std::string& text) {
        std::size_t count = 0;
        for (const Platform::LogMessage& message : recorder.messages())
            count += message.text == text;
        return count;
    };
    VoxelThreadPool pool;
    pool.set_worker_count(1);
    pool.submit(std::make_unique<RecordingTask>(log, "first", 0, &first));
    // With the only worker held in "first", "second" cannot be picked, which keeps the first phase
    // of the wait going.
    first.waitForArrivals(1);
    pool.submit(std::make_unique<RecordingTask>(log, "second", 0, &second));
    // The second task is picked once the first has ended, and ends once that wait is reported.
    std::thread opener([&] {
        // Done on a thread of its own, because wait_for_all_tasks blocks the test's thread until
        // both gates are open.
        while (logged(Picked) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Lets the worker finish "first" and pick "second", whose gate then keeps the completion
        // phase going until that is reported as well.
        first.open();
        while (logged(Completed) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        second.open();
    });
    pool.wait_for_all_tasks();
    opener.join();
    EXPECT_EQ(logged(Picked), 1u);
    EXPECT_EQ(logged(Completed), 1u);
    EXPECT_EQ(log.count("second run on 0"), 1u);
    // Empties the list of completed tasks without applying them; a pool destroyed with some left
    // logs an error.
    pool.take_completed_tasks([](IVoxelTask&) {});
}

TEST(VoxelThreadPool, IdleWorkersSleepOnTheSemaphore)
{
    TestVoxelClock clock(1000);
    CallLog log;
    VoxelThreadPool pool;
    pool.set_worker_count(3);
    pool.submit(std::make_unique<RecordingTask>(log, "one", 0));
    pool.wait_for_all_tasks();
    for (std::uint32_t worker = 0; worker < 3; ++worker)
        EXPECT_TRUE(pool.is_worker_waiting(worker)) << worker;
    // A worker reads the clock once a pass: a polling one would read it on and on.
    const std::uint64_t reads = clock.reads();
    // Real time, as the test clock stands still: a worker that polled would get its chance to read
    // the clock here.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(clock.reads(), reads);
}

TEST(VoxelThreadPool, ADestroyedPoolDeletesWhatItStillOwnsUnrunAndUnapplied)
{
    TestVoxelClock clock(1000);
    const char* const Line = "There are unhandled completed tasks remaining!";

    {
        SCOPED_TRACE("completed");
        CallLog log;
        ZEPH::MessageRecorder recorder;
        {
            VoxelThreadPool pool;
            pool.set_worker_count(2);
            pool.submit(std::make_unique<RecordingTask>(log, "a", 0));
            pool.submit(std::make_unique<RecordingTask>(log, "b", 0));
            pool.wait_for_all_tasks();
        }
        // The pool's scope has ended, while the log and the recorder live on to show what its
        // destruction did.
        EXPECT_EQ(log.count("a deleted") + log.count("b deleted"), 2u);
        EXPECT_TRUE(endingWith(log, " applied").empty());
        const auto messages = recorder.messages();
        // One message for the pool, not one for each of the two tasks left.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, Line);
        EXPECT_EQ(messages[0].level, ZEPH::LogLevels::Error);
    }
    {
        SCOPED_TRACE("queued");
        CallLog log;
        ZEPH::MessageRecorder recorder;
        {
            VoxelThreadPool pool;
            // Without workers the task cannot leave the queue, so it is deleted without having run
            // and no completed task is reported.
            pool.submit(std::make_unique<RecordingTask>(log, "queued", 0));
        }
        EXPECT_EQ(log.events(), (Events{"queued deleted"}));
        EXPECT_TRUE(recorder.messages().empty());
    }
    {
        SCOPED_TRACE("running");
        CallLog log;
        Gate gate;
        ZEPH::MessageRecorder recorder;
        // Held by pointer so that the pool can be destroyed at a chosen point, between starting
        // the opener and joining it.
        auto pool = std::make_unique<VoxelThreadPool>();
        pool->set_worker_count(1);
        pool->submit(std::make_unique<RecordingTask>(log, "running", 0, &gate));
        gate.waitForArrivals(1);
        pool->submit(std::make_unique<RecordingTask>(log, "waiting", 0));
        // Destruction waits for the running task, so another thread has to open the gate. The
        // pause gives the destruction time to begin first.
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            gate.open();
        });
        // The running task ends first; the one behind it never starts.
        pool.reset();
        opener.join();
        EXPECT_EQ(log.count("running deleted"), 1u);
        EXPECT_EQ(log.count("waiting deleted"), 1u);
        EXPECT_EQ(log.count("waiting run on 0"), 0u);
        // "running" completed without being handed out, which gives the one report; "waiting" goes
        // straight from the queue and adds none.
        EXPECT_EQ(recorder.messages().size(), 1u);
    }
}
}
}
