/*
 * Ties a movement control to an entity and turns forward and strafe input into moves in world
 * axes. The control and the entity point at each other without ownership, so the destructor,
 * attach and detachEntity clear these links. beginMove stores the pose that smoothing starts from
 * and endMove the tick it starts at, while walkBy and jump pass the turned input to the entity's
 * move controller.
 */
#include "client/entity/ControlBase.h"

#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "logic/world/MoveBase.h"
#include "logic/world/ObjectConfigs.h"

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float DegreesToRadians = 0.017453292f;
}

// The entity may have been given another control by now; the comparison leaves that one in place.
ControlBase::~ControlBase()
{
    // The entity outlives a control that a script or the client world let go of.
    if (m_pEntity != nullptr && m_pEntity->m_control == this)
        m_pEntity->setControl(nullptr);
}

void ControlBase::reset()
{
    m_forward = 0.0f;
    m_strafe = 0.0f;
    m_verticalSpeed = 0.0f;
}

void ControlBase::attach(EntityClient* entity)
{
    if (m_pEntity != nullptr)
    {
        m_pEntity->motion = ZEPH::Vector3::ZERO;
        // Not told, but no longer pointing at a control that may go before it does.
        if (m_pEntity->m_control == this)
            m_pEntity->m_control = nullptr;
    }
    m_pEntity = entity;
    reset();
}

void ControlBase::detachEntity(const EntityClient* entity)
{
    // A call from an entity that was replaced earlier must not drop the present one.
    if (m_pEntity == entity)
        m_pEntity = nullptr;
}

ZEPH::Vector3 ControlBase::turnedInput(float yawDegrees) const
{
    // At yaw 90 the sine is -1 and the cosine 0, so forward 1 becomes x = -1 and strafe 1 becomes
    // z = 1.
    const float theta = -yawDegrees * DegreesToRadians;
    const float s = std::sin(theta);
    const float c = std::cos(theta);
    return ZEPH::Vector3(s * m_forward + c * m_strafe, m_verticalSpeed, c * m_forward - s * m_strafe);
}

void ControlBase::beginMove(EntityClient& entity)
{
    entity.m_serverOnGround = true;
    entity.m_renderYawStart = entity.getRotationYaw();
    entity.m_renderPitchStart = entity.getRotationPitch();
    const Entity* carrier = entity.getHitchingTarget();
    // The stale id is cleared so that later ticks do not look for a carrier that is gone.
    if (entity.hitchingToId != 0 && carrier == nullptr)
        entity.hitchingToId = 0;
    entity.m_prevPosition = carrier != nullptr ? carrier->getPosition() + entity.hitchingPos : entity.getPosition();
}

void ControlBase::endMove(EntityClient& entity, std::uint32_t tick)
{
    entity.m_moveStartTick = static_cast<float>(tick);
    entity.m_moveSmoothTicks = 1.0f;
}

void ControlBase::walkBy(EntityClient& entity, MoveBase& controller) const
{
    const float yaw =
        entity.prop.moveByEntityRotationYaw != 0 ? entity.getRotationYaw() : EntityClientHost::current().viewYaw();
    // The controller gets the input twice, turned into world axes and unturned as strafe,
    // vertical, forward.
    controller.setMoveInput(turnedInput(yaw), ZEPH::Vector3(m_strafe, m_verticalSpeed, m_forward));
    controller.tick();
}

Entity* ControlBase::eventPlayer() const
{
    EntityClient* mainPlayer = EntityClientHost::current().mainPlayer();
    return mainPlayer != nullptr ? mainPlayer : m_pEntity;
}

bool ControlBase::jump()
{
    if (!m_bEnable || m_pEntity == nullptr)
        return false;
    MoveBase* controller = m_pEntity->getMoveNode();
    if (controller == nullptr)
        return false;
    // A jump takes the view yaw even when moveByEntityRotationYaw is set, unlike walkBy.
    const ZEPH::Vector3 turned = turnedInput(EntityClientHost::current().viewYaw());
    if (!controller->jump(turned.x, turned.z))
        return false;
    if (Entity* player = eventPlayer())
        raisePlayerEvent(*player, "onPlyerJump", 0);
    return true;
}
}
