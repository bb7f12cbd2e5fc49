#include "engine/thread/WorkerThread.h"

#include "engine/thread/SafeWorkerThread.h"

#include <mutex>

namespace ZEPH
{
namespace
{
std::mutex g_defaultLock;
std::atomic<SafeWorkerThread*> g_pDefault{nullptr};
}

WorkerThread::WorkerThread(const String& name)
    : UThread(name)
    , m_pJobState(std::make_shared<WorkerJobState>())
    , m_pStop(std::make_shared<std::atomic<bool>>(false))
{
    setFunction([state = m_pJobState, stop = m_pStop] { runJobs(state, stop); });
}

WorkerThread::~WorkerThread()
{
    if (getState() != Running)
        return;
    requestStop();
    tryJoin();
}

void WorkerThread::postJob(Job job)
{
    m_pJobState->jobs.push(std::move(job));
    m_pJobState->semaphore.signal();
}

void WorkerThread::setWaitStep(std::int64_t microseconds)
{
    m_pJobState->waitStepMicroseconds.store(microseconds, std::memory_order_relaxed);
}

std::int64_t WorkerThread::getWaitStep() const
{
    return m_pJobState->waitStepMicroseconds.load(std::memory_order_relaxed);
}

void WorkerThread::requestStop()
{
    m_pStop->store(true, std::memory_order_release);
    // Wakes a worker that sleeps without limit; the slot it takes carries no job.
    m_pJobState->semaphore.signal();
}

void WorkerThread::runJobs(std::shared_ptr<WorkerJobState> state, std::shared_ptr<std::atomic<bool>> stop)
{
    Job job;
    while (!stop->load(std::memory_order_acquire))
    {
        if (!state->semaphore.wait(state->waitStepMicroseconds.load(std::memory_order_relaxed)))
            continue;
        if (stop->load(std::memory_order_acquire))
            break;
        if (state->jobs.pop(job))
        {
            job();
            job = nullptr;
        }
    }
}

SafeWorkerThread* WorkerThread::getDefault()
{
    if (SafeWorkerThread* worker = g_pDefault.load(std::memory_order_acquire))
        return worker;
    std::lock_guard<std::mutex> guard(g_defaultLock);
    if (SafeWorkerThread* worker = g_pDefault.load(std::memory_order_relaxed))
        return worker;
    auto* worker = new SafeWorkerThread("DefaultWorkerThread");
    worker->setWaitStep(1000);
    worker->setPriority(1);
    worker->start();
    g_pDefault.store(worker, std::memory_order_release);
    return worker;
}

void WorkerThread::destroyDefault()
{
    std::lock_guard<std::mutex> guard(g_defaultLock);
    SafeWorkerThread* worker = g_pDefault.exchange(nullptr, std::memory_order_acq_rel);
    if (worker == nullptr)
        return;
    if (worker->assertCanStop())
    {
        worker->requestStop();
        worker->tryJoin();
    }
    delete worker;
}
}
