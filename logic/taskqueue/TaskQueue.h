#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/thread/SpscJobQueue.h"
#include "engine/thread/UThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The thread "TaskQueueThread": every period it runs its periodic tasks, then every job posted
// to it, then sleeps what is left of the period. Jobs come from one posting thread (the main
// thread) and run in posting order; a job may post further jobs, which run in the same pass.
class TaskQueue
{
public:
    using Job = ZEPH::SpscJobQueue::Job;
    using Task = std::function<void()>;

    static constexpr std::size_t JobCapacity = 510;
    static constexpr std::int32_t PeriodMilliseconds = 5;
    static constexpr std::int32_t DrainCheckMilliseconds = 10;

    // The clock and the sleep of the thread's passes; tests put in their own.
    struct Timing
    {
        std::function<std::int64_t()> nowMilliseconds;
        std::function<void(std::int32_t)> sleepMilliseconds;

        // The steady high-resolution clock and QUADRON::SystemProxy::Sleep.
        static Timing system();
    };

    // Starts the thread; room for reservedTasks periodic tasks.
    explicit TaskQueue(std::size_t reservedTasks = 4);
    TaskQueue(std::size_t reservedTasks, Timing timing);
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;
    // Waits until every queued job has run, then stops and joins the thread.
    virtual ~TaskQueue();

    // From the posting thread only. False, the job left with the caller, once the queue stopped
    // accepting, for an empty job, or when the queue has no memory for it.
    bool post(Job&& job);
    // Runs task on every pass from the next one on; tasks are never removed. An empty task is
    // refused (logged).
    void addPeriodicTask(Task task);
    // Waits until the queued jobs have run, then refuses further posts.
    void flushAndStop();

    const ZEPH::UThread& getThread() const { return *m_pThread; }

private:
    static void runOn(TaskQueue* queue, const ZEPH::UThreadBase::StopFlag* stop);
    void run(const ZEPH::UThreadBase::StopFlag& stop);
    // Only while the thread runs: a thread that never started would never drain the queue.
    void waitUntilDrained() const;

    ZEPH::SpscJobQueue m_jobs{JobCapacity};
    std::vector<Task, ZEPH::SA<Task>> m_periodicTasks;
    std::shared_ptr<ZEPH::UThread> m_pThread;
    std::atomic<bool> m_bAccepting{true};
    std::mutex m_periodicLock;
    std::int32_t m_nPeriod = PeriodMilliseconds;
    Timing m_timing;
};
