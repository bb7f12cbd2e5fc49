/*
 * Passes the stored move direction and input to the entity each tick and starts its jumps by
 * writing its motion. Without an entity, moving does nothing and jumping returns false.
 */
#include "logic/world/PlayerMove.h"

#include "logic/instance/InstanceClassRegistration.h"
#include "logic/world/Entity.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/bindings/MoveNodeScriptClasses.h"

#include <algorithm>

namespace QUADRON
{
void PlayerMove::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<PlayerMove, MoveBase>("PlayerMove", true, &openPlayerMoveScriptClass);
}

QUADRON_DEFINE_INSTANCE_TYPE(PlayerMove, MoveBase, "PlayerMove")

void PlayerMove::tick() { tryMove(m_moveDir, m_moveInput); }

void PlayerMove::tryMove(const ZEPH::Vector3& moveDir, const ZEPH::Vector3& moveInput)
{
    if (m_pEntity != nullptr)
        m_pEntity->tryMove(moveDir, moveInput);
}

bool PlayerMove::jump(float x, float z)
{
    if (m_pEntity == nullptr)
        return false;
    Entity& entity = *m_pEntity;
    const EntityConfig& config = *entity.config;
    const float jumpSpeed = entity.prop.jumpSpeed;
    // Written as a negated comparison so that a NaN speed is refused too.
    if (!(jumpSpeed > 0.0f) || config.carMove || !config.canJump || !entity.canMove())
        return false;
    const bool swimming = entity.isSwimming();
    // A swimmer keeps its horizontal motion and x and z are ignored; the jump below replaces the
    // whole motion.
    if (swimming && !config.canBoat)
    {
        entity.motion.y = config.swimJumpSpeedFactor * jumpSpeed;
        entity.onGround = false;
        return true;
    }
    // A maximum of 0 means no cap: a jumpSpeed of 0.5 stays 0.5, while a maximum of 0.4 lowers it
    // to 0.4.
    const float speed = config.maxJumpSpeed > 0.0f ? std::min(config.maxJumpSpeed, jumpSpeed) : jumpSpeed;
    // A boat rises straight out of the water.
    if (swimming)
        x = z = 0.0f;
    entity.motion = ZEPH::Vector3(x, speed, z);
    entity.onGround = false;
    return true;
}
}
