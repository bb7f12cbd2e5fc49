/*
 * Ranks, runs and hands back the block loads, saves and meshes queued for voxel volumes. A request
 * copies what it needs from the volume's record when it is built, a worker runs it unless it is
 * cancelled, and the main thread applies the result. The dependency shared with the volume links
 * both ends: its flag cancels queued work, and comparing its pointer on return discards outdated
 * results. Priority has to be asked before cancellation, since asking it sets tooFar.
 */
#include "logic/voxel/server/VoxelServerRequests.h"

#include "engine/log/Log.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/VoxelFatalError.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <shared_mutex>

namespace QUADRON
{
namespace
{
// Lower runs first: nearer the viewers and coarser first. Sets tooFar past the drop distance.
std::int32_t distancePriority(const VoxelServer::PriorityDependency& dependency, std::uint8_t lod, bool& tooFar)
{
    // Squared, like the distances compared with it, so with viewers the distance part of the
    // priority is at most 316, the whole root of 99999.
    float closest = 99999.0f;
    const std::vector<ZEPH::Vector3>& viewers = dependency.shared->viewerPositions;
    if (viewers.empty())
        closest = dependency.worldPosition.squaredLength();
    for (const ZEPH::Vector3& viewer : viewers)
        closest = std::min(closest, dependency.worldPosition.squaredDistance(viewer));
    tooFar = closest > dependency.dropDistanceSquared;
    // One lod step outweighs that distance part: a lod 1 block 300 units away gives 310300 and
    // runs before a lod 0 block 10 units away at 320010.
    return (32 - static_cast<std::int32_t>(lod)) * 10000 + static_cast<std::int32_t>(std::sqrt(closest));
}
}

VoxelServer::BlockDataRequest::BlockDataRequest(VoxelServer& server, std::uint64_t volume, const Volume& record,
                                                Type requestType, const ZEPH::Vector3i& blockPosition)
    : position(blockPosition)
    , volumeId(volume)
    , blockSize(static_cast<std::uint8_t>(record.dataBlockSize))
    , type(requestType)
    , streamingDependency(record.streamingDependency)
    , m_server(server)
{
    // A save's priority dependency keeps a null shared record, so current_priority has to return
    // for saves before distancePriority reads it.
    if (requestType == REQUEST_LOAD)
        priorityDependency = server.make_priority_dependency(record);
}

std::int32_t VoxelServer::BlockDataRequest::current_priority()
{
    if (type == REQUEST_SAVE)
        return 0;
    return distancePriority(priorityDependency, lod, tooFar);
}

bool VoxelServer::BlockDataRequest::was_cancelled()
{
    // A save still runs after its stream was retired, writing to the stream its own dependency
    // holds.
    if (type == REQUEST_SAVE)
        return false;
    // A request without a stream stops the program when it runs.
    return (streamingDependency && !streamingDependency->valid.load(std::memory_order_acquire)) || tooFar;
}

void VoxelServer::BlockDataRequest::run(std::uint8_t)
{
    if (!streamingDependency || !streamingDependency->stream)
        raiseVoxelFatalError("A voxel block request ran without a stream");
    VoxelStream& stream = *streamingDependency->stream;
    if (type == REQUEST_LOAD)
    {
        voxels = ZEPH::Ref<VoxelBuffer>(new VoxelBuffer());
        voxels->create(blockSize, blockSize, blockSize);
        // The position counts blocks of this lod, the stream takes voxels: block 3 at lod 1 with
        // size 16 starts at (3 << 1) * 16 = 96.
        stream.emerge_block(voxels, (position << lod) * blockSize, lod);
        // Most blocks lie wholly inside or outside the surface: kept as one distance, they
        // take no array, and the terrain sees at once that such a neighbourhood has no mesh.
        voxels->compress_if_uniform(VoxelBuffer::DISTANCE_CHANNEL);
    }
    else if (voxels)
    {
        // The stream stores a copy, so the buffer's lock is held only while copying and not for
        // the whole store.
        ZEPH::Ref<VoxelBuffer> copy;
        {
            std::shared_lock<ZEPH::SharedMutex> reading(voxels->get_lock());
            copy = voxels->copy_whole();
        }
        voxels.reset();
        stream.store_block(copy, position, lod);
    }
    // Stays false only for a request that was cancelled, which apply_result then reports as
    // dropped.
    hasRun = true;
}

void VoxelServer::BlockDataRequest::apply_result()
{
    Volume* volume = m_server.find_volume(volumeId);
    if (volume == nullptr)
    {
        ZEPH_LOG_DEBUG("Stream data request response came back but volume wasn't found");
        return;
    }
    // A load dropped for distance is still reported, but one whose stream was replaced is not; a
    // save to a replaced stream is written without a report.
    if (volume->streamingDependency != streamingDependency || volume->callbacks == nullptr)
        return;
    DataRequestResult result;
    result.type = type == REQUEST_LOAD ? DataRequestResult::RESULT_LOADED : DataRequestResult::RESULT_SAVED;
    if (type == REQUEST_LOAD)
        result.voxels = voxels;
    result.position = position;
    result.lod = lod;
    result.dropped = !hasRun;
    volume->callbacks->dataResults.push_back(std::move(result));
}

VoxelServer::BlockMeshRequest::BlockMeshRequest(VoxelServer& server, std::uint64_t volume, const Volume& record,
                                                const MeshRequestInput& input)
    : voxels(input.voxels)
    , position(input.position)
    , volumeId(volume)
    , lod(input.lod)
    , priorityDependency(server.make_priority_dependency(record))
    , meshingDependency(record.meshingDependency)
    , finisher(record.callbacks != nullptr ? record.callbacks->meshFinisher : nullptr)
    , m_server(server)
{
}

std::int32_t VoxelServer::BlockMeshRequest::current_priority()
{
    return distancePriority(priorityDependency, lod, tooFar);
}

bool VoxelServer::BlockMeshRequest::was_cancelled()
{
    // A request without meshers stops the program when it runs.
    return (meshingDependency && !meshingDependency->valid.load(std::memory_order_acquire)) || tooFar;
}

void VoxelServer::BlockMeshRequest::run(std::uint8_t threadIndex)
{
    if (!meshingDependency)
        raiseVoxelFatalError("A voxel mesh request ran without a mesher");
    // Each worker builds with the mesher at its own index, so meshers need no lock. With three
    // meshers, a worker of index 3 would stop here.
    if (threadIndex >= meshingDependency->meshers.size() || !meshingDependency->meshers[threadIndex])
        raiseVoxelFatalError("A voxel mesh request ran on a worker without a mesher of its own");
    if (!voxels)
        return;
    {
        // Released before the finisher runs, which works on the surfaces alone.
        std::lock_guard<ZEPH::SharedMutex> meshing(voxels->get_lock());
        meshingDependency->meshers[threadIndex]->build(surfaces, {*voxels, lod});
    }
    hasMesh = !surfaces.empty();
    if (hasMesh && finisher)
        product = finisher->finish(surfaces);
}

void VoxelServer::BlockMeshRequest::apply_result()
{
    Volume* volume = m_server.find_volume(volumeId);
    if (volume == nullptr)
    {
        ZEPH_LOG_DEBUG("Mesh request response came back but volume wasn't found");
        return;
    }
    if (volume->meshingDependency != meshingDependency || volume->callbacks == nullptr ||
        volume->callbacks->meshResultCallback == nullptr)
        return;
    MeshRequestResult result;
    result.type = hasMesh ? MeshRequestResult::RESULT_MESHED : MeshRequestResult::RESULT_DROPPED;
    // The request ends with this call: its surfaces move rather than copy.
    result.surfaces = std::move(surfaces);
    result.position = position;
    result.voxels = voxels;
    result.lod = lod;
    result.product = std::move(product);
    // Comes last because volume points into the server's table, which the callback might change.
    volume->callbacks->meshResultCallback(volume->callbacks->context, std::move(result));
}
}
