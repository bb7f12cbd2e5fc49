/*
 * Checks pick_voxel_tasks against a plain reference that scans the queue anew for each task it
 * takes. Random queues go through both with the same time, period and batch size, and the batch,
 * the cancelled tasks, the remaining order and the cached values must all agree. The seed is
 * fixed, so each run repeats the same rounds.
 */
#include "logic/voxel/server/VoxelTaskPick.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace QUADRON
{
namespace
{
// Gives the same answers however often it is asked, so both picks can question the same objects
// without disturbing each other.
class FixedTask : public IVoxelTask
{
public:
    FixedTask(std::int32_t priority, bool cancelled) : m_nPriority(priority), m_bCancelled(cancelled) {}
    void run(std::uint8_t) override {}
    void apply_result() override {}
    std::int32_t current_priority() override { return m_nPriority; }
    bool was_cancelled() override { return m_bCancelled; }

private:
    std::int32_t m_nPriority;
    bool m_bCancelled;
};

// The pick as a worker makes it, word for word: one scan of the whole queue for each task taken.
void pickByRescanning(std::vector<VoxelTaskQueueItem>& queue, std::uint32_t now, std::uint32_t period,
                      std::uint32_t batchCount, std::vector<IVoxelTask*>& batch, std::vector<IVoxelTask*>& cancelled)
{
    for (std::uint32_t pick = 0; pick < batchCount && !queue.empty(); ++pick)
    {
        // If no priority is below this start, index 0 is taken: of 1200000 followed by 999999, the
        // first goes.
        std::int32_t bestPriority = 999999;
        std::size_t bestIndex = 0;
        for (std::size_t i = 0; i < queue.size();)
        {
            VoxelTaskQueueItem& item = queue[i];
            // Strictly more than the period: at 1000 with period 200, stamp 700 is due (300) and
            // 950 is not (50). The unsigned difference also holds when the clock wraps.
            if (now - item.lastPriorityUpdateTime > period)
            {
                item.cachedPriority = item.task->current_priority();
                // Looked at only when the item is due, so a cancelled task with a recent stamp can
                // still land in the batch.
                if (item.task->was_cancelled())
                {
                    cancelled.push_back(item.task);
                    item = queue.back();
                    queue.pop_back();
                    // Skips the increment, because the item moved in from the back has not been
                    // looked at yet.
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
        // The scan may have removed the last items as cancelled, leaving nothing at bestIndex.
        if (queue.empty())
            break;
        batch.push_back(queue[bestIndex].task);
        // Moving the last item into the gap changes who wins later ties: from A, B, C of equal
        // priority A goes first, then C, then B.
        queue[bestIndex] = queue.back();
        queue.pop_back();
    }
}

std::vector<IVoxelTask*> tasksOf(const std::vector<VoxelTaskQueueItem>& queue)
{
    std::vector<IVoxelTask*> tasks;
    for (const VoxelTaskQueueItem& item : queue)
        tasks.push_back(item.task);
    return tasks;
}

TEST(VoxelTaskPick, ABatchTakesWhatOneScanPerTaskWouldTake)
{
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round)
    {
        SCOPED_TRACE(round);
        const std::size_t size = random() % 40;
        const std::uint32_t batchCount = random() % 20;
        // Few distinct priorities, so that ties abound; some at or past the scan's start.
        const std::int32_t priorities[] = {0, 3, 3, 5, 320000, 99999, 999999, 1200000};
        // Due, just not due, or asked long ago.
        const std::uint32_t stamps[] = {0, 950, 1000, 700};
        std::vector<std::unique_ptr<FixedTask>> tasks;
        std::vector<VoxelTaskQueueItem> queue;
        for (std::size_t i = 0; i < size; ++i)
        {
            tasks.push_back(std::make_unique<FixedTask>(priorities[random() % 8], random() % 6 == 0));
            // The cached priority is drawn apart from the task's own, so a missed or needless
            // refresh shows in the result.
            VoxelTaskQueueItem item{tasks.back().get(), priorities[random() % 8], 0};
            item.lastPriorityUpdateTime = stamps[random() % 4];
            queue.push_back(item);
        }
        std::vector<VoxelTaskQueueItem> expectedQueue = queue;
        std::vector<IVoxelTask*> batch, cancelled, expectedBatch, expectedCancelled;
        pick_voxel_tasks(queue, 1000, 200, batchCount, batch, cancelled);
        pickByRescanning(expectedQueue, 1000, 200, batchCount, expectedBatch, expectedCancelled);
        ASSERT_EQ(batch, expectedBatch);
        ASSERT_EQ(cancelled, expectedCancelled);
        ASSERT_EQ(tasksOf(queue), tasksOf(expectedQueue));
        for (std::size_t i = 0; i < queue.size(); ++i)
        {
            ASSERT_EQ(queue[i].cachedPriority, expectedQueue[i].cachedPriority);
            ASSERT_EQ(queue[i].lastPriorityUpdateTime, expectedQueue[i].lastPriorityUpdateTime);
        }
    }
}
}
}
