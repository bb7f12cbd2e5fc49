/*
 * Loads the chunks missing from a map's cache window on worker threads, nearest first, and hands
 * them to the map in tick(). Workers walk m_wanted and store what they load in m_pGrid; the second
 * grid lets finished chunks be merged while they go on. The list and the grid pointers may change
 * only while the workers are stopped. When the cache centre has moved the list is computed anew;
 * otherwise the workers carry on with the old one.
 */
#include "logic/chunkloader/AsyncChunkLoader.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "logic/world/MapInstance.h"

#include <exception>
#include <mutex>
#include <utility>

namespace QUADRON
{
namespace
{
std::uint32_t cacheSideOf(MapInstance& map)
{
    std::lock_guard guard(map.getChunkLock());
    return static_cast<std::uint32_t>(map.getChunkCache().getWindowSide());
}

ChunkPos cacheCentreOf(MapInstance& map)
{
    std::lock_guard guard(map.getChunkLock());
    return map.getChunkCache().getCentre();
}
}

AsyncChunkLoader::AsyncChunkLoader(std::shared_ptr<MapInstance> target, std::uint32_t workerCount)
    : ZEPH::ParallelRunner("AsyncChunkLoader", workerCount)
    , m_pTarget(std::move(target))
    , m_pGrid(std::make_unique<ChunkLoadGrid>(m_pTarget != nullptr ? cacheSideOf(*m_pTarget) : 0,
                                              m_pTarget != nullptr ? cacheCentreOf(*m_pTarget) : ChunkPos{}))
    , m_pMergingGrid(std::make_unique<ChunkLoadGrid>(m_pGrid->getSide(), m_pGrid->getCentre()))
{
    if (m_pTarget != nullptr)
        updateAndRestartTask();
}

AsyncChunkLoader::~AsyncChunkLoader()
{
    // The workers stop first, as they use everything released below. The map is let go last, after
    // the chunks loaded for it.
    stop();
    m_pGrid.reset();
    m_pMergingGrid.reset();
    m_wanted.clear();
    m_pTarget.reset();
}

void AsyncChunkLoader::tick()
{
    ZEPH_PROFILE_NAMED("QUADRON::AsyncChunkLoader::tick");
    if (m_pTarget == nullptr)
        return;
    stop();
    const ChunkPos centre = cacheCentreOf(*m_pTarget);
    if (m_pGrid->getCentre() == centre)
    {
        // Merging takes the main thread a while; the workers need not wait for it.
        std::swap(m_pGrid, m_pMergingGrid);
        // The grid swapped in is empty, being new or cleared by the last merge. From here on the
        // workers own m_pGrid, and this thread may touch only m_pMergingGrid.
        resume();
        mergeAndClear(*m_pMergingGrid);
        return;
    }
    m_pGrid->moveTo(centre);
    m_pMergingGrid->moveTo(centre);
    // Merged before the list is rebuilt, because the list leaves out what the cache contains at
    // that moment.
    mergeNewChunks();
    updateAndRestartTask();
}

void AsyncChunkLoader::mergeNewChunks()
{
    mergeAndClear(*m_pGrid);
}

void AsyncChunkLoader::mergeAndClear(ChunkLoadGrid& grid)
{
    ZEPH_PROFILE_NAMED("QUADRON::AsyncChunkLoader::mergeNewChunks");
    m_pTarget->mergeLoadedChunks(grid.getSlots());
    grid.clearSlots();
}

void AsyncChunkLoader::updateAndRestartTask()
{
    ZEPH_PROFILE_NAMED("QUADRON::AsyncChunkLoader::updateAndRestartTask");
    {
        // Held while the list is computed, since contains() asks the cache about the positions,
        // and released before the workers start.
        std::lock_guard guard(m_pTarget->getChunkLock());
        ChunkCache& cache = m_pTarget->getChunkCache();
        computeWantedPositions(static_cast<std::uint32_t>(cache.getWindowSide()), cache.getCentre(),
                               [&cache](const ChunkPos& pos) { return cache.contains(pos); }, m_wanted);
    }
    run([this](ZEPH::ParallelRunner&, std::uint32_t workerIndex, std::uint32_t step) {
        return loadStep(workerIndex, step);
    });
}

bool AsyncChunkLoader::loadStep(std::uint32_t workerIndex, std::uint32_t step)
{
    // Deals the list out in turn, so workers need no shared counter: of 4 workers, worker 1 takes
    // indices 1, 5, 9. The cast keeps the product from wrapping at 32 bits.
    const std::uint64_t index = static_cast<std::uint64_t>(step) * getWorkerCount() + workerIndex;
    if (index >= m_wanted.size())
        return true;
    const ChunkPos& pos = m_wanted[index];
    std::unique_ptr<Chunk> chunk;
    try
    {
        chunk = m_pTarget->createChunk(pos);
    }
    catch (const std::exception& error)
    {
        ZEPH_LOG_ERROR("Chunk at %d,%d could not be read (%s); it is created empty", pos.x, pos.z, error.what());
        chunk = m_pTarget->createEmptyChunk(pos);
    }
    m_pGrid->store(pos, ChunkHolder(std::move(chunk)));
    return false;
}

void AsyncChunkLoader::computeWantedPositions(std::uint32_t side, const ChunkPos& centre,
                                              const std::function<bool(const ChunkPos&)>& contains,
                                              std::vector<ChunkPos>& wanted)
{
    wanted.clear();
    if (side == 0)
        return;
    // With side 1, a below would be 0 and the range -a to a - 1 empty, so even the centre would be
    // refused.
    if (side == 1)
    {
        if (!contains(centre))
            wanted.push_back(centre);
        return;
    }
    // Offsets run from -a to a - 1: side 4 covers -2 to 1. In 64 bits the sums cannot overflow for
    // a centre near the int32 limits.
    const std::int64_t a = side / 2;
    const std::int64_t cx = centre.x;
    const std::int64_t cz = centre.z;
    // Offsets from the window's low corner of the positions listed so far.
    std::vector<bool> listed(static_cast<std::size_t>(side) * side, false);
    const auto consider = [&](std::int64_t x, std::int64_t z) {
        const std::int64_t dx = x - cx;
        const std::int64_t dz = z - cz;
        if (dx < -a || dx >= a || dz < -a || dz >= a)
            return;
        const std::size_t flag = static_cast<std::size_t>((dz + a) * side + (dx + a));
        if (listed[flag])
            return;
        listed[flag] = true;
        const ChunkPos pos{static_cast<std::int32_t>(x), static_cast<std::int32_t>(z)};
        if (!contains(pos))
            wanted.push_back(pos);
    };
    consider(cx, cz);
    // The farthest window position is the low corner, 2a away.
    for (std::int64_t d = 1; d <= 2 * a; ++d)
    {
        // Takes offsets with |dx| + |dz| = d, each pair e, k in four quarter turns. The bounds
        // keep e within 1..a and k within 0..a - 1: for a = 2 and d = 3, only e = 2, k = 1 is
        // left.
        for (std::int64_t e = std::min(d, a); e >= std::max<std::int64_t>(1, d - a + 1); --e)
        {
            const std::int64_t k = d - e;
            consider(cx + e, cz + k);
            consider(cx - e, cz - k);
            consider(cx + k, cz - e);
            consider(cx - k, cz + e);
        }
        // The turned candidates miss part of the low edges; they follow at their distance.
        for (std::int64_t dz = -a; dz < a; ++dz)
        {
            // What remains of d for x in this row. For a = 2 and d = 3 this pass adds (-1, -2) and
            // (-2, 1), which the turns did not reach.
            const std::int64_t rest = d - (dz < 0 ? -dz : dz);
            if (rest < 0)
                continue;
            consider(cx - rest, cz + dz);
            if (rest != 0)
                consider(cx + rest, cz + dz);
        }
    }
}
}
