#include "logic/map/MapInstance.h"

namespace QUADRON
{
MapInstance::MapInstance(std::int32_t mapId, World* world)
    : m_nMapId(mapId)
    , m_pWorld(world)
    , m_physicsWorld(this, world)
{
}

MapInstance::~MapInstance() = default;

void MapInstance::tick() { m_physicsWorld.tick(); }
}
