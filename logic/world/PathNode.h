#pragma once

#include "engine/memory/AllocatedObject.h"
#include "logic/mapstorage/BlockPos.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace QUADRON
{
// One visited cell of a block-grid path search.
struct PathNode : ZEPH::AllocatedObject<>
{
    PathNode(const BlockPos& cell, std::int32_t cellHash)
        : hash(cellHash)
        , x(cell.x)
        , y(cell.y)
        , z(cell.z)
    {
    }

    BlockPos cell() const { return BlockPos{x, y, z}; }

    std::int32_t hash = 0;
    // Position in the open heap; -1 when not in it.
    std::int32_t heapIndex = -1;
    float g = 0.0f;
    float h = 0.0f;
    float f = 0.0f;
    PathNode* parent = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    bool closed = false;
};

// The low 8 bits of y, the low 15 bits of x over bits 8..22 with bit 15 also set for a negative
// z, the sign of x in bit 31 and the low 8 bits of z OR-ed over bits 24..31. Cells 128 apart can
// share it, so tables key on the cell and use this only as the hash.
constexpr std::int32_t pathCellHash(std::int32_t x, std::int32_t y, std::int32_t z)
{
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uz = static_cast<std::uint32_t>(z);
    std::uint32_t hash = (static_cast<std::uint32_t>(y) & 0xFFu) | (ux & 0x7FFFu) << 8 | (ux & 0x80000000u) |
                         (uz & 0xFFu) << 24;
    if (z < 0)
        hash |= 0x8000u;
    return static_cast<std::int32_t>(hash);
}

struct PathCellHasher
{
    std::size_t operator()(const BlockPos& cell) const
    {
        return std::hash<std::int32_t>()(pathCellHash(cell.x, cell.y, cell.z));
    }
};

// Squared distances between the integer cells of two nodes, and the Euclidean one.
inline float pathDistanceSquared(const PathNode& a, const PathNode& b)
{
    const float dx = static_cast<float>(a.x - b.x);
    const float dy = static_cast<float>(a.y - b.y);
    const float dz = static_cast<float>(a.z - b.z);
    return dx * dx + dy * dy + dz * dz;
}

inline float pathHorizontalDistanceSquared(const PathNode& a, const PathNode& b)
{
    const float dx = static_cast<float>(a.x - b.x);
    const float dz = static_cast<float>(a.z - b.z);
    return dx * dx + dz * dz;
}
}
