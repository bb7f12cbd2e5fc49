/*
 * Implements the hexagonal geometry: conversion between world positions and axial tiles, a path
 * cost, and two walks outward from a tile. In both walks a false answer from the visitor blocks
 * the way through that tile. sectorVisit follows fixed straight lines, while floodVisit can bend
 * around obstacles and therefore records the tiles it has entered.
 */
#include "logic/world/TileMapImpl.h"

#include "logic/world/TileBits.h"

#include <cmath>
#include <vector>

namespace QUADRON
{
namespace
{
constexpr int kHexTileMapKind = 2;

// Truncation toward zero, refused where the value has no int (NaN, the invalid vector).
bool truncatedToInt(double value, int& result)
{
    if (!(std::fabs(value) < 2147483647.0))
        return false;
    result = static_cast<int>(value);
    return true;
}

// The three directions a walk reached in direction d goes on in: d - 1, d, d + 1.
constexpr int wedgeDirection(int d, int k) { return (d + 5 + k) % TileMap2d::DirectionCount; }
}

TileMapImpl<2>::TileMapImpl(const ZEPH::Vector3& origin, std::int32_t width, std::int32_t height, float radius)
    : TileMap2d(origin, width, height, radius, kHexTileMapKind)
{
}

bool TileMapImpl<2>::worldToPos(const ZEPH::Vector3& world, PosT& pos) const
{
    int t = 0;
    if (!truncatedToInt((double(world.z) - double(m_origin.z)) * -InverseHalfSqrt3 / double(m_fRadius), t))
        return false;
    // For z past the origin this rounds to the nearest row: with radius 1 and z 1.5 past it, t is
    // trunc(-1.73) = -1 and y is 1, whose centre lies at 1.73.
    const int y = (1 - t) / 2;
    if (y >= m_nHeight)
        return false;
    int column = 0;
    if (!truncatedToInt((world.x - m_origin.x) / m_fRadius, column))
        return false;
    const int u = column - y;
    if (u < 0 || y < 0)
        return false;
    // Each row is shifted by one radius, hence column - y, and two columns make one tile. In row
    // 1, a point 2.9 radii along x gives column 2, u 1 and x 1, centred at 3 radii.
    const int x = (u + 1) / 2;
    if (x >= m_nWidth)
        return false;
    pos = PosT(x, y);
    return true;
}

ZEPH::Vector3 TileMapImpl<2>::posToWorld(PosT pos) const
{
    return ZEPH::Vector3(m_origin.x + float(2 * pos.x + pos.y) * m_fRadius, m_origin.y,
                         float(double(m_origin.z) + double(pos.y) * double(m_fRadius) * Sqrt3));
}

std::uint16_t TileMapImpl<2>::costEstimate(PosT delta, std::uint16_t g) const
{
    // All six neighbours come out at distance 2, so 2g is in the same unit when g counts steps:
    // delta (1, 0) with g 3 gives 6 + 2 = 8.
    const double across = double(delta.y + 2 * delta.x);
    const double along = double(delta.y) * Sqrt3;
    const float distance = std::sqrt(float(across * across + along * along));
    const auto h = static_cast<std::uint32_t>(distance + 0.5f);
    return static_cast<std::uint16_t>(2u * g + h);
}

const TileMap2d::Offsets& TileMapImpl<2>::getNeighbourOffsets() const { return DirectionOffsets; }

void TileMapImpl<2>::sectorVisit(PosT start, const Visitor& visit) const
{
    if (!contains(start) || !visit(start))
        return;
    for (int i = 0; i < DirectionCount; ++i)
    {
        const PosT ray = DirectionOffsets[i];
        const PosT across = DirectionOffsets[(i + 1) % DirectionCount];
        for (PosT p = start + ray; contains(p); p = p + ray)
        {
            if (!visit(p))
                break;
            // A refusal here ends only this line, whereas one on the ray ends the whole sector.
            // Tile (2, 1) is reached by two steps along (1, 0), then one along (0, 1).
            for (PosT q = p + across; contains(q) && visit(q); q = q + across)
            {
            }
        }
    }
}

void TileMapImpl<2>::floodVisit(PosT start, const Visitor& visit) const
{
    // Only tiles passed to enter are marked, so visit must tolerate being asked again about the
    // start or a refused tile.
    TileBits seen{std::size_t(getTileCount())};
    if (!visit(start))
        return;
    // Depth first, as the recursion would go, from a stack of (tile, direction, next wedge
    // step) so that a large map cannot exhaust the call stack.
    struct Frame
    {
        PosT pos;
        int direction;
        int step;
    };
    std::vector<Frame> stack;
    const auto enter = [&](PosT pos, int direction) {
        seen.set(std::size_t(indexOf(pos)));
        stack.push_back({pos, direction, 0});
    };
    for (int i = 0; i < DirectionCount; ++i)
    {
        const PosT first = start + DirectionOffsets[i];
        if (!contains(first) || !visit(first))
            continue;
        enter(first, i);
        while (!stack.empty())
        {
            Frame& frame = stack.back();
            if (frame.step == 3)
            {
                stack.pop_back();
                continue;
            }
            // Direction 0 tries 5, 0, 1. The step advances before enter runs, since its push_back
            // may move the stack and leave frame dangling.
            const int e = wedgeDirection(frame.direction, frame.step++);
            const PosT next = frame.pos + DirectionOffsets[e];
            if (contains(next) && !seen.test(std::size_t(indexOf(next))) && visit(next))
                enter(next, e);
        }
    }
}
}
