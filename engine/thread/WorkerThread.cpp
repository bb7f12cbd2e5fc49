#include "engine/thread/WorkerThread.h"

#include "engine/log/Log.h"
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
    : WorkerThread(name, std::make_shared<WorkerJobState>())
{
}

WorkerThread::WorkerThread(const String& name, std::shared_ptr<WorkerJobState> state)
    : UThread(name, &WorkerThread::runJobs, state)
    , m_pJobState(std::move(state))
{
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
    if (m_bRunInline)
    {
        job();
        return;
    }
    if (!m_pJobState->jobs.enqueue(std::move(job)))
    {
        ZEPH_LOG_ERROR("WorkerThread %s has no memory for another job; the job is dropped", getName().c_str());
        return;
    }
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
    raiseStopFlag();
    // Wakes a worker that sleeps without limit; the slot it takes carries no job.
    m_pJobState->semaphore.signal();
}

void WorkerThread::stop()
{
    if (!assertCanStop())
        return;
    requestStop();
    tryJoin();
}

void WorkerThread::runJobs(const std::shared_ptr<WorkerJobState>& state, const StopFlag* stop)
{
    Job job;
    while (!stop->load(std::memory_order_acquire))
    {
        if (!state->semaphore.wait(state->waitStepMicroseconds.load(std::memory_order_relaxed)))
            continue;
        // A stop request's wake-up carries no job.
        if (state->jobs.dequeue(job))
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
    worker->stop();
    delete worker;
}
}
