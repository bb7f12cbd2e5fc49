// A terrain's "_Terrain.node" as a map package delivers it, through the loader thread's first
// pass and one level update, on a 2 x 2-batch terrain of 32-cell batches: whatever leaves it
// marks, every built index names a vertex of its batch.
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"
#include "fuzz/support/FuzzResourceFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzResourceFolder::get();
    FuzzInputFolder::get().write("t_Terrain.node", data, size);
    ZEPH::Terrain terrain(nullptr, 2, 2, 1.0f, 32, 0.0f);
    terrain.initWithoutData();
    terrain.setNodeFileName("t_Terrain.node");
    terrain.runFirstPass();
    terrain.checkView(ZEPH::Vector3(20.0f, 0.0f, 40.0f));
    for (ZEPH::TerrainBatch* batch : terrain.getBatches())
    {
        batch->takeGeometry();
        for (std::uint32_t k = 0; k < batch->getIndexCount(); ++k)
            if (batch->getIndices()[k] >= batch->getVertexCount())
                __builtin_trap();
    }
    return 0;
}
