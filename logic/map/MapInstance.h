#pragma once

#include "logic/physics/PhysicsWorld.h"

#include <cstdint>

namespace QUADRON
{
class World;

// One loaded map of the world. It owns the map's physics world, which lives and dies with it.
class MapInstance
{
public:
    MapInstance(std::int32_t mapId, World* world);
    virtual ~MapInstance();
    MapInstance(const MapInstance&) = delete;
    MapInstance& operator=(const MapInstance&) = delete;

    std::int32_t getMapId() const { return m_nMapId; }
    World* getWorld() const { return m_pWorld; }
    PhysicsWorld& getPhysicsWorld() { return m_physicsWorld; }

    // One logic tick of the map.
    virtual void tick();

private:
    std::int32_t m_nMapId;
    World* m_pWorld;
    PhysicsWorld m_physicsWorld;
};
}
