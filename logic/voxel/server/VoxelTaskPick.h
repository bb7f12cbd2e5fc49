#pragma once

#include "logic/voxel/server/IVoxelTask.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// A queued task of a voxel thread pool with the priority it last gave and when it gave it.
struct VoxelTaskQueueItem
{
    // A queued task's priority until it is first asked.
    static constexpr std::int32_t UNASKED_PRIORITY = 99999;

    IVoxelTask* task = nullptr;
    std::int32_t cachedPriority = UNASKED_PRIORITY;
    std::uint32_t lastPriorityUpdateTime = 0;
};

// One pick of a worker, under the queue lock, at time now: up to batchCount tasks move from the
// unordered queue to the batch, each time the one of the lowest cached priority (ties to the
// first met; the first item when every priority is 999999 or more), a removal moving the last
// item into the hole. Items whose update falls due (more than period milliseconds since the
// last) are asked their priority and then whether they are cancelled; cancelled ones move to
// cancelled in the order found. A null task is fatal.
void pick_voxel_tasks(std::vector<VoxelTaskQueueItem>& queue, std::uint32_t now, std::uint32_t period,
                      std::uint32_t batchCount, std::vector<IVoxelTask*>& batch, std::vector<IVoxelTask*>& cancelled);
}
