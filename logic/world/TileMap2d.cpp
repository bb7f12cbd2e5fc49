/*
 * Holds what tile maps share whatever their geometry: the byte grid, the script handle, the
 * collision mask rule and the search for a free tile near a position. The constructor registers
 * the map under a handle and the destructor withdraws it. findFreePos takes its geometry from the
 * derived class and asks the physics world through TileMapProbes, using the mask set with
 * setCollisionMask.
 */
#include "logic/world/TileMap2d.h"

#include "engine/config/WorldConfig.h"
#include "engine/log/Log.h"
#include "logic/world/TileMapHandles.h"
#include "logic/world/TileMapProbes.h"

#include <cmath>
#include <cstring>

namespace QUADRON
{
namespace
{
// The engine's categories that the older filtering adds below a script's group.
constexpr std::uint32_t kOldFilteringLowBits = 0xD41;
constexpr int kOldFilteringShift = 12;
}

TileMap2d::TileMap2d(const ZEPH::Vector3& origin, std::int32_t width, std::int32_t height, float radius,
                     std::int32_t kind)
    : m_nWidth(width)
    , m_nHeight(height)
    , m_origin(origin)
    , m_fRadius(radius)
    , m_nKind(kind)
    , m_nScriptHandle(TileMapHandles::add(this))
{
    // With a width or height of 0 the array stays null; contains then refuses every tile, so a
    // checked access never reaches it.
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (count != 0)
    {
        m_pTiles = std::make_unique<std::uint8_t[]>(count);
        std::memset(m_pTiles.get(), 0, count);
    }
}

TileMap2d::~TileMap2d() { TileMapHandles::remove(m_nScriptHandle); }

bool TileMap2d::acceptsRadius(float radius)
{
    if (std::isfinite(radius) && radius > 0.0f)
        return true;
    ZEPH_LOG_ERROR("tile radius %f is not a positive number", double(radius));
    return false;
}

std::int32_t TileMap2d::collisionMaskOf(std::int32_t collisionGroup)
{
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
        return collisionGroup != 0 ? collisionGroup : 1;
    // Group 1 gives 0x1000 + 0xD41 = 0x1D41. The low bits fit below the shift, so the addition
    // never carries into the group.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(collisionGroup) << kOldFilteringShift) +
                                     kOldFilteringLowBits);
}

void TileMap2d::setPosValue(PosT pos, std::uint8_t value)
{
    if (contains(pos))
        m_pTiles[indexOf(pos)] = value;
}

// A position off the map fails at once, and pos is written only on success. Neighbours are tried
// in offset order, so the first free and reachable one wins, not the nearest.
bool TileMap2d::findFreePos(PhysicsWorld& physics, const ZEPH::Vector3& position, PosT& pos) const
{
    PosT tile;
    if (!worldToPos(position, tile))
        return false;
    if (isFree(tile))
    {
        pos = tile;
        return true;
    }
    const TileMapProbes probes(physics, m_fRadius, m_nCollisionMask);
    for (const PosT& offset : getNeighbourOffsets())
    {
        const PosT next = tile + offset;
        if (!contains(next) || !isFree(next))
            continue;
        const ZEPH::Vector3 centre = posToWorld(next);
        const float dx = centre.x - position.x;
        const float dz = centre.z - position.z;
        const ZEPH::Vector3 from(position.x, position.y + m_fRadius, position.z);
        if (!probes.lineBlocked(from, ZEPH::Vector3(dx, 0.0f, dz), std::sqrt(dx * dx + dz * dz)))
        {
            pos = next;
            return true;
        }
    }
    return false;
}
}
