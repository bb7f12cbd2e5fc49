#pragma once

#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace QUADRON
{
class PhysicsWorld;

// A tile of a tile map (TileMap2d::PosT): column x in the low half of one 32-bit word, row y
// in the high half, both signed; sums and differences work on the halves apart, never carrying
// from x into y.
struct TileMapPos
{
    std::int16_t x = 0;
    std::int16_t y = 0;

    constexpr TileMapPos() = default;
    constexpr TileMapPos(int column, int row)
        : x(static_cast<std::int16_t>(column)), y(static_cast<std::int16_t>(row))
    {
    }
    static constexpr TileMapPos fromWord(std::uint32_t word)
    {
        return TileMapPos(static_cast<std::int16_t>(word & 0xFFFFu), static_cast<std::int16_t>(word >> 16));
    }
    constexpr std::uint32_t word() const
    {
        return static_cast<std::uint16_t>(x) | (std::uint32_t(static_cast<std::uint16_t>(y)) << 16);
    }
    friend constexpr TileMapPos operator+(TileMapPos a, TileMapPos b) { return TileMapPos(a.x + b.x, a.y + b.y); }
    friend constexpr TileMapPos operator-(TileMapPos a, TileMapPos b) { return TileMapPos(a.x - b.x, a.y - b.y); }
    friend constexpr bool operator==(TileMapPos a, TileMapPos b) { return a.word() == b.word(); }
};

// The walkability grid of one room of the 2-D path finder: hexagonal tiles in axial
// coordinates over the floor of a map, each byte 0 for free and anything else for blocked.
// Tile (x, y) is centred at origin + ((2x + y) r, 0, y r sqrt(3)); neighbouring centres are 2r
// apart. Main thread only.
class TileMap2d
{
public:
    using PosT = TileMapPos;

    using Visitor = std::function<bool(PosT)>;
    using Offsets = std::array<PosT, 6>;

    static constexpr int DirectionCount = 6;
    // The directions in the order every walk tries them.
    static constexpr Offsets DirectionOffsets{PosT(1, 0), PosT(0, 1), PosT(-1, 1),
                                              PosT(-1, 0), PosT(0, -1), PosT(1, -1)};
    static constexpr double Sqrt3 = 1.7320508075689;
    static constexpr double InverseHalfSqrt3 = 1.15470053837; // 2 / sqrt(3)
    // The flood's bit windows are this many tiles a side, centred on the start.
    static constexpr int FloodWindowSide = 2048;
    static constexpr int MaxSpendGridsLimit = FloodWindowSide / 2;

    virtual ~TileMap2d();
    TileMap2d(const TileMap2d&) = delete;
    TileMap2d& operator=(const TileMap2d&) = delete;

    virtual bool worldToPos(const ZEPH::Vector3& world, PosT& pos) const = 0;
    virtual ZEPH::Vector3 posToWorld(PosT pos) const = 0;
    // 2g plus the straight distance of delta in radii, rounded; 16 bits, wrapping.
    virtual std::uint16_t costEstimate(PosT delta, std::uint16_t g) const = 0;
    virtual const Offsets& getNeighbourOffsets() const = 0;
    virtual void floodVisit(PosT start, const Visitor& visit) const = 0;
    // The map around start once, ray and wedge of each direction in turn, each line ending
    // at the first refused tile or the edge.
    virtual void sectorVisit(PosT start, const Visitor& visit) const = 0;

    // Floods outward from start, probing the physics world; an empty map when maxSpendGrids is
    // below 1 or above the limit or the start has no free spot, none when no floor lies below.
    static std::unique_ptr<TileMap2d> bfsBuildHexMap(PhysicsWorld& physics, const ZEPH::Vector3& start,
                                                     std::int32_t collisionGroup, float radius, float climbHeight,
                                                     std::int32_t maxSpendGrids);
    // Covers the rectangle of half extents halfX and halfZ around centre without probing.
    static std::unique_ptr<TileMap2d> buildRectHexMap(PhysicsWorld& physics, const ZEPH::Vector3& centre, float halfX,
                                                      float halfZ, float radius, std::int32_t collisionGroup);
    // Logs and refuses what would divide by zero or allocate without bound.
    static bool acceptsRadius(float radius);
    static bool acceptsRectExtents(float halfX, float halfZ, float radius);
    // The filter mask of a script's collision group under the world's filtering switch.
    static std::int32_t collisionMaskOf(std::int32_t collisionGroup);

    // The tile at position when free, else a free neighbour reachable from there along a clear
    // line.
    bool findFreePos(PhysicsWorld& physics, const ZEPH::Vector3& position, PosT& pos) const;
    // Outside the map (x or y as unsigned 16 bits past the size) nothing changes.
    void setPosValue(PosT pos, std::uint8_t value);

    bool contains(PosT pos) const
    {
        return static_cast<std::uint16_t>(pos.x) < static_cast<std::uint32_t>(m_nWidth) &&
               static_cast<std::uint16_t>(pos.y) < static_cast<std::uint32_t>(m_nHeight);
    }
    std::int32_t indexOf(PosT pos) const { return pos.y * m_nWidth + pos.x; }
    PosT posOf(std::int32_t index) const { return PosT(index % m_nWidth, index / m_nWidth); }
    bool isFree(PosT pos) const { return m_pTiles[indexOf(pos)] == 0; }

    std::int32_t getWidth() const { return m_nWidth; }
    std::int32_t getHeight() const { return m_nHeight; }
    std::int32_t getTileCount() const { return m_nWidth * m_nHeight; }
    std::int32_t getCollisionMask() const { return m_nCollisionMask; }
    void setCollisionMask(std::int32_t mask) { m_nCollisionMask = mask; }
    const ZEPH::Vector3& getOrigin() const { return m_origin; }
    float getRadius() const { return m_fRadius; }
    std::int32_t getKind() const { return m_nKind; }
    std::uint8_t* getTiles() { return m_pTiles.get(); }
    const std::uint8_t* getTiles() const { return m_pTiles.get(); }
    // Where scripts find the map again; stale once the map is gone.
    std::uint32_t getScriptHandle() const { return m_nScriptHandle; }

protected:
    TileMap2d(const ZEPH::Vector3& origin, std::int32_t width, std::int32_t height, float radius, std::int32_t kind);

    std::int32_t m_nWidth;
    std::int32_t m_nHeight;
    std::int32_t m_nCollisionMask = 0;
    ZEPH::Vector3 m_origin;
    float m_fRadius;
    std::int32_t m_nKind;
    std::unique_ptr<std::uint8_t[]> m_pTiles;
    std::uint32_t m_nScriptHandle;
};
}
