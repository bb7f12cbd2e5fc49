#pragma once

#include "engine/stream/MemoryDataStream.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"
#include "engine/terrain/TerrainBatchNode.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
// A terrain of columns x rows batches, grid size 1, heights as given (half-float patterns,
// row-major over the whole grid) or all zero.
struct TerrainLodFixture
{
    TerrainLodFixture(std::int32_t columns, std::int32_t rows, std::int32_t batchSize,
                      std::vector<std::uint16_t> samples = {})
        : terrain(nullptr, columns, rows, 1.0f, batchSize, 0.0f)
    {
        samples.resize(terrain.getSampleCount(), 0);
        MemoryDataStream stream(samples.data(), samples.size() * 2, false, true);
        terrain.importData(stream);
    }

    TerrainBatchNode* root(std::size_t batch) const { return terrain.getBatches()[batch]->getRoot(); }
    // Every batch rebuilt and taken; the vertex count of them all.
    std::uint32_t rebuiltVertexCount()
    {
        std::uint32_t count = 0;
        for (TerrainBatch* batch : terrain.getBatches())
        {
            batch->rebuildGeometry();
            batch->takeGeometry();
            count += batch->getVertexCount();
        }
        return count;
    }

    Terrain terrain;
};
}
