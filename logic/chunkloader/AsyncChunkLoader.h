#pragma once

#include "engine/thread/ParallelRunner.h"
#include "logic/chunkloader/ChunkLoadGrid.h"
#include "logic/mapstorage/BlockPos.h"

#include <functional>
#include <memory>
#include <vector>

namespace QUADRON
{
class MapInstance;

// Fills a map's chunk cache around its centre on worker threads, nearest first. Workers load
// the wanted positions into a grid of the loader's own; once a world tick, on the main thread,
// the grid goes into the cache: while the window stays put, the workers go on loading into a
// second grid meanwhile. Worker i takes the positions i, i + n, i + 2n, ... of the list
// (n workers), so every wanted position is loaded once.
class AsyncChunkLoader : public ZEPH::ParallelRunner
{
public:
    AsyncChunkLoader(std::shared_ptr<MapInstance> target, std::uint32_t workerCount);
    ~AsyncChunkLoader();

    // Main thread, once a world tick.
    void tick();
    // Main thread, runner stopped: the workers' grid into the cache.
    void mergeNewChunks();
    void updateAndRestartTask();

    // Every position of the window of the side around the centre that contains refuses, nearest
    // (Manhattan) first; at one distance the four turned candidates of each offset in turn, then
    // the rest of that distance's window positions, by row.
    static void computeWantedPositions(std::uint32_t side, const ChunkPos& centre,
                                       const std::function<bool(const ChunkPos&)>& contains,
                                       std::vector<ChunkPos>& wanted);

    const std::vector<ChunkPos>& getWantedPositions() const { return m_wanted; }
    const ChunkLoadGrid& getGrid() const { return *m_pGrid; }

private:
    bool loadStep(std::uint32_t workerIndex, std::uint32_t step);
    void mergeAndClear(ChunkLoadGrid& grid);

    std::shared_ptr<MapInstance> m_pTarget;
    std::vector<ChunkPos> m_wanted;
    // The grid the workers store into, and the one a tick merges while they go on; the
    // second is empty outside a tick.
    std::unique_ptr<ChunkLoadGrid> m_pGrid;
    std::unique_ptr<ChunkLoadGrid> m_pMergingGrid;
};
}
