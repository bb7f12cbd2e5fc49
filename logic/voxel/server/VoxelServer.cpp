/*
 * Keeps a table of voxel volumes and turns their load, save and mesh orders into requests for two
 * worker pools. Workers run the requests; process() then applies the finished ones on its caller's
 * thread, spends a limited time on spread tasks and renews the record that request priorities
 * share. Streams and meshers reach requests through shared dependency records, which are replaced
 * rather than edited, so a queued request never sees one change halfway.
 */
#include "logic/voxel/server/VoxelServer.h"

#include "engine/log/Log.h"
#include "logic/voxel/VoxelFatalError.h"
#include "logic/voxel/server/VoxelClock.h"
#include "logic/voxel/server/VoxelServerRequests.h"

namespace QUADRON
{
VoxelServer::VoxelServer(bool enabled)
    : m_bEnabled(enabled)
{
    ZEPH_LOG_DEBUG("[VoxelServer] VoxelServer created! isEnableVoxelTerrain? %d", enabled ? 1 : 0);
    // Configured before the workers start, so that no worker reads a setting being written.
    m_streamingPool.set_pool_name("Voxel streaming");
    m_streamingPool.set_priority_refresh_period(STREAMING_REFRESH_MILLISECONDS);
    m_streamingPool.set_tasks_per_pick(STREAMING_TASKS_PER_PICK);
    m_streamingPool.set_worker_count(STREAMING_WORKERS);
    m_generalPool.set_pool_name("Voxel general");
    m_generalPool.set_priority_refresh_period(GENERAL_REFRESH_MILLISECONDS);
    m_generalPool.set_tasks_per_pick(GENERAL_TASKS_PER_PICK);
    m_generalPool.set_worker_count(GENERAL_WORKERS);
    // process() and make_priority_dependency() dereference this record without a null check, so it
    // has to exist before either is called.
    m_pPriorityShared = std::make_shared<PriorityDependencyShared>();
}

// Spread tasks still waiting are run here without a budget, including those that a running task
// adds.
VoxelServer::~VoxelServer()
{
    ZEPH_LOG_DEBUG("VoxelServer::~VoxelServer()");
    drain_all_tasks();
    while (!m_timeSpreadTasks.empty())
    {
        std::unique_ptr<IVoxelTimeSpreadTask> task = std::move(m_timeSpreadTasks.front());
        m_timeSpreadTasks.pop_front();
        task->run();
    }
    // The members go in reverse order: the general pool, then the streaming pool, each joining
    // its workers, then the priority record and the tables.
}

void VoxelServer::process()
{
    // Cancelled tasks are handed back as well, so apply_result() is also called on tasks that
    // never ran.
    const auto applyAndDelete = [](IVoxelTask& task) { task.apply_result(); };
    m_streamingPool.take_completed_tasks(applyAndDelete);
    m_generalPool.take_completed_tasks(applyAndDelete);
    // Runs after both pools' results, so a spread task queued by an apply_result() can already
    // start in this step.
    run_time_spread_tasks();
    renew_priority_record();
}

void VoxelServer::run_time_spread_tasks()
{
    if (m_timeSpreadTasks.empty())
        return;
    VoxelClock& clock = VoxelClock::get();
    const std::uint32_t start = clock.microseconds();
    // The budget is tested only after a task, so at least one runs each step and a long queue
    // always moves on. The unsigned difference survives the 32-bit wrap: from a start of
    // 4294967290 to a reading of 10 it gives 16.
    do
    {
        std::unique_ptr<IVoxelTimeSpreadTask> task = std::move(m_timeSpreadTasks.front());
        // Taken off the queue before it runs, so the task may queue others without disturbing the
        // entry being worked on.
        m_timeSpreadTasks.pop_front();
        task->run();
    } while (!m_timeSpreadTasks.empty() && clock.microseconds() - start < TIME_SPREAD_BUDGET_MICROSECONDS);
}

void VoxelServer::renew_priority_record()
{
    // Requests keep the record they were made with; only the count of viewers is published.
    if (m_pPriorityShared->viewerPositions.size() != m_viewers.size())
    {
        // A new record is made instead of resizing the old one, whose vector a worker may be
        // reading through a queued request.
        m_pPriorityShared = std::make_shared<PriorityDependencyShared>();
        m_pPriorityShared->viewerPositions.resize(m_viewers.size());
    }
    m_pPriorityShared->highestViewDistance.store(0.0f, std::memory_order_release);
}

void VoxelServer::queue_spread_task(std::unique_ptr<IVoxelTimeSpreadTask> task)
{
    if (!task)
        raiseVoxelFatalError("A null time-spread task was queued on the voxel server");
    m_timeSpreadTasks.push_back(std::move(task));
}

void VoxelServer::drain_all_tasks()
{
    m_streamingPool.wait_for_all_tasks();
    // The empty callback takes the finished streaming requests without calling apply_result(), so
    // their results are not delivered.
    m_streamingPool.take_completed_tasks([](IVoxelTask&) {});
}

std::uint64_t VoxelServer::register_volume(std::uint64_t volumeId, VolumeResultHandlers* callbacks, std::int32_t kind)
{
    if (callbacks == nullptr)
        raiseVoxelFatalError("A voxel volume was registered without result handlers");
    Volume volume;
    volume.kind = kind;
    volume.callbacks = callbacks;
    // An entry already under this id is replaced whole, stream and meshers included, so register
    // first and assign those afterwards. Only the pointer to the handlers is stored; the caller
    // keeps them alive.
    m_volumes[volumeId] = std::move(volume);
    return volumeId;
}

VoxelServer::Volume* VoxelServer::find_volume(std::uint64_t volumeId)
{
    const auto found = m_volumes.find(volumeId);
    return found != m_volumes.end() ? &found->second : nullptr;
}

VoxelServer::Volume& VoxelServer::find_or_create_volume(std::uint64_t volumeId)
{
    // An unknown id gets a default entry, so assigning a stream or a mesher can create a volume
    // that was not registered.
    return m_volumes[volumeId];
}

void VoxelServer::assign_volume_stream(std::uint64_t volumeId, const ZEPH::Ref<VoxelStream>& stream)
{
    Volume& volume = find_or_create_volume(volumeId);
    volume.stream = stream;
    // The flag tells holders of the old record that its stream has been replaced; the new record
    // starts with a flag of its own.
    if (volume.streamingDependency)
        volume.streamingDependency->valid.store(false, std::memory_order_release);
    volume.streamingDependency = std::make_shared<StreamingDependency>();
    volume.streamingDependency->stream = stream;
}

void VoxelServer::assign_volume_mesher(std::uint64_t volumeId, const ZEPH::Ref<VoxelMesher>& mesher)
{
    Volume& volume = find_or_create_volume(volumeId);
    volume.meshers[0] = mesher;
    // Slot 0 holds the given mesher and the others hold clones, because a mesher such as
    // VoxelMesherSurfaceNets builds in its own member arrays and two workers sharing one would
    // overwrite each other. A null mesher empties every slot.
    for (std::size_t clone = 1; clone < volume.meshers.size(); ++clone)
        volume.meshers[clone] = mesher ? mesher->clone_mesher() : ZEPH::Ref<VoxelMesher>();
    // The meshers before keep running their queued requests; those results are dropped.
    volume.meshingDependency = std::make_shared<MeshingDependency>();
    volume.meshingDependency->meshers = volume.meshers;
}

void VoxelServer::unregister_volume(std::uint64_t volumeId)
{
    Volume* volume = find_volume(volumeId);
    if (volume == nullptr)
        return;
    // Both flags are cleared before the erase, while the records can still be reached through the
    // volume.
    if (volume->streamingDependency)
        volume->streamingDependency->valid.store(false, std::memory_order_release);
    if (volume->meshingDependency)
        volume->meshingDependency->valid.store(false, std::memory_order_release);
    m_volumes.erase(volumeId);
    // Removing the last volume blocks the caller until the streaming pool has finished.
    if (m_volumes.empty())
        drain_all_tasks();
}

VoxelServer::PriorityDependency VoxelServer::make_priority_dependency(const Volume& volume) const
{
    PriorityDependency dependency;
    dependency.shared = m_pPriorityShared;
    const float highest = m_pPriorityShared->highestViewDistance.load(std::memory_order_acquire);
    // The distance is fixed when the request is made; kinds other than 0 get 0.
    dependency.dropDistanceSquared = volume.kind == 0 ? highest * highest : 0.0f;
    return dependency;
}

void VoxelServer::queue_block_load(std::uint64_t volumeId, const ZEPH::Vector3i& blockPosition)
{
    // An unknown id queues nothing and reports nothing.
    if (const Volume* volume = find_volume(volumeId))
        m_streamingPool.submit(std::make_unique<BlockDataRequest>(*this, volumeId, *volume,
                                                                  BlockDataRequest::REQUEST_LOAD, blockPosition));
}

void VoxelServer::queue_block_save(std::uint64_t volumeId, const ZEPH::Ref<VoxelBuffer>& voxels,
                                   const ZEPH::Vector3i& blockPosition)
{
    if (const Volume* volume = find_volume(volumeId))
    {
        auto request = std::make_unique<BlockDataRequest>(*this, volumeId, *volume, BlockDataRequest::REQUEST_SAVE,
                                                          blockPosition);
        // Set before submit(), since a worker may start the request as soon as the pool has it.
        request->voxels = voxels;
        m_streamingPool.submit(std::move(request));
    }
}

void VoxelServer::queue_block_mesh(std::uint64_t volumeId, const MeshRequestInput& input)
{
    if (const Volume* volume = find_volume(volumeId))
        m_generalPool.submit(std::make_unique<BlockMeshRequest>(*this, volumeId, *volume, input));
}
}
