#pragma once

#include <cstdint>

namespace QUADRON
{
// The 64-bit key of a chunk column: chunk x in the low 32 bits, chunk z in the high 32 bits.
using ChunkKey = std::uint64_t;

constexpr ChunkKey makeChunkKey(std::int32_t chunkX, std::int32_t chunkZ)
{
    return (static_cast<ChunkKey>(static_cast<std::uint32_t>(chunkZ)) << 32) | static_cast<std::uint32_t>(chunkX);
}

constexpr std::int32_t chunkKeyX(ChunkKey key) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(key)); }
constexpr std::int32_t chunkKeyZ(ChunkKey key) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32)); }
}
