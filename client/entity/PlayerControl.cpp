/*
 * Attaches the control to an entity and walks that entity along an automatic path. startAutoMove
 * stores the path, autoMoveStep then takes one step per call towards the current point, and
 * running past the last point ends the walk through stopAutoMove.
 */
#include "client/entity/PlayerControl.h"

#include "client/entity/EntityClient.h"

#include <cmath>

namespace QUADRON
{
namespace
{
// A path point nearer than this is reached.
constexpr float AutoMoveReach = 0.5f;
}

void PlayerControl::reset()
{
    ControlBase::reset();
    m_lastSendTick = 0;
}

void PlayerControl::attach(EntityClient* entity)
{
    // The old entity is released before the new one is told, so attaching the same entity again
    // stops it and leaves it attached.
    if (m_pEntity != nullptr)
    {
        m_pEntity->setControl(nullptr);
        m_pEntity->motion = ZEPH::Vector3::ZERO;
    }
    m_pEntity = entity;
    if (entity != nullptr)
        entity->setControl(this);
    reset();
}

void PlayerControl::startAutoMove(const std::vector<ZEPH::Vector3>& path)
{
    if (path.empty())
        return;
    if (&path != &m_autoMovePath)
        m_autoMovePath = path;
    m_bAutoMoving = true;
    m_autoMoveIndex = 0;
}

void PlayerControl::stopAutoMove()
{
    m_autoMovePath.clear();
    m_bAutoMoving = false;
    m_autoMoveIndex = 0;
}

void PlayerControl::autoMoveStep(EntityClient& entity)
{
    if (m_autoMoveIndex < 0 || static_cast<std::size_t>(m_autoMoveIndex) >= m_autoMovePath.size())
    {
        stopAutoMove();
        return;
    }
    const ZEPH::Vector3 d = m_autoMovePath[static_cast<std::size_t>(m_autoMoveIndex)] - entity.getPosition();
    const float length = d.length();
    if (length < AutoMoveReach)
    {
        ++m_autoMoveIndex;
        // Of two points, reaching the second makes the index 2 and ends the walk. The path is
        // cleared before the event, so a path started by its handler survives.
        if (static_cast<std::size_t>(m_autoMoveIndex) == m_autoMovePath.size())
        {
            stopAutoMove();
            if (Entity* player = eventPlayer())
                raisePlayerEvent(*player, "onAutoMoveStop");
            return;
        }
    }
    // The step goes towards the point just examined, also when it was reached.
    const ZEPH::Vector3 direction = static_cast<double>(length) > 1e-8 ? d / length : d;
    entity.tryMove(direction, ZEPH::Vector3::ZERO);
}
}
