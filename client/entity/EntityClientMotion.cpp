#include "client/entity/EntityClient.h"

#include "logic/instance/Scene.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// Into [-180, 180).
float wrapDegrees(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped >= 180.0f)
        wrapped -= 360.0f;
    if (wrapped < -180.0f)
        wrapped += 360.0f;
    return wrapped;
}

bool isUnset(const ZEPH::Vector3& position)
{
    return position.x == Object::UnsetComponent || position.y == Object::UnsetComponent ||
           position.z == Object::UnsetComponent;
}

// Turns from towards target by at most step, not at all within the dead zone; wrapped.
float turnTowards(float from, float target, float deadZone, float step)
{
    const float error = wrapDegrees(target - from);
    float turned = from;
    if (error > deadZone)
        turned += std::min(error, step);
    else if (error < -deadZone)
        turned -= std::min(-error, step);
    return wrapDegrees(turned);
}

// The previous angle at most half a turn from the current one.
float nearPrevious(float previous, float current) { return current + wrapDegrees(previous - current); }

constexpr float DegreesPerRadian = 57.29577f;
// The squared horizontal distance below which a move gives no walking direction.
constexpr float StillDistanceSq = 0.0025f;
}

float EntityClient::moveElapsed(float partialTick) const
{
    return static_cast<float>(getTickCount()) + partialTick - m_moveStartTick;
}

ZEPH::Vector3 EntityClient::getInterpolatedPosition(float partialTick) const
{
    const ZEPH::Vector3& position = getPosition();
    // A move smoothed over no ticks is where it went at once, and so is an entity the server
    // never moved.
    if (isUnset(position) || !(m_moveSmoothTicks > 0.0f))
        return position;
    const float elapsed = moveElapsed(partialTick);
    if (elapsed <= 0.0f)
        return m_prevPosition;
    if (elapsed >= m_moveSmoothTicks)
        return position;
    return m_prevPosition + (position - m_prevPosition) * (elapsed / m_moveSmoothTicks);
}

float EntityClient::smoothAngle(float start, float current, float partialTick) const
{
    const float turn = wrapDegrees(current - start);
    const float elapsed = moveElapsed(partialTick);
    if (elapsed <= 0.0f)
        return start;
    if (elapsed >= m_moveSmoothTicks)
        return start + turn;
    return start + turn * elapsed / m_moveSmoothTicks;
}

float EntityClient::getRenderYaw(float partialTick) const
{
    return smoothAngle(m_renderYawStart, getRotationYaw(), partialTick);
}

float EntityClient::getRenderPitch(float partialTick) const
{
    return smoothAngle(m_renderPitchStart, getRotationPitch(), partialTick);
}

float EntityClient::getRenderRoll(float partialTick) const
{
    return smoothAngle(m_renderRollStart, getRotationRoll(), partialTick);
}

ZEPH::Quaternion EntityClient::getRenderRotation(float partialTick) const
{
    return ZEPH::Quaternion::fromEulerAngles(getRenderPitch(partialTick), -getRenderYaw(partialTick),
                                             getRenderRoll(partialTick));
}

