#include "logic/object/Object.h"

#include "logic/map/MapInstance.h"
#include "logic/world/World.h"

#include <cmath>

namespace QUADRON
{
Object::Object(World* world, std::int32_t objID)
    : m_nObjID(objID)
    , m_pWorld(world)
{
}

Object::~Object() = default;

std::int32_t Object::getMapID() const
{
    return m_pMap != nullptr ? m_pMap->getMapId() : 0;
}

void Object::lateTick()
{
    const std::int32_t cell[3] = {static_cast<std::int32_t>(std::floor(m_position.x)),
                                  static_cast<std::int32_t>(std::floor(m_position.y)),
                                  static_cast<std::int32_t>(std::floor(m_position.z))};
    m_bMovedCell = cell[0] != m_blockCell[0] || cell[1] != m_blockCell[1] || cell[2] != m_blockCell[2];
    if (m_bMovedCell)
    {
        m_blockCell[0] = cell[0];
        m_blockCell[1] = cell[1];
        m_blockCell[2] = cell[2];
    }
}

void Object::setMapID(std::int32_t mapId)
{
    MapInstance* target = nullptr;
    if (mapId != 0 && m_pWorld != nullptr)
        target = m_pWorld->findMapInstance(mapId);
    if (target == m_pMap)
        return;
    if (m_pMap != nullptr)
        m_pMap->leaveObject(this);
    if (target != nullptr)
        target->joinObject(this);
}

void Object::recordPrevState()
{
    m_nPrevMapID = getMapID();
    m_prevPosition = m_position;
}

void Object::destroy()
{
    if (m_pWorld != nullptr)
        m_pWorld->queueObjectDeletion(this);
    else
        delete this;
}
}
