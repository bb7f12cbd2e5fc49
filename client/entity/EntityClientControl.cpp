/*
 * Ties an entity to the control that steers it and hands automatic walking on to that control if
 * it is a PlayerControl.
 */
#include "client/entity/EntityClient.h"
#include "client/entity/PlayerControl.h"

namespace QUADRON
{
void EntityClient::setControl(ControlBase* control)
{
    isMoving = false;
    m_control = control;
}

void EntityClient::detachControl()
{
    if (m_control == nullptr)
        return;
    // The control is told while the entity still points to it.
    m_control->detachEntity(this);
    m_control = nullptr;
}

bool EntityClient::startAutoMove(const ZEPH::Vector3& target)
{
    auto* control = dynamic_cast<PlayerControl*>(m_control);
    if (control == nullptr)
        return false;
    const std::vector<ZEPH::Vector3> path = findPath(getPosition(), target);
    // Without a path the control is left untouched.
    if (path.empty())
        return false;
    control->startAutoMove(path);
    return true;
}

void EntityClient::stopAutoMove()
{
    if (auto* control = dynamic_cast<PlayerControl*>(m_control))
        control->stopAutoMove();
}
}
