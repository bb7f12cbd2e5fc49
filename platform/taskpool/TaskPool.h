#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform
{
// The handle of one task of a TaskPool. It only tells whether the task has returned: results
// travel by the task's own means. Asking never waits, and dropping the handle never blocks,
// whatever the task is doing. A default-made handle belongs to no task and is never ready.
class TaskFuture
{
public:
    TaskFuture() = default;

    bool valid() const { return m_pDone != nullptr; }
    // True once the task has returned (or was dropped unrun by a stopping pool).
    bool isReady() const { return m_pDone && m_pDone->load(std::memory_order_acquire); }

private:
    friend class TaskPool;
    friend class TaskDone;
    explicit TaskFuture(std::shared_ptr<std::atomic<bool>> done) : m_pDone(std::move(done)) {}

    std::shared_ptr<std::atomic<bool>> m_pDone;
};

// The finishing side of a TaskFuture whose work runs outside a pool (a transfer on the HTTP
// layer's own thread): the future turns ready when finish is called.
class TaskDone
{
public:
    TaskDone() : m_pDone(std::make_shared<std::atomic<bool>>(false)) {}

    TaskFuture future() const { return TaskFuture(m_pDone); }
    void finish() { m_pDone->store(true, std::memory_order_release); }

private:
    std::shared_ptr<std::atomic<bool>> m_pDone;
};

// Threads for work that mostly waits (network transfers). A task starts at once on an idle
// thread, or on a new one while the pool has fewer than its maximum; only beyond the maximum do
// tasks wait in order. Threads that stay idle for a while end, so a quiet process keeps none.
//
// Destroying the pool raises its stop flag, drops the tasks that have not started and joins the
// threads: long tasks should poll isStopping() and give up early.
class TaskPool
{
public:
    using Task = std::function<void()>;

    static constexpr std::size_t DefaultMaxThreads = 64;

    explicit TaskPool(std::size_t maxThreads = DefaultMaxThreads);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // The pool of the process's asynchronous requests, made on first use and stopped at exit.
    static TaskPool& shared();

    // Any thread. An empty task, or a pool that stops, gives a handle that is ready at once; with
    // no thread and none to be made, the task runs here before start returns.
    TaskFuture start(Task task);
    // Any thread. Hands the task (moved from task) to the pool's threads and answers true; false,
    // task left as it was, for an empty task, a pool that stops, or one with no thread and none to
    // be made.
    bool startOnWorker(Task& task);

    bool isStopping() const { return m_bStopping.load(std::memory_order_acquire); }
    std::size_t threadCount() const;

private:
    struct Job
    {
        Task task;
        std::shared_ptr<std::atomic<bool>> done;
    };

    struct Worker;

    // start's and startOnWorker's queueing: false, task untouched, when no thread can run it.
    bool queue(Task& task, const std::shared_ptr<std::atomic<bool>>& done);
    void workerLoop(Worker& self);
    void reapFinishedThreads();

    const std::size_t m_nMaxThreads;
    mutable std::mutex m_lock;
    std::condition_variable m_wakeUp;
    std::deque<Job> m_jobs;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::size_t m_nIdle = 0;
    std::atomic<bool> m_bStopping{false};
};
}
