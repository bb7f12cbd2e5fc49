// The terrain's loader thread "TerrainMission": the first pass once per terrain, then a check
// of the view every 30 ms, choosing new levels and rebuilding every batch when it has moved.
#include "engine/log/Log.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"
#include "engine/terrain/TerrainBatchNode.h"
#include "engine/thread/UThread.h"

#include <chrono>
#include <deque>
#include <thread>

namespace ZEPH
{
namespace
{
constexpr std::chrono::milliseconds kCheckPeriod{30};
}

void Terrain::startLoaderThread()
{
    stopLoaderThread();
    m_pLoaderThread = std::make_unique<UThread>(
        "TerrainMission", [](Terrain* terrain, const std::atomic<bool>* stop) { loaderBody(terrain, *stop); }, this);
    // A failed start leaves the pointer null, which isLoaderThreadRunning reports as not running.
    if (!m_pLoaderThread->start())
        m_pLoaderThread.reset();
}

void Terrain::stopLoaderThread()
{
    if (m_pLoaderThread == nullptr)
        return;
    if (m_pLoaderThread->getState() == UThreadBase::Running)
        m_pLoaderThread->stop();
    m_pLoaderThread.reset();
}

bool Terrain::isLoaderThreadRunning() const
{
    return m_pLoaderThread != nullptr && m_pLoaderThread->getState() == UThreadBase::Running;
}

void Terrain::loaderBody(Terrain* terrain, const std::atomic<bool>& stop)
{
    // A thread started again later skips this pass and goes straight to checking the view.
    if (!terrain->m_bFirstPassDone)
        terrain->runFirstPass();
    // The flag is read once a round, so a stop can wait for a whole check and the sleep after it.
    while (!stop.load(std::memory_order_acquire))
    {
        const Vector3 view = terrain->m_viewSource ? terrain->m_viewSource() : Vector3(0.0f, 0.0f, 0.0f);
        terrain->checkView(view);
        std::this_thread::sleep_until(std::chrono::high_resolution_clock::now() + kCheckPeriod);
    }
}

void Terrain::runFirstPass()
{
    // Must come first: it builds the trees and marks the holes that the bounds and levels below
    // work on.
    readNodeFile();
    for (TerrainBatch* batch : m_batches)
    {
        batch->getRoot()->computeBounds();
        batch->getRoot()->setFirstLevels();
        batch->copyRootBox();
    }
    mergeAndRebuild();
    // The first levels come from roughness alone, so the next checkView must choose by distance
    // even if the view has not moved.
    m_bUpdatePending = true;
    m_bFirstPassDone = true;
}

bool Terrain::checkView(const Vector3& view)
{
    if (!m_bFirstPassDone)
        return false;
    const Vector3 moved = view - m_lastViewPosition;
    const float squared = moved.x * moved.x + moved.y * moved.y + moved.z * moved.z;
    if (!m_bUpdatePending && !(squared > m_fMoveThresholdSquared))
        return false;
    // Stored only when an update runs, so slow drift adds up across checks until it passes the
    // threshold.
    m_lastViewPosition = view;
    m_bUpdatePending = false;
    for (TerrainBatch* batch : m_batches)
    {
        batch->getRoot()->selectLevels(view);
        batch->copyRootBox();
    }
    mergeAndRebuild();
    return true;
}

void Terrain::mergeAndRebuild()
{
    // Limits come before merging, which joins equal children; every tree is merged before any
    // batch rebuilds, so levels read across a batch border are merged ones.
    limitNeighbourLevels();
    for (TerrainBatch* batch : m_batches)
        batch->getRoot()->merge();
    for (TerrainBatch* batch : m_batches)
        batch->rebuildGeometry();
}

// Works from the finest level up, lowering neighbours that are too coarse and queueing them in
// turn. With a step of 1, a level 4 node beside a level 0 node drops to 1, and its own level 4
// neighbour then drops to 2.
void Terrain::limitNeighbourLevels()
{
    const std::int32_t step = m_nMaxLevelStep;
    // Coarser nodes need no queue: with a step of 1 there are queues for levels 0 to 2, and level
    // 3 is already within 1 of the coarsest, 4.
    const std::int32_t queueCount = TerrainBatchNode::LevelCount - step - 1;
    std::vector<std::deque<TerrainBatchNode*>> queues(std::size_t(std::max(queueCount, 0)));
    auto enqueue = [&](TerrainBatchNode* node)
    {
        if (node->level < queueCount)
            queues[std::size_t(node->level)].push_back(node);
    };
    for (TerrainBatch* batch : m_batches)
    {
        TerrainBatchNode* root = batch->getRoot();
        if (root->isLeaf())
            enqueue(root);
        else
            for (TerrainBatchNode* child : root->children)
                if (child->isLeaf())
                    enqueue(child);
    }
    for (std::int32_t j = 0; j < queueCount; ++j)
    {
        std::deque<TerrainBatchNode*>& queue = queues[std::size_t(j)];
        while (!queue.empty())
        {
            TerrainBatchNode* node = queue.front();
            queue.pop_front();
            // A node lowered after it was queued also sits in a finer queue, which has already
            // dealt with it.
            if (node->level < j)
                continue;
            for (TerrainBatchNode* neighbour : node->neighbours)
                if (neighbour != nullptr && neighbour->level - node->level > step)
                {
                    neighbour->level = std::int16_t(node->level + step);
                    enqueue(neighbour);
                }
        }
    }
}
}
