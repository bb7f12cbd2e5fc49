#pragma once

#include "logic/mapstorage/BlockPos.h"

#include <array>
#include <cstdint>

namespace QUADRON
{
// What a block search of one box found when it met no block at all: every chunk of the box
// was there and every section it reached held no data. Those whole sections (at most two
// chunks a side) then answer any box inside them until a section anywhere may have taken data
// or another chunk stands in one of their places. Filled and judged by the block source.
struct EmptyBlockSpan
{
    static constexpr int MaxChunksASide = 2;

    bool valid = false;
    BlockPos min;
    BlockPos max;
    std::uint64_t generation = 0;
    // The chunks of the sections, x fastest, each as the source tells its chunks apart.
    std::array<const void*, MaxChunksASide * MaxChunksASide> chunks{};
    // The world tick in which the chunks of the bits set (one a chunk, in the same order) were
    // last asked for, at the generation above.
    std::int32_t askedTick = 0;
    unsigned askedChunks = 0;
};
}
