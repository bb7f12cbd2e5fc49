#pragma once

#include "logic/mapstorage/ChunkPos.h"

#include <cstdint>

namespace QUADRON
{
struct BlockPos
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    friend constexpr bool operator==(const BlockPos&, const BlockPos&) = default;
};

// Local block position inside a chunk: x in bits 0-7, z in bits 8-15, y (signed) in bits 32-63.
using PackedBlockPos = std::uint64_t;

constexpr PackedBlockPos packBlockPos(std::int32_t localX, std::int32_t y, std::int32_t localZ)
{
    return static_cast<std::uint64_t>(localX & 15) | static_cast<std::uint64_t>(localZ & 15) << 8 |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32;
}
constexpr PackedBlockPos packBlockPos(const BlockPos& pos) { return packBlockPos(pos.x, pos.y, pos.z); }
constexpr std::int32_t packedX(PackedBlockPos p) { return static_cast<std::int32_t>(p & 0xFF); }
constexpr std::int32_t packedZ(PackedBlockPos p) { return static_cast<std::int32_t>(p >> 8 & 0xFF); }
constexpr std::int32_t packedY(PackedBlockPos p) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(p >> 32)); }
constexpr bool packedInside(PackedBlockPos p) { return static_cast<std::uint32_t>(p >> 32) < 256; }

constexpr ChunkPos chunkPosOf(const BlockPos& pos) { return {pos.x >> 4, pos.z >> 4}; }

// The chunks whose blocks, and the next blocks beyond them, all have int32 coordinates (16 a
// chunk): nearer the origin than this on both axes. Edits and light walk those neighbours.
inline constexpr std::int32_t kChunkCoordinateLimit = 134217727;
constexpr bool hasBlockCoordinates(const ChunkPos& pos)
{
    return pos.x > -kChunkCoordinateLimit && pos.x < kChunkCoordinateLimit && pos.z > -kChunkCoordinateLimit &&
           pos.z < kChunkCoordinateLimit;
}

// The cache index's 12-bit hash, also good enough for the change registry.
struct ChunkPosHash
{
    std::size_t operator()(const ChunkPos& p) const
    {
        return static_cast<std::size_t>((p.x & 63) * 64 + (p.z & 63));
    }
};
}
