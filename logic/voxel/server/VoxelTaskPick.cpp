#include "logic/voxel/server/VoxelTaskPick.h"

#include "logic/voxel/VoxelFatalError.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
// Above every priority a task gives: a scan's starting best.
constexpr std::int32_t NoBestPriority = 999999;
constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

// The first pick of a batch: the one scan that asks the due priorities. The index of the best.
std::size_t scanAndRefresh(std::vector<VoxelTaskQueueItem>& queue, std::uint32_t now, std::uint32_t period,
                           std::vector<IVoxelTask*>& cancelled)
{
    std::int32_t bestPriority = NoBestPriority;
    std::size_t bestIndex = 0;
    for (std::size_t i = 0; i < queue.size();)
    {
        VoxelTaskQueueItem& item = queue[i];
        if (item.task == nullptr)
            raiseVoxelFatalError("A null task was met in a voxel thread pool's queue");
        if (now - item.lastPriorityUpdateTime > period)
        {
            item.cachedPriority = item.task->current_priority();
            if (item.task->was_cancelled())
            {
                cancelled.push_back(item.task);
                item = queue.back();
                queue.pop_back();
                continue;
            }
            item.lastPriorityUpdateTime = now;
        }
        if (item.cachedPriority < bestPriority)
        {
            bestPriority = item.cachedPriority;
            bestIndex = i;
        }
        ++i;
    }
    return bestIndex;
}

void takeItem(std::vector<VoxelTaskQueueItem>& queue, std::size_t index, std::vector<IVoxelTask*>& batch)
{
    batch.push_back(queue[index].task);
    queue[index] = queue.back();
    queue.pop_back();
}

// An item that a later pick of the batch may take, where it lies now.
struct Candidate
{
    std::int32_t priority;
    std::size_t index;
};

bool ranksBefore(const Candidate& a, const Candidate& b)
{
    return a.priority != b.priority ? a.priority < b.priority : a.index < b.index;
}

// The later picks of a batch. No update falls due within one batch (its time stands still), so
// a pick is the first lowest item of the queue as it is then. Only these can be taken: the
// `picks` lowest below NoBestPriority, the last `picks` items (the ones removals move to the
// holes) and the first item (taken when no priority is below NoBestPriority). Those few are
// followed through the removals instead of rescanning the queue for each.
void pickWithoutRefresh(std::vector<VoxelTaskQueueItem>& queue, std::uint32_t picks, std::vector<IVoxelTask*>& batch)
{
    std::vector<Candidate> candidates;
    candidates.reserve(3 * picks + 1);
    for (std::size_t i = 0; i < queue.size(); ++i)
    {
        const Candidate item{queue[i].cachedPriority, i};
        if (item.priority >= NoBestPriority)
            continue;
        if (candidates.size() == picks && !ranksBefore(item, candidates.back()))
            continue;
        if (candidates.size() == picks)
            candidates.pop_back();
        candidates.insert(std::upper_bound(candidates.begin(), candidates.end(), item, ranksBefore), item);
    }
    const std::size_t movable = std::min<std::size_t>(picks, queue.size());
    for (std::size_t i = queue.size() - movable; i < queue.size(); ++i)
        candidates.push_back({queue[i].cachedPriority, i});
    candidates.push_back({queue[0].cachedPriority, 0});
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.index < b.index; });
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const Candidate& a, const Candidate& b) { return a.index == b.index; }),
                     candidates.end());

    for (std::uint32_t pick = 0; pick < picks && !queue.empty(); ++pick)
    {
        std::size_t best = NotFound;
        std::size_t first = NotFound;
        for (std::size_t c = 0; c < candidates.size(); ++c)
        {
            const Candidate& candidate = candidates[c];
            if (candidate.index == 0)
                first = c;
            if (candidate.priority < NoBestPriority && (best == NotFound || ranksBefore(candidate, candidates[best])))
                best = c;
        }
        const std::size_t taken = best != NotFound ? best : first;
        const std::size_t hole = candidates[taken].index;
        const std::size_t last = queue.size() - 1;
        candidates[taken] = candidates.back();
        candidates.pop_back();
        for (Candidate& candidate : candidates)
        {
            if (candidate.index == last)
                candidate.index = hole;
        }
        takeItem(queue, hole, batch);
    }
}
}

void pick_voxel_tasks(std::vector<VoxelTaskQueueItem>& queue, std::uint32_t now, std::uint32_t period,
                      std::uint32_t batchCount, std::vector<IVoxelTask*>& batch, std::vector<IVoxelTask*>& cancelled)
{
    if (batchCount == 0 || queue.empty())
        return;
    const std::size_t best = scanAndRefresh(queue, now, period, cancelled);
    if (queue.empty())
        return;
    takeItem(queue, best, batch);
    if (batchCount > 1 && !queue.empty())
        pickWithoutRefresh(queue, batchCount - 1, batch);
}
}
