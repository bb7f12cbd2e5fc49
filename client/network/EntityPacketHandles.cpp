#include "client/network/PacketHandlerContext.h"
#include "client/network/S2CPlayerActionPacketHandles.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "logic/instance/Instance.h"
#include "logic/world/BasePart.h"
#include "logic/world/Entity.h"
#include "logic/world/FinitePosition.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace QUADRON
{
namespace
{
using PacketHandlerContext::hooks;

// The world's entity of the id; the packet is dropped, logged, while there is no world.
Entity* entityOf(std::int32_t entityId, const char* packetName)
{
    World* world = PacketHandlerContext::clientWorld();
    if (world == nullptr)
    {
        ZEPH_LOG_ERROR("%s before world create !!!", packetName);
        return nullptr;
    }
    return world->getEntity(entityId);
}

// HP and VP alike: a change reaches the scripts as the difference.
void applyPoints(Entity& entity, float Entity::*points, float value, const char* notifyName)
{
    const float old = entity.*points;
    const float change = old - value;
    if (change == 0.0f || std::isnan(change))
        return;
    entity.*points = value;
    entity.entityScriptEvent("entityPropNotifyEvent", notifyName, value - old);
}

// Where the entity stands on a part: the position is relative to that part. The previous
// relative position is where the drawing on the part starts.
void standOn(Entity& entity, const ZEPH::Vector3& position, std::int64_t keptPartId, const ZEPH::Vector3& keptHitchingPos,
             float partialTick)
{
    entity.hitchingPos = position;
    Instance* standOnInstance = Instance::getByInstanceId(entity.standingPartId);
    // Without scale, as the drawing places the entity in the part's frame.
    if (BasePart* part = BasePart::fromInstance(standOnInstance))
        entity.setPosition(part->toWorldPosition(position, false));
    if (entity.standingPartId == keptPartId)
        entity.prevHitchingPos = keptHitchingPos;
    else if (standOnInstance != nullptr && hooks().previousRenderPositionOn)
    {
        if (const auto previous = hooks().previousRenderPositionOn(entity, *standOnInstance, partialTick))
            entity.prevHitchingPos = *previous;
    }
}
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketEntityMovement>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketEntityMovement");
    const S2CPacketEntityMovement& move = *packet;
    Entity* entity = entityOf(move.entityId, "S2CPacketEntityMovement");
    if (entity == nullptr)
        return;
    // This client moves such an entity itself.
    if (entity->isControlledLocally() && entity->getMode() == Entity::CommonMode)
        return;
    if (!entity->enableSyncMovement)
        return;
    const ZEPH::Vector3 position(move.posX, move.posY, move.posZ);
    // A non-finite position would take the entity out of its map's chunks and every query.
    if (!isFinitePosition(position))
    {
        ZEPH_LOG_ERROR("S2CPacketEntityMovement: entity %d moved to a non-finite position, dropped",
                       static_cast<int>(move.entityId));
        return;
    }

    const std::int64_t keptPartId = entity->standingPartId;
    const ZEPH::Vector3 keptHitchingPos = entity->hitchingPos;
    const float partialTick = PacketHandlerContext::renderPartialTick();
    // In float: the configuration's delay may be the largest int.
    const float ticks = static_cast<float>(entity->config->posSyncDelay) + 1.0f;
    if (hooks().applyServerMovement)
        hooks().applyServerMovement(*entity, move.hitchingToId, position, move.yaw, move.pitch, ticks, partialTick);

    entity->standingPartId = static_cast<std::int64_t>(move.standOnPartId);
    if (entity->standingPartId != 0)
        standOn(*entity, position, keptPartId, keptHitchingPos, partialTick);

    // The client entity draws the roll at once.
    entity->setRotationRoll(move.roll);
    entity->isMoving = move.isMoving != 0;
    entity->onGround = move.onGround != 0;
    if (entity->onGround)
        entity->isFalling = false;
    entity->setForceSwimMode(move.forceSwimMode != 0);
    entity->setForceClimbMode(move.forceClimbMode != 0, move.forceClimbSpeed, move.forceClimbYaw);
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketEntityHP>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketEntityHP");
    if (Entity* entity = entityOf(packet->entityId, "S2CPacketEntityHP"))
        applyPoints(*entity, &Entity::curHp, packet->hp, "ENTITY_HP_NOTIFY");
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketEntityVP>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketEntityVP");
    if (Entity* entity = entityOf(packet->entityId, "S2CPacketEntityVP"))
        applyPoints(*entity, &Entity::curVp, packet->vp, "ENTITY_VP_NOTIFY");
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketEntityForceMove>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketEntityForceMove");
    const S2CPacketEntityForceMove& force = *packet;
    Entity* entity = entityOf(force.entityId, "S2CPacketEntityForceMove");
    if (entity == nullptr)
        return;
    const ZEPH::Vector3 target(force.targetX, force.targetY, force.targetZ);
    if (!isFinitePosition(target))
    {
        ZEPH_LOG_ERROR("S2CPacketEntityForceMove: entity %d forced to a non-finite target, dropped",
                       static_cast<int>(force.entityId));
        return;
    }
    entity->forceTargetPos = target;
    // forceTicks comes from the wire: the sum is taken in 64 bits and kept to a valid tick.
    const std::int64_t tick = static_cast<std::int64_t>(static_cast<std::int32_t>(entity->getTickCount())) +
                              force.forceTicks + 1;
    entity->forceTime = ZEPH::Math::ClampToInt(tick);
    entity->isSimpleMove = force.isSimpleMove != 0;
}
}
