/*
 * Gives the angles, the rotation and the eye point an entity is drawn with between ticks, and sets
 * its rotation. Yaw, pitch and roll turn from their render starts by moveShare, while body and
 * head yaw turn from their previous values by the partial tick. A rider's body yaw comes from its
 * mount and seat, and its eye is raised along the mount's rotation. getRenderPlacement gathers
 * position, rotation and eye while working out shared values once, so a change to the single
 * getters has to be matched there.
 */
#include "client/entity/EntityClient.h"

#include "client/entity/EntityClientTransforms.h"
#include "logic/world/BasePart.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
using EntityClientTransforms::wrapDegrees;

// The previous angle turned the short way towards the current one by the share.
float turnedShare(float previous, float current, float share) { return previous + wrapDegrees(current - previous) * share; }

constexpr float SneakEyeDrop = 0.2f;
}

float EntityClient::smoothAngle(float start, float current, float partialTick) const
{
    // The short way matters at the wrap: from 350 to 10 the difference of -340 wraps to 20, so
    // half a share gives 360 and not 180. The result itself is not brought back into a range.
    return turnedShare(start, current, moveShare(partialTick));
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

float EntityClient::getRenderBodyYaw(float partialTick) const
{
    // A shortcut: with no mount and no carMove, renderBodyYaw would end in this same line, so the
    // visited set need not be built.
    if (rideOnId <= 0 && !config->carMove)
        return turnedShare(m_prevBodyYaw, m_bodyYaw, partialTick);
    VisitedEntities visited;
    return renderBodyYaw(partialTick, visited);
}

float EntityClient::renderBodyYaw(float partialTick, VisitedEntities& visited) const
{
    // With carMove the entity faces by its own yaw even on a seat, so the mount is not asked.
    if (config->carMove)
        return getRenderYaw(partialTick);
    EntityRidePos seat;
    // A ring of riders turns with none of them: each is passed once.
    if (const EntityClient* ridden = riddenClient(&seat))
        if (visited.visit(getObjID()))
            return ridden->renderBodyYaw(partialTick, visited) + seat.yaw;
    return turnedShare(m_prevBodyYaw, m_bodyYaw, partialTick);
}

float EntityClient::getRenderHeadYaw(float partialTick) const { return turnedShare(m_prevHeadYaw, m_headYaw, partialTick); }

ZEPH::Quaternion EntityClient::getActorRotateQ(float partialTick) const
{
    return actorRotation(partialTick, moveShare(partialTick));
}

ZEPH::Quaternion EntityClient::actorRotation(float partialTick, float share, const float* seatYaw) const
{
    if (config->useAxisRotation != 0)
        return getAxisRotation();
    float yaw = 0.0f;
    // A locked axis stays at 0. The seat yaw that riderPlacement has already worked out saves
    // walking the mounts again; with carMove it is passed over, as renderBodyYaw ignores the mount
    // there too.
    if (prop.lockRotateBodyYaw == 0)
        yaw = seatYaw != nullptr && !config->carMove ? *seatYaw : getRenderBodyYaw(partialTick);
    const float roll = prop.lockRotateBodyRoll != 0 ? 0.0f : turnedShare(m_renderRollStart, getRotationRoll(), share);
    const float pitch = prop.lockRotateBodyPitch != 0 ? 0.0f : turnedShare(m_renderPitchStart, getRotationPitch(), share);
    return ZEPH::Quaternion::fromEulerAngles(pitch, -yaw, roll);
}

ZEPH::Vector3 EntityClient::getRenderEyePos(float partialTick) const
{
    return eyeAbove(getInterpolatedPosition(partialTick), getActorRotateQ(partialTick), partialTick);
}

EntityClient::RenderPlacement EntityClient::getRenderPlacement(float partialTick) const
{
    const float share = moveShare(partialTick);
    if (rideOnId >= 1 && !cameraMode)
        return riderPlacement(partialTick, share);
    const ZEPH::Vector3 position =
        !cameraMode && followsNothing() ? plainLerpAt(share) : getInterpolatedPosition(partialTick);
    const ZEPH::Quaternion rotation = actorRotation(partialTick, share);
    // No rider out of camera mode reaches here: the eye turns with the entity's own rotation.
    // Made in the caller's place, not assembled aside and copied there.
    return RenderPlacement{position, rotation, eyeOver(position, rotation, partialTick)};
}

EntityClient::RenderPlacement EntityClient::riderPlacement(float partialTick, float share) const
{
    RenderPlacement placement;
    EntityRidePos seat;
    const EntityClient* ridden = fromObject(getRideOnEntity(&seat));
    if (ridden == nullptr)
    {
        // Not on a seat of a client entity: the getters' own look-ups decide.
        placement.position = getInterpolatedPosition(partialTick);
        placement.actorRotation = actorRotation(partialTick, share);
        placement.eye = eyeAbove(placement.position, placement.actorRotation, partialTick);
        return placement;
    }
    VisitedEntities passed;
    // The rider's own id goes in first, as getInterpolatedPosition does before seating it, so a
    // ring that leads back to this rider stops.
    passed.visit(getObjID());
    float riddenYaw = 0.0f;
    placement.position = seatedPosition(*ridden, seat, partialTick, passed, false, riddenYaw);
    const float seatYaw = riddenYaw + seat.yaw;
    placement.actorRotation = actorRotation(partialTick, share, &seatYaw);
    placement.eye = eyeOver(placement.position, ridden->getActorRotateQ(partialTick), partialTick);
    return placement;
}

ZEPH::Vector3 EntityClient::eyeAbove(ZEPH::Vector3 position, ZEPH::Quaternion ownRotation, float partialTick) const
{
    if (rideOnId >= 1 && !cameraMode)
        if (const EntityClient* ridden = fromObject(getWorld() != nullptr ? getWorld()->getEntity(rideOnId) : nullptr))
            return eyeOver(position, ridden->getActorRotateQ(partialTick), partialTick);
    return eyeOver(position, ownRotation, partialTick);
}

ZEPH::Vector3 EntityClient::eyeOver(ZEPH::Vector3 position, ZEPH::Quaternion rotation, float partialTick) const
{
    // Few entities sit on a mount point: the seat's frame stays out of the common path, whose
    // arguments then stay in registers.
    if (m_nMountObjectId != 0)
        return seatedEye(position, rotation, partialTick);
    return position + rotation * ZEPH::Vector3(0.0f, currentEyeHeight(), 0.0f);
}

ZEPH::Vector3 EntityClient::seatedEye(ZEPH::Vector3 position, ZEPH::Quaternion rotation, float partialTick) const
{
    // A mount that has been removed leaves the position and rotation as passed in, so the eye
    // falls back to its usual place above the entity.
    if (BasePart* mount = mountObject())
    {
        // The seat, rows of its rotation and its offset, on the part's place at the partial tick.
        const float* m = m_mountTransform;
        const ZEPH::Transform seat(ZEPH::Matrix3(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]),
                                   ZEPH::Vector3(m[9], m[10], m[11]));
        // The seat is applied within the part's space and the part's frame after it; the other way
        // round, the seat's offset would not turn with the part.
        const ZEPH::Transform frame = EntityClientTransforms::partFrame(*mount, partialTick).xform(seat);
        position = frame.origin;
        rotation = frame.basis.getRotationQuaternion();
    }
    return position + rotation * ZEPH::Vector3(0.0f, currentEyeHeight(), 0.0f);
}

float EntityClient::currentEyeHeight() const { return movingStyle == Sneak ? prop.eyeHeight - SneakEyeDrop : prop.eyeHeight; }

void EntityClient::setRotation(const ZEPH::Vector3& degrees)
{
    if (degrees == getRotation())
        return;
    // The present angles are handed on negated, so this has to come before Object::setRotation
    // replaces them. The vector holds pitch, yaw and roll, while that call takes yaw first: (30,
    // 90, 0) becomes yaw 90 and pitch 30.
    rotate(-getRotationYaw(), -getRotationPitch(), -getRotationRoll(), false);
    MovableNode::setRotation(ZEPH::Vector3::ZERO);
    Object::setRotation(degrees.y, degrees.x, degrees.z);
}

void EntityClient::setRotationYaw(float degrees, bool keep)
{
    Object::setRotationYaw(degrees);
    // Without keep the start joins the new angle, so the turn shows at once at any share; with
    // keep the old start stays and the drawing turns smoothly from it. The angle is read back from
    // the object so that both ends are the very value it holds.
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
}
