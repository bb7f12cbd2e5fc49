/*
 * Runs voxel tasks on worker threads by priority and keeps the finished ones until the pool's
 * owner collects them. A task goes from submit into the queue, from there into a worker's batch,
 * and ends in the completed list whether it ran or was cancelled. The queue and the completed list
 * have a mutex each, and a semaphore wakes workers that found nothing to do. The pool owns the
 * tasks from submit until they are collected or the pool is destroyed.
 */
#include "logic/voxel/server/VoxelThreadPool.h"

#include "engine/log/Log.h"
#include "engine/thread/WorkerThread.h"
#include "logic/voxel/VoxelFatalError.h"
#include "logic/voxel/server/VoxelClock.h"

#include <algorithm>
#include <string>

namespace QUADRON
{
namespace
{
constexpr std::int32_t NormalThreadPriority = 1;
constexpr std::int64_t WorkerJobWaitMicroseconds = 500;
}

VoxelThreadPool::VoxelThreadPool() = default;

VoxelThreadPool::~VoxelThreadPool()
{
    // Has to come first: running workers use both lists, which the code below reads without a
    // lock.
    stop_workers();
    if (!m_completedTasks.empty())
        ZEPH_LOG_ERROR("There are unhandled completed tasks remaining!");
    // Ours since submit: left to nobody, they would leak with the buffers they hold.
    for (IVoxelTask* task : m_completedTasks)
        delete task;
    for (const VoxelTaskQueueItem& item : m_tasks)
        delete item.task;
}

void VoxelThreadPool::set_worker_count(std::uint32_t count)
{
    // Slots are filled from 0, so this is for a pool without running workers. Counts above
    // MAX_THREADS are cut to it.
    const std::uint32_t started = std::min(count, MAX_THREADS);
    for (std::uint32_t index = 0; index < started; ++index)
        start_worker(index);
    m_nWorkerCount = started;
}

void VoxelThreadPool::start_worker(std::uint32_t index)
{
    WorkerSlot& slot = m_workers[index];
    slot.pool = this;
    slot.index = index;
    slot.stop.store(false, std::memory_order_relaxed);
    if (!m_strName.empty())
        slot.name = m_strName + std::to_string(index).c_str();
    slot.thread = std::make_unique<ZEPH::WorkerThread>("QUADRON::Thread");
    slot.thread->setPriority(NormalThreadPriority);
    slot.thread->setWaitStep(WorkerJobWaitMicroseconds);
    slot.thread->start();
    // Posted once started: starting names the thread "QUADRON::Thread", and the job's name
    // must come after that.
    slot.thread->postJob([&slot] {
        if (!slot.name.empty())
            ZEPH::UThread::setCurrentThreadName(slot.name);
        // This job lasts as long as the worker, and it refers to the slot, so the pool must not go
        // away before stop_workers.
        slot.pool->run_worker(slot);
    });
}

void VoxelThreadPool::submit(std::unique_ptr<IVoxelTask> task)
{
    if (!task)
        raiseVoxelFatalError("A null task was submitted to a voxel thread pool");
    {
        std::lock_guard<std::mutex> guard(m_tasksMutex);
        // The update time of 0 makes the first scan ask the real priority: at clock 5000 with a
        // period of 300, 5000 - 0 is overdue.
        m_tasks.push_back({task.release(), VoxelTaskQueueItem::UNASKED_PRIORITY, 0});
    }
    m_semaphore.release();
}

void VoxelThreadPool::run_worker(WorkerSlot& slot)
{
    std::vector<IVoxelTask*> batch;
    std::vector<IVoxelTask*> cancelled;
    while (!slot.stop.load(std::memory_order_acquire))
    {
        const std::uint32_t now = VoxelClock::get().milliseconds();
        batch.clear();
        cancelled.clear();
        {
            std::lock_guard<std::mutex> guard(m_tasksMutex);
            pick_voxel_tasks(m_tasks, now, m_nPriorityUpdatePeriod, m_nBatchCount, batch, cancelled);
        }
        if (!cancelled.empty())
            append_completed(cancelled);
        if (batch.empty())
        {
            // A task submitted between the pick and this point has left a permit, so acquire
            // returns at once. Workers take permits only when they find nothing, so spare ones
            // build up and cost just an extra look at the queue.
            slot.waiting.store(true, std::memory_order_release);
            m_semaphore.acquire();
            slot.waiting.store(false, std::memory_order_release);
            continue;
        }
        for (IVoxelTask* task : batch)
        {
            // Asked again because the task may have been cancelled since its last priority update
            // or while earlier tasks of the batch ran.
            if (!task->was_cancelled())
                task->run(static_cast<std::uint8_t>(slot.index));
        }
        append_completed(batch);
    }
}

void VoxelThreadPool::append_completed(const std::vector<IVoxelTask*>& tasks)
{
    std::lock_guard<std::mutex> guard(m_completedTasksMutex);
    m_completedTasks.insert(m_completedTasks.end(), tasks.begin(), tasks.end());
}

void VoxelThreadPool::take_completed_tasks(const CompletedTaskAction& action)
{
    std::vector<IVoxelTask*> completed;
    {
        std::lock_guard<std::mutex> guard(m_completedTasksMutex);
        // Swapped out so that the action runs without the lock: workers can go on appending, and
        // what they add waits for the next call.
        completed.swap(m_completedTasks);
    }
    for (IVoxelTask* task : completed)
    {
        // The task is deleted after its turn, so the action must not keep a reference to it.
        std::unique_ptr<IVoxelTask> owned(task);
        action(*owned);
    }
}

std::size_t VoxelThreadPool::completed_task_count() const
{
    std::lock_guard<std::mutex> guard(m_completedTasksMutex);
    return m_completedTasks.size();
}

bool VoxelThreadPool::is_worker_waiting(std::uint32_t index) const
{
    return index < m_nWorkerCount && m_workers[index].waiting.load(std::memory_order_acquire);
}

bool VoxelThreadPool::is_queue_empty() const
{
    std::lock_guard<std::mutex> guard(m_tasksMutex);
    return m_tasks.empty();
}

bool VoxelThreadPool::are_all_workers_waiting() const
{
    for (std::uint32_t index = 0; index < m_nWorkerCount; ++index)
    {
        if (!m_workers[index].waiting.load(std::memory_order_acquire))
            return false;
    }
    return true;
}

void VoxelThreadPool::wait_for_all_tasks()
{
    VoxelClock& clock = VoxelClock::get();
    std::uint32_t start = clock.milliseconds();
    bool reported = false;
    // An empty queue means only that the tasks were picked; the second loop waits until they are
    // done. Without a worker a filled queue would never empty.
    while (!is_queue_empty())
    {
        clock.sleepMilliseconds(WAIT_SLEEP_MILLISECONDS);
        // The unsigned difference stays right when the clock wraps. The message is logged once,
        // and the wait goes on.
        if (!reported && clock.milliseconds() - start > SLOW_WAIT_MILLISECONDS)
        {
            ZEPH_LOG_ERROR("Waiting for all tasks to be picked is taking too long");
            reported = true;
        }
    }

    start = clock.milliseconds();
    reported = false;
    bool allWaiting = false;
    do
    {
        // A worker clears its flag before picking and sets it after appending its results, so once
        // all flags are set, the results of the picked tasks are in the completed list.
        allWaiting = are_all_workers_waiting();
        clock.sleepMilliseconds(WAIT_SLEEP_MILLISECONDS);
        if (!reported && clock.milliseconds() - start > SLOW_WAIT_MILLISECONDS)
        {
            ZEPH_LOG_ERROR("Waiting for all tasks to be completed is taking too long");
            reported = true;
        }
    } while (!allWaiting);
}

void VoxelThreadPool::stop_workers()
{
    // The flags are set before the permits are released, or a woken worker could miss its flag,
    // find no task and sleep again. One permit for each worker is enough, and tasks still queued
    // stay there.
    for (std::uint32_t index = 0; index < m_nWorkerCount; ++index)
        m_workers[index].stop.store(true, std::memory_order_release);
    m_semaphore.release(m_nWorkerCount);
    for (std::uint32_t index = 0; index < m_nWorkerCount; ++index)
    {
        WorkerSlot& slot = m_workers[index];
        slot.thread->stop();
        slot.thread.reset();
        // The slot is cleared so that set_worker_count can fill it again.
        slot.pool = nullptr;
        slot.index = 0;
        slot.stop.store(false, std::memory_order_relaxed);
        slot.waiting.store(false, std::memory_order_relaxed);
        slot.name.clear();
    }
    m_nWorkerCount = 0;
}
}
