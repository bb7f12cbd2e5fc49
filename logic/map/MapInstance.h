#pragma once

#include "logic/physics/PhysicsWorld.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
class MapStorage;
class World;

// One loaded map of the world. It owns the map's physics world, which lives and dies with it,
// and shares its storage with the map manager's registry and the other maps that read it.
class MapInstance
{
public:
    // The side of the chunk window that the client's maps keep cached around the viewer.
    static constexpr std::int32_t kDefaultCacheWindowSide = 64;

    // A map without storage is one that keeps no blocks (physics-only maps of tools and tests).
    MapInstance(std::int32_t mapId, World* world, std::shared_ptr<MapStorage> storage = nullptr,
                bool exclusive = false, std::int32_t cacheWindowSide = kDefaultCacheWindowSide);
    virtual ~MapInstance();
    MapInstance(const MapInstance&) = delete;
    MapInstance& operator=(const MapInstance&) = delete;

    std::int32_t getMapId() const { return m_nMapId; }
    World* getWorld() const { return m_pWorld; }
    PhysicsWorld& getPhysicsWorld() { return m_physicsWorld; }

    const std::shared_ptr<MapStorage>& getStorage() const { return m_pStorage; }
    // True when the map was created with exclusive (writable) access to its storage.
    bool isExclusive() const { return m_bExclusive; }
    std::int32_t getCacheWindowSide() const { return m_nCacheWindowSide; }

    // One logic tick of the map.
    virtual void tick();

private:
    std::int32_t m_nMapId;
    std::shared_ptr<MapStorage> m_pStorage;
    bool m_bExclusive;
    std::int32_t m_nCacheWindowSide;
    PhysicsWorld m_physicsWorld;
    World* m_pWorld;
};
}
