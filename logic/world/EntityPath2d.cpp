/*
 * Finds tile paths within a room and turns them into a direction to walk. Each search snaps both
 * ends to free tiles, runs A* and stores the result in path2d with its room in path2dMapId.
 * get2dNexPathMotion and getTestExcludedGroups later look up the tile map through that id.
 * Searches towards a target also keep a NavTarget2d, whose revisit bits carry over from one search
 * to the next.
 */
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/NavTarget2d.h"
#include "logic/world/PathFind2D.h"
#include "logic/world/World.h"

#include <memory>

namespace QUADRON
{
namespace
{
// The room's tile map with the entity's tile and the target's, both snapped to free tiles; a
// null map when the room has none or either tile cannot be snapped.
struct SnappedSearch
{
    PathFind2D* finder = nullptr;
    const TileMap2d* tiles = nullptr;
    TileMapPos from;
    TileMapPos to;
};

SnappedSearch snapToRoom(Entity& entity, std::int32_t roomId, const ZEPH::Vector3& target)
{
    SnappedSearch search;
    MapInstance* map = entity.getMap();
    if (map == nullptr)
        return search;
    PathFind2D* finder = map->get2dPathFinder();
    const TileMap2d* tiles = finder->getPathMap(roomId);
    if (tiles == nullptr || !tiles->findFreePos(map->getPhysicsWorld(), entity.getPosition(), search.from) ||
        !tiles->findFreePos(map->getPhysicsWorld(), target, search.to))
        return search;
    // Set only once both ends are snapped, so a null tiles is the one sign of failure, even if
    // from was already written.
    search.finder = finder;
    search.tiles = tiles;
    return search;
}

std::int32_t runSearch(Entity& entity, const SnappedSearch& search, std::int32_t roomId, std::int32_t depthLimit,
                       TileBits* revisitBits)
{
    PathFind2D::PathRecord record;
    const std::int32_t found = search.finder->astarSearch(roomId, search.from, search.to, record, depthLimit, revisitBits);
    entity.path2dMapId = roomId;
    // The old path is replaced whatever the search returned.
    entity.path2d.assign(record.path.begin(), record.path.end());
    return found;
}

std::int32_t searchTowards(Entity& entity, std::int32_t roomId, std::int32_t objectId, const ZEPH::Vector3& target,
                           std::int32_t depthLimit)
{
    const SnappedSearch search = snapToRoom(entity, roomId, target);
    if (search.tiles == nullptr)
        return -1;
    std::shared_ptr<NavTarget2d>& kept = entity.navTarget2d;
    // Only a new target tile or room starts fresh revisit bits; a target moving within its tile
    // keeps them.
    if (!kept || !(kept->targetTile == search.to) || kept->roomId != roomId)
    {
        kept = std::make_shared<NavTarget2d>();
        kept->objectId = objectId;
        kept->roomId = roomId;
        kept->depthLimit = depthLimit;
        kept->targetTile = search.to;
        kept->revisitBits.reset(static_cast<std::size_t>(search.tiles->getTileCount()));
    }
    return runSearch(entity, search, roomId, depthLimit, &kept->revisitBits);
}

const TileMap2d* pathTileMap(const Entity& entity)
{
    MapInstance* map = entity.getMap();
    return map != nullptr ? map->get2dPathFinder()->getPathMap(entity.path2dMapId) : nullptr;
}
}

std::int32_t Entity::getTestExcludedGroups() const
{
    const TileMap2d* tiles = pathTileMap(*this);
    return tiles != nullptr ? tiles->getCollisionMask() : 0;
}

// A one-off search without revisit bits. Failing to snap returns 0 here, but -1 in the searches
// towards a target; both leave the previous path in place.
std::int32_t Entity::searchPathTo(std::int32_t roomId, const ZEPH::Vector3& target, std::int32_t depthLimit)
{
    const SnappedSearch search = snapToRoom(*this, roomId, target);
    if (search.tiles == nullptr)
        return 0;
    return runSearch(*this, search, roomId, depthLimit, nullptr);
}

std::int32_t Entity::searchPathTowards(std::int32_t roomId, std::int32_t objectId, std::int32_t depthLimit)
{
    const Object* target = getWorld() != nullptr ? getWorld()->getObject(objectId) : nullptr;
    if (target == nullptr)
    {
        // A vanished target drops the path and the kept search state, so the entity does not go on
        // walking to where it was.
        clearPath();
        return -1;
    }
    return searchTowards(*this, roomId, objectId, target->getPosition(), depthLimit);
}

std::int32_t Entity::searchPathTowardsPos(std::int32_t roomId, const ZEPH::Vector3& target, std::int32_t depthLimit)
{
    // The object id -1 marks a target that is a bare position.
    return searchTowards(*this, roomId, -1, target, depthLimit);
}

void Entity::clearPath()
{
    path2d.clear();
    navTarget2d.reset();
}

// The path is read from its back. If that tile is closer than one tick's speed, the one before it
// is used: at speed 0.3 a tile 0.2 away is skipped, which avoids a short step. The result is the
// full offset to the tile, not scaled to the speed.
ZEPH::Vector3 Entity::get2dNexPathMotion() const
{
    const TileMap2d* tiles = pathTileMap(*this);
    if (path2d.empty() || tiles == nullptr || tiles->getTileCount() == 0)
        return ZEPH::Vector3::ZERO;
    const auto towards = [&](std::int16_t index) { return tiles->posToWorld(tiles->posOf(index)) - getPosition(); };
    const ZEPH::Vector3 next = towards(path2d.back());
    if (path2d.size() >= 2 && next.length() < getSpeed())
        return towards(path2d[path2d.size() - 2]);
    return next;
}
}
