/*
 * Lays a hex tile map over an axis-aligned rectangle and marks which tiles lie well inside it.
 * acceptsRectExtents and buildRectHexMap take the tile counts from the same helper, so the size
 * that was checked is the size that gets allocated. buildRectHexMap runs the check itself and
 * returns null when it fails.
 */
#include "engine/log/Log.h"
#include "logic/world/TileMapImpl.h"

#include <cmath>

namespace QUADRON
{
namespace
{
// The rectangle's columns and rows, in doubles so that any finite input has an answer.
struct RectHexMapSize
{
    float slantedHalfX; // halfX plus the slant of the rows over halfZ
    double width;
    double height;
};

RectHexMapSize rectHexMapSize(float halfX, float halfZ, float radius)
{
    const double slant = double(halfZ) * TileMap2d::InverseHalfSqrt3;
    RectHexMapSize size;
    size.slantedHalfX = float(double(halfX) + slant);
    // Adding 0.5 before trunc rounds to the nearest count, and the final 1 keeps at least one
    // column. With halfX 10, halfZ 0 and radius 1 this is trunc(20 / 2 + 0.5) + 1 = 11.
    size.width = std::trunc(double(size.slantedHalfX + halfX) / double(2.0f * radius) + 0.5) + 1.0;
    size.height = std::trunc(2.0 * slant / double(2.0f * radius) + 0.5) + 1.0;
    return size;
}
}

bool TileMap2d::acceptsRectExtents(float halfX, float halfZ, float radius)
{
    if (!acceptsRadius(radius))
        return false;
    if (!std::isfinite(halfX) || !std::isfinite(halfZ) || halfX < 0.0f || halfZ < 0.0f)
    {
        ZEPH_LOG_ERROR("rectangle half extents %f, %f are not numbers of at least 0", double(halfX), double(halfZ));
        return false;
    }
    const RectHexMapSize size = rectHexMapSize(halfX, halfZ, radius);
    // Written as a negated "fits" so that a size that is not a number is refused too. The test
    // runs on doubles, before buildRectHexMap casts the counts to 32-bit integers.
    if (!(size.width <= FloodWindowSide && size.height <= FloodWindowSide))
    {
        ZEPH_LOG_ERROR("rectangle of %.0f x %.0f tiles is larger than %d x %d", size.width, size.height,
                       FloodWindowSide, FloodWindowSide);
        return false;
    }
    return true;
}

std::unique_ptr<TileMap2d> TileMap2d::buildRectHexMap(PhysicsWorld& /*physics*/, const ZEPH::Vector3& centre,
                                                      float halfX, float halfZ, float radius,
                                                      std::int32_t collisionGroup)
{
    if (!acceptsRectExtents(halfX, halfZ, radius))
        return nullptr;
    const RectHexMapSize size = rectHexMapSize(halfX, halfZ, radius);
    // The origin lies further left than the rectangle by the slant, matching the extra columns
    // counted in the width.
    const ZEPH::Vector3 origin(centre.x - size.slantedHalfX, centre.y, centre.z - halfZ);
    auto map = std::make_unique<HexTileMap>(origin, std::int32_t(size.width), std::int32_t(size.height), radius);
    // The limits are drawn in by one radius, so a tile close to the border is marked outside. If
    // halfX is below the radius, minX exceeds maxX and no tile is inside: centre 0, halfX 0.5 and
    // radius 1 give 0.5 and -0.5.
    const float minX = centre.x - halfX + radius;
    const float maxX = centre.x + halfX - radius;
    const float minZ = centre.z - halfZ + radius;
    const float maxZ = centre.z + halfZ - radius;
    std::uint8_t* tiles = map->getTiles();
    for (std::int32_t y = 0; y < map->getHeight(); ++y)
        for (std::int32_t x = 0; x < map->getWidth(); ++x)
        {
            const ZEPH::Vector3 c = map->posToWorld(PosT(x, y));
            const bool inside = minX <= c.x && c.x <= maxX && minZ <= c.z && c.z <= maxZ;
            tiles[y * map->getWidth() + x] = inside ? 0 : 1;
        }
    map->setCollisionMask(collisionMaskOf(collisionGroup));
    return map;
}
}
