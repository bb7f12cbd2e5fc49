/*
 * Declares the hexagonal tile map, which supplies the coordinate conversion, cost and walks that
 * TileMap2d leaves pure virtual.
 */
#pragma once

#include "logic/world/TileMap2d.h"

namespace QUADRON
{
// The primary template has no definition, so creating a map of another Kind fails to compile.
template <int Kind>
class TileMapImpl;

// The hexagonal map, the one kind there is.
template <>
class TileMapImpl<2> final : public TileMap2d
{
public:
    TileMapImpl(const ZEPH::Vector3& origin, std::int32_t width, std::int32_t height, float radius);

    bool worldToPos(const ZEPH::Vector3& world, PosT& pos) const override;
    ZEPH::Vector3 posToWorld(PosT pos) const override;
    std::uint16_t costEstimate(PosT delta, std::uint16_t g) const override;
    const Offsets& getNeighbourOffsets() const override;
    void floodVisit(PosT start, const Visitor& visit) const override;
    void sectorVisit(PosT start, const Visitor& visit) const override;
};

using HexTileMap = TileMapImpl<2>;
}
