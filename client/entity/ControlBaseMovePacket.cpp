/*
 * Decides on each call whether the controlled entity's movement goes to the server. sendMovePacket
 * builds a packet from the entity, and getSendDelay compares it with the last sent and last built
 * ones and answers how many ticks must have passed since the last send. The packet and position
 * built are kept even when nothing is sent, because the next call's turn test needs them as its
 * middle value.
 */
#include "client/entity/ControlBase.h"

#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "logic/world/ObjectConfigs.h"

namespace QUADRON
{
namespace
{
constexpr std::int32_t DefaultPosSyncDelay = 5;

std::int32_t posSyncDelayOf(const EntityClient& entity)
{
    // An entity without a configuration falls back to 5 ticks.
    return entity.config != nullptr ? entity.config->posSyncDelay : DefaultPosSyncDelay;
}

std::shared_ptr<ControlBase::MovePacket> buildMovePacket(const EntityClient& entity, std::uint16_t controlVersion)
{
    auto packet = std::shared_ptr<ControlBase::MovePacket>(new ControlBase::MovePacket());
    // Relative to what carries it, so that the server places it on its carrier.
    const bool carried = entity.hitchingToId != 0 || entity.standingPartId != 0;
    const ZEPH::Vector3& position = carried ? entity.hitchingPos : entity.getPosition();
    packet->posX = position.x;
    packet->posY = position.y;
    packet->posZ = position.z;
    packet->yaw = entity.getRotationYaw();
    packet->pitch = entity.getRotationPitch();
    packet->roll = entity.getRotationRoll();
    packet->hitchingToId = entity.hitchingToId;
    packet->standOnPartId = static_cast<std::uint64_t>(entity.standingPartId);
    packet->onGround = entity.onGround ? 1 : 0;
    packet->isMoving = entity.isMoving ? 1 : 0;
    packet->controlVersion = controlVersion;
    packet->forceSwimMode = entity.forceSwimMode ? 1 : 0;
    packet->forceClimbMode = entity.forceClimbMode ? 1 : 0;
    packet->forceClimbSpeed = entity.forceClimbSpeed;
    packet->forceClimbYaw = entity.forceClimbParam;
    return packet;
}

// The middle value is an extreme of the three: the movement turned there.
bool turned(float sent, float built, float now)
{
    // Strict on both sides: heights 1, 3, 2 turn at 3, while 1, 3, 3 is no turn yet.
    return (built > sent && built > now) || (built < sent && built < now);
}
}

void ControlBase::sendMovePacket()
{
    EntityClient* entity = m_pEntity;
    if (entity == nullptr)
        return;
    const auto tick = static_cast<std::int32_t>(entity->getTickCount());
    std::shared_ptr<MovePacket> packet = buildMovePacket(*entity, m_controlVersion);
    // The packet goes in by reference: on a turn it comes back as the previously built one, and
    // that one is sent.
    const std::int32_t delay = getSendDelay(packet);
    // A negative delay means there is nothing to send. With a delay of 5 and a last send at tick
    // 100, the packet goes out from tick 105 on.
    if (delay >= 0 && tick >= m_lastSendTick + delay && m_bEnable)
    {
        EntityClientHost::current().sendPacket(packet);
        m_lastSendTick = tick;
        m_lastSentPacket = packet;
        m_lastSentPos = entity->getPosition();
    }
    m_lastBuiltPacket = std::move(packet);
    m_lastBuiltPos = entity->getPosition();
}

std::int32_t ControlBase::getSendDelay(std::shared_ptr<MovePacket>& packet)
{
    if (m_pEntity == nullptr)
        return -1;
    // With nothing sent before there is nothing to compare with, so the first packet need not
    // wait.
    if (m_lastSentPacket == nullptr)
        return 0;
    EntityClient& entity = *m_pEntity;
    const MovePacket& sent = *m_lastSentPacket;
    const std::int32_t posSyncDelay = posSyncDelayOf(entity);
    if (m_bEnable)
    {
        // Starting or stopping to walk does not wait for the sync delay.
        if (packet->isMoving != sent.isMoving)
            return 0;
        if (m_lastBuiltPacket != nullptr)
        {
            const ZEPH::Vector3& now = entity.getPosition();
            // Height counts as a turn only when the previous packet was in the air, so the top of
            // a jump is sent at once but a bump while walking is not.
            const bool turnedY =
                m_lastBuiltPacket->onGround == 0 && turned(m_lastSentPos.y, m_lastBuiltPos.y, now.y);
            if (turnedY || turned(m_lastSentPos.x, m_lastBuiltPos.x, now.x) ||
                turned(m_lastSentPos.z, m_lastBuiltPos.z, now.z))
            {
                packet = m_lastBuiltPacket;
                return 0;
            }
        }
        // Landing is sent at once, leaving the ground after the sync delay.
        if (packet->onGround != sent.onGround)
            return packet->onGround != 0 ? 0 : posSyncDelay;
        if (packet->posX != sent.posX || packet->posY != sent.posY || packet->posZ != sent.posZ)
            return posSyncDelay;
        if (entity.hasMoved())
            return 0;
    }
    if (packet->yaw != sent.yaw || packet->pitch != sent.pitch || packet->roll != sent.roll)
        return posSyncDelay;
    // Nothing changed, so the wait is counted from this tick. If tick 200 is unchanged and only
    // the position changes at 201, a delay of 5 sends at 205.
    m_lastSendTick = static_cast<std::int32_t>(entity.getTickCount());
    return -1;
}
}
