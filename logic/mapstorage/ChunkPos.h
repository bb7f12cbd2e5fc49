#pragma once

#include "logic/chunk/ChunkKey.h"

#include <cstdint>

namespace QUADRON
{
// A chunk column's position: the chunk of world block (x, z) is (x >> 4, z >> 4).
struct ChunkPos
{
    std::int32_t x = 0;
    std::int32_t z = 0;

    constexpr ChunkKey key() const { return makeChunkKey(x, z); }
    static constexpr ChunkPos fromKey(ChunkKey key) { return {chunkKeyX(key), chunkKeyZ(key)}; }

    friend constexpr bool operator==(const ChunkPos&, const ChunkPos&) = default;
};
}