void EntityClient::setMove(std::int32_t vehicleId, const ZEPH::Vector3& position, float yaw, float pitch,
                           float smoothTicks, float partialTick, bool keepBodyYaw)
{
    World* world = getWorld();
    Entity* vehicle = vehicleId != 0 && world != nullptr ? world->getEntity(vehicleId) : nullptr;
    const ZEPH::Vector3 vehiclePosition = vehicle != nullptr ? vehicle->getPosition() : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    // A script's negative or undefined count smooths nothing.
    if (!(smoothTicks >= 0.0f))
        smoothTicks = 0.0f;

    const ZEPH::Vector3& current = getPosition();
    if (isUnset(current))
        m_prevPosition = position + vehiclePosition;
    else if (vehicle != nullptr && vehicleId == m_lastVehicleId)
    {
        // The origin moves with the vehicle: what is left of the last move, relative to it.
        const ZEPH::Vector3 pending = current - m_prevPosition;
        ZEPH::Vector3 relative = m_lastVehiclePos - pending;
        const float elapsed = moveElapsed(partialTick);
        if (elapsed >= m_moveSmoothTicks)
            relative = m_lastVehiclePos;
        else if (elapsed > 0.0f)
            relative = relative + pending * (elapsed / m_moveSmoothTicks);
        m_prevPosition = relative + vehiclePosition;
    }
    else
        m_prevPosition = getInterpolatedPosition(partialTick);

    m_renderYawStart = getRenderYaw(partialTick);
    m_renderPitchStart = getRenderPitch(partialTick);
    m_lastVehicleId = vehicleId;
    if (vehicleId != 0)
        m_lastVehiclePos = position;

    setPosition(position + vehiclePosition);
    motion = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    Object::setRotation(yaw, pitch, 0.0f);
    if (config->movementUpdateBodyYaw && !config->enableAI && !keepBodyYaw)
    {
        m_prevBodyYaw += yaw - m_bodyYaw;
        m_bodyYaw = yaw;
    }
    m_positionSetByServer = true;
    m_serverIsMoving = isMoving;
    m_serverOnGround = onGround;
    m_moveStartTick = static_cast<float>(getTickCount()) + partialTick;
    m_moveSmoothTicks = smoothTicks;
}

void EntityClient::setRotation(const ZEPH::Vector3& degrees)
{
    if (degrees == getRotation())
        return;
    rotate(-getRotationYaw(), -getRotationPitch(), -getRotationRoll(), false);
    MovableNode::setRotation(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    Object::setRotation(degrees.y, degrees.x, degrees.z);
}

void EntityClient::setRotationYaw(float degrees, bool keep)
{
    Object::setRotationYaw(degrees);
    if (!keep)
        m_renderYawStart = getRotationYaw();
}

void EntityClient::setRotationPitch(float degrees, bool keep)
{
    Object::setRotationPitch(degrees);
    if (!keep)
        m_renderPitchStart = getRotationPitch();
}

void EntityClient::setRotationRoll(float degrees, bool keep)
{
    Object::setRotationRoll(degrees);
    if (!keep)
        m_renderRollStart = getRotationRoll();
}

void EntityClient::updateBodyYaw()
{
    const float yaw = getRotationYaw();
    float target = yaw;
    float deadZone = 0.0f;
    const ZEPH::Vector3 climbPoint = isClimbing();
    if (climbPoint == ZEPH::Vector3(0.0f, 0.0f, 0.0f))
    {
        const Scene* scene = getScene();
        deadZone = scene != nullptr && scene->isEditor() ? 0.0f : prop.bodyTurnMin;
        const bool walking = isMoving || !onGround;
        const bool mayTurn = !isHurting() || prop.enableMovementWhenHurt != 0;
        if (walking && mayTurn && prop.calcYawBySpeedDir != 0 && !(m_prevPosition == ZEPH::Vector3(0.0f, 0.0f, 0.0f)))
        {
            const ZEPH::Vector3 moved = getPosition() - m_prevPosition;
            const bool far = moved.x * moved.x + moved.z * moved.z > StillDistanceSq;
            const float direction = far || prop.forceUpdateRenderRotationYaw != 0
                                        ? std::atan2(moved.z, moved.x) * DegreesPerRadian - 90.0f
                                        : m_bodyYaw;
            const float limit = std::fabs(prop.bodyTurnMax);
            target = yaw + std::clamp(wrapDegrees(direction - yaw), -limit, limit);
            deadZone = 0.0f;
        }
    }
    else
    {
        // On a ladder the body faces the climb: the forced climb's stored yaw, or the yaw the
        // climb started with.
        target = climbYaw;
        climbYaw = target;
    }

    m_prevBodyYaw = m_bodyYaw;
    m_bodyYaw = turnTowards(m_bodyYaw, target, deadZone, prop.bodyTurnSpeed);
    m_prevBodyYaw = nearPrevious(m_prevBodyYaw, m_bodyYaw);
    m_prevHeadYaw = m_headYaw;
    m_headYaw = turnTowards(m_headYaw, yaw, 0.0f, prop.headTurnSpeed);
    m_prevHeadYaw = nearPrevious(m_prevHeadYaw, m_headYaw);
}
}
