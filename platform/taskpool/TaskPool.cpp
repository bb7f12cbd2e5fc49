#include "platform/taskpool/TaskPool.h"

#include "platform/thread/Thread.h"

#include <chrono>
#include <utility>

namespace Platform
{
namespace
{
// Long enough that a burst of requests reuses its threads, short enough that none linger.
constexpr auto kTaskPoolIdleLifetime = std::chrono::seconds(10);
}

struct TaskPool::Worker
{
    Thread thread;
    bool bFinished = false; // guarded by the pool's lock
};

TaskPool::TaskPool(std::size_t maxThreads) : m_nMaxThreads(maxThreads == 0 ? 1 : maxThreads) {}

TaskPool::~TaskPool()
{
    std::deque<Job> unstarted;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStopping.store(true, std::memory_order_release);
        unstarted.swap(m_jobs);
    }
    m_wakeUp.notify_all();
    for (Job& job : unstarted)
        job.done->store(true, std::memory_order_release);
    unstarted.clear();
    for (std::unique_ptr<Worker>& worker : m_workers)
        worker->thread.join();
}

TaskPool& TaskPool::shared()
{
    static TaskPool pool;
    return pool;
}

TaskFuture TaskPool::start(Task task)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    if (task && queue(task, done))
        return TaskFuture(std::move(done));
    // No thread can run it: it runs here, unless the pool stops, which drops it.
    if (task && !isStopping())
        task();
    done->store(true, std::memory_order_release);
    return TaskFuture(std::move(done));
}

bool TaskPool::startOnWorker(Task& task) { return task && queue(task, std::make_shared<std::atomic<bool>>(false)); }

bool TaskPool::queue(Task& task, const std::shared_ptr<std::atomic<bool>>& done)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (isStopping())
        return false;
    reapFinishedThreads();
    if (m_nIdle <= m_jobs.size() && m_workers.size() < m_nMaxThreads)
    {
        auto worker = std::make_unique<Worker>();
        Worker* self = worker.get();
        if (worker->thread.start("TaskPool", [this, self] { workerLoop(*self); }))
            m_workers.push_back(std::move(worker));
        else if (m_workers.empty())
            return false;
        // Else the task waits for a thread that exists.
    }
    m_jobs.push_back(Job{std::move(task), done});
    guard.unlock();
    m_wakeUp.notify_one();
    return true;
}

std::size_t TaskPool::threadCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::size_t running = 0;
    for (const std::unique_ptr<Worker>& worker : m_workers)
        running += worker->bFinished ? 0 : 1;
    return running;
}

void TaskPool::workerLoop(Worker& self)
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;)
    {
        ++m_nIdle;
        const bool woken = m_wakeUp.wait_for(guard, kTaskPoolIdleLifetime,
                                             [this] { return isStopping() || !m_jobs.empty(); });
        --m_nIdle;
        if (!woken || isStopping())
        {
            // Marked under the lock it leaves by, so no task is queued for a thread on its way out.
            self.bFinished = true;
            return;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        guard.unlock();
        job.task();
        job.task = nullptr; // the captures go before the handle turns ready
        job.done->store(true, std::memory_order_release);
        guard.lock();
    }
}

void TaskPool::reapFinishedThreads()
{
    for (std::size_t i = 0; i < m_workers.size();)
    {
        if (!m_workers[i]->bFinished)
        {
            ++i;
            continue;
        }
        // It has left its loop and only returns now: the join is immediate.
        m_workers[i]->thread.join();
        m_workers[i] = std::move(m_workers.back());
        m_workers.pop_back();
    }
}
}
