// A stored client chunk, as a map file holds it, taken up by a client chunk: its block ids,
// heights, pending light updates and light arrays go through a relight, the pending updates,
// a few block changes and the section visibility. Nothing it holds may crash them or make
// them run away.
#include "client/chunk/SectionVisibilityCalculator.h"
#include "fuzz/support/ClientChunkInput.h"
#include "logic/chunk/ChunkSerializer.h"
#include "tests/client/chunk/ChunkTestMap.h"

#include <cstdint>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QUADRON::RawChunkClient record;
    if (!Fuzz::readClientChunkInput(data, size, record))
        return 0;
    ChunkClientTest::ChunkTestMap map;
    ChunkClientTest::configureTestBlocks(map.blocks);
    map.records[{0, 0}] = record;
    map.records[{1, 0}] = record;
    QUADRON::ChunkClient& chunk = map.chunk(0, 0);
    // The pending updates first, on the heights as stored, then a relight.
    chunk.applyPendingLightUpdates();
    chunk.clearLight();
    chunk.recalculateLight();
    map.chunk(1, 0).recalculateLight();
    const std::uint32_t ids[] = {ChunkClientTest::Lamp, ChunkClientTest::Stone, ChunkClientTest::Air};
    for (int i = 0; i < 3; ++i)
    {
        const std::uint8_t at = size > std::size_t(i) ? data[size - 1 - std::size_t(i)] : 0;
        chunk.setBlockId(QUADRON::packBlockPos(at & 15, at, at >> 4), ids[i]);
        chunk.applyPendingLightUpdates();
    }
    QUADRON::SectionVisibilityCalculator calculator(nullptr, map.blocks);
    bool complete = false;
    for (int s = 0; s < 16; ++s)
        calculator.computeVisibility(chunk, s, complete, s % 2 == 0);
    return 0;
}
