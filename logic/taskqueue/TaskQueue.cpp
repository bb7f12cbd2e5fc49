#include "logic/taskqueue/TaskQueue.h"

#include "engine/log/Log.h"
#include "logic/taskqueue/SystemProxy.h"
#include "platform/thread/Thread.h"

#include <chrono>

TaskQueue::Timing TaskQueue::Timing::system()
{
    return {[]
            {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
            },
            &QUADRON::SystemProxy::Sleep};
}

TaskQueue::TaskQueue(std::size_t reservedTasks)
    : TaskQueue(reservedTasks, Timing::system())
{
}

TaskQueue::TaskQueue(std::size_t reservedTasks, Timing timing)
    : m_timing(std::move(timing))
{
    m_periodicTasks.reserve(reservedTasks);
    m_pThread = std::make_shared<ZEPH::UThread>("TaskQueueThread", &TaskQueue::runOn, this);
    m_pThread->setPriority(1);
    m_pThread->start();
}

TaskQueue::~TaskQueue()
{
    waitUntilDrained();
    m_bAccepting.store(false, std::memory_order_release);
    if (m_pThread->getState() == ZEPH::UThreadBase::Running)
        m_pThread->stop();
    m_pThread.reset();
}

bool TaskQueue::post(Job&& job)
{
    if (!m_bAccepting.load(std::memory_order_acquire))
        return false;
    if (!job)
    {
        // It would end the task thread with std::bad_function_call.
        ZEPH_LOG_ERROR("TaskQueue refused an empty job");
        return false;
    }
    return m_jobs.enqueue(std::move(job));
}

void TaskQueue::addPeriodicTask(Task task)
{
    if (!task)
    {
        ZEPH_LOG_ERROR("TaskQueue refused an empty periodic task");
        return;
    }
    std::lock_guard<std::mutex> guard(m_periodicLock);
    m_periodicTasks.push_back(std::move(task));
}

void TaskQueue::flushAndStop()
{
    waitUntilDrained();
    m_bAccepting.store(false, std::memory_order_release);
}

void TaskQueue::waitUntilDrained() const
{
    while (m_jobs.size() != 0 && m_pThread->getState() == ZEPH::UThreadBase::Running)
        Platform::Thread::sleepMilliseconds(DrainCheckMilliseconds);
}

void TaskQueue::runOn(TaskQueue* queue, const ZEPH::UThreadBase::StopFlag* stop)
{
    queue->run(*stop);
}

void TaskQueue::run(const ZEPH::UThreadBase::StopFlag& stop)
{
    Job job;
    while (!stop.load(std::memory_order_acquire))
    {
        const std::int64_t start = m_timing.nowMilliseconds();
        {
            std::lock_guard<std::mutex> guard(m_periodicLock);
            for (const Task& task : m_periodicTasks)
                task();
        }
        // Jobs that these jobs post are taken in the same pass.
        while (m_jobs.dequeue(job))
        {
            job();
            job = nullptr;
        }
        const std::int64_t remaining = m_nPeriod + start - m_timing.nowMilliseconds();
        if (remaining >= 1)
            m_timing.sleepMilliseconds(static_cast<std::int32_t>(remaining));
    }
}
