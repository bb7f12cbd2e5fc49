#pragma once

#include "engine/memory/String.h"
#include "logic/voxel/server/IVoxelTask.h"
#include "logic/voxel/server/VoxelTaskPick.h"
#include "platform/thread/Semaphore.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ZEPH
{
class WorkerThread;
}

namespace QUADRON
{
// Runs voxel tasks on up to eight workers. The main thread submits; a worker picks up to the
// batch count at a time, lowest priority first, asking the tasks their priority again at most
// once per refresh period; a task that says it is cancelled is handed back unrun. Finished and
// cancelled tasks wait in the completed list until the main thread takes them. Idle workers
// sleep on a counting semaphore, posted once per submit.
class VoxelThreadPool
{
public:
    static constexpr std::uint32_t MAX_THREADS = 8;
    // How long a wait goes on before it logs that it takes too long (it goes on after that).
    static constexpr std::uint32_t SLOW_WAIT_MILLISECONDS = 10000;
    static constexpr std::uint32_t WAIT_SLEEP_MILLISECONDS = 2;

    using CompletedTaskAction = std::function<void(IVoxelTask&)>;

    VoxelThreadPool();
    // Stops and joins the workers, then deletes the tasks still queued or completed without
    // running or applying them (logging first when completed ones remain).
    ~VoxelThreadPool();
    VoxelThreadPool(const VoxelThreadPool&) = delete;
    VoxelThreadPool& operator=(const VoxelThreadPool&) = delete;

    // Configuration, before set_worker_count.
    void set_pool_name(const ZEPH::String& name) { m_strName = name; }
    void set_tasks_per_pick(std::uint32_t count) { m_nBatchCount = count; }
    void set_priority_refresh_period(std::uint32_t milliseconds) { m_nPriorityUpdatePeriod = milliseconds; }
    // Once, on a pool without workers: starts min(count, 8) of them.
    void set_worker_count(std::uint32_t count);
    std::uint32_t get_worker_count() const { return m_nWorkerCount; }

    // The pool owns the task until take_completed_tasks hands it back; a null task is fatal.
    void submit(std::unique_ptr<IVoxelTask> task);
    // Runs the action on every completed task in completion order, deleting each after it.
    // The list is taken under the completed lock and worked through outside it, so an action
    // may submit, wait or take again.
    void take_completed_tasks(const CompletedTaskAction& action);
    // Blocks until the queue is empty and every worker sleeps; the completed list stays.
    void wait_for_all_tasks();

    std::size_t completed_task_count() const;
    // Whether the worker of the index sleeps on the semaphore.
    bool is_worker_waiting(std::uint32_t index) const;

private:
    struct WorkerSlot
    {
        std::unique_ptr<ZEPH::WorkerThread> thread;
        VoxelThreadPool* pool = nullptr;
        std::uint32_t index = 0;
        std::atomic<bool> stop{false};
        std::atomic<bool> waiting{false};
        ZEPH::String name;
    };

    void start_worker(std::uint32_t index);
    void run_worker(WorkerSlot& slot);
    void append_completed(const std::vector<IVoxelTask*>& tasks);
    void stop_workers();
    bool is_queue_empty() const;
    bool are_all_workers_waiting() const;

    std::array<WorkerSlot, MAX_THREADS> m_workers;
    std::uint32_t m_nWorkerCount = 0;
    std::vector<VoxelTaskQueueItem> m_tasks;
    mutable std::mutex m_tasksMutex;
    Platform::Semaphore m_semaphore{0, 0xFFFFFFFFu};
    std::vector<IVoxelTask*> m_completedTasks;
    mutable std::mutex m_completedTasksMutex;
    std::uint32_t m_nBatchCount = 1;
    std::uint32_t m_nPriorityUpdatePeriod = 32;
    ZEPH::String m_strName;
};
}
