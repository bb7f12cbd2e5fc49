/*
 * Builds a map around its storage and physics world, and advances the physics once per tick.
 */
#include "logic/map/MapInstance.h"

#include "logic/mapstorage/MapStorage.h"

namespace QUADRON
{
// m_physicsWorld is initialised before m_pWorld, so it receives the world as an argument;
// getWorld() is not yet valid during its construction.
MapInstance::MapInstance(std::int32_t mapId, World* world, std::shared_ptr<MapStorage> storage, bool exclusive,
                         std::int32_t cacheWindowSide)
    : m_nMapId(mapId)
    , m_pStorage(std::move(storage))
    , m_bExclusive(exclusive)
    , m_nCacheWindowSide(cacheWindowSide)
    , m_physicsWorld(this, world)
    , m_pWorld(world)
{
}

MapInstance::~MapInstance() = default;

void MapInstance::tick() { m_physicsWorld.tick(); }
}
