/*
 * Works out where an entity is drawn between ticks and takes in the server moves that this drawing
 * smooths. setMove stores a start and an end; getInterpolatedPosition later blends them by
 * moveShare, or builds the place from a ridden entity, a carrier or the part stood on. Calls along
 * such a chain share one set of visited ids, so a ring of entities comes to an end. The rest keeps
 * a bounded queue of the parent actor's positions while riding, and the part that a seat is
 * mounted on.
 */
#include "client/entity/EntityClient.h"

#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityClientTransforms.h"
#include "engine/actor/ActorObject.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneNode.h"
#include "logic/world/BasePart.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// Never placed: unset, or where an object without a position waits.
bool isUnset(const ZEPH::Vector3& position)
{
    return position.x == Object::UnsetComponent || position.y == Object::UnsetComponent ||
           position.z == Object::UnsetComponent ||
           (position.x == Object::ParkingComponent && position.y == Object::ParkingComponent &&
            position.z == Object::ParkingComponent);
}

ZEPH::Vector3 interpolatedPositionOf(const Entity& entity, float partialTick, VisitedEntities& visited,
                                     bool skipCameraMode)
{
    const EntityClient* client = EntityClient::fromObject(&entity);
    return client != nullptr ? client->getInterpolatedPosition(partialTick, &visited, skipCameraMode)
                             : entity.getPosition();
}
}

ZEPH::Vector3 EntityClient::lerpMove(const ZEPH::Vector3& from, const ZEPH::Vector3& delta, float partialTick) const
{
    return from + delta * moveShare(partialTick);
}

ZEPH::Vector3 EntityClient::plainLerp(float partialTick) const { return plainLerpAt(moveShare(partialTick)); }

ZEPH::Vector3 EntityClient::plainLerpAt(float share) const
{
    const ZEPH::Vector3& position = getPosition();
    // An entity the server never moved is drawn where it is.
    if (isUnset(position))
        return position;
    return m_prevPosition + (position - m_prevPosition) * share;
}

ZEPH::Vector3 EntityClient::hitchRelativePosition(float partialTick) const
{
    // Blends inside the carrier's space. With the position at 10, the start at 7 and hitchingPos
    // 2, pending is 3 and the blend runs from -1 to 2, giving 0.5 at half share; a full share
    // gives hitchingPos itself.
    const ZEPH::Vector3 pending = getPosition() - m_prevPosition;
    return lerpMove(hitchingPos - pending, pending, partialTick);
}

const EntityClient* EntityClient::riddenClient(EntityRidePos* seat) const
{
    return rideOnId > 0 ? fromObject(getRideOnEntity(seat)) : nullptr;
}

ZEPH::Vector3 EntityClient::getInterpolatedPosition(float partialTick, VisitedEntities* visited,
                                                    bool skipCameraMode) const
{
    if (cameraMode && !skipCameraMode)
        return lerpMove(m_prevCameraModePos, cameraModePos - m_prevCameraModePos, partialTick);

    if (followsNothing())
        return plainLerp(partialTick);
    VisitedEntities local;
    VisitedEntities& passed = visited != nullptr ? *visited : local;
    EntityRidePos seat;
    if (const EntityClient* ridden = riddenClient(&seat))
    {
        if (!passed.visit(getObjID()))
            return plainLerp(partialTick);
        float riddenYaw = 0.0f;
        return seatedPosition(*ridden, seat, partialTick, passed, skipCameraMode, riddenYaw);
    }

    const Entity* carrier = getHitchingTarget();
    if (carrier == nullptr)
    {
        // hitchingPos is taken in the part's own space here: the blend is made there and then put
        // through the part's frame at the same partial tick, so the entity turns and moves with
        // the part.
        if (standingPartId != 0)
            if (BasePart* part = BasePart::fromInstance(Instance::getByInstanceId(standingPartId)))
                return EntityClientTransforms::partFrame(*part, partialTick)
                    .xformPoint(lerpMove(prevHitchingPos, hitchingPos - prevHitchingPos, partialTick));
        return plainLerp(partialTick);
    }
    // An id met a second time ends the chain with that entity's own blend: with A hitched to B and
    // B to A, the walk goes A, B, then A again, and stops there instead of recursing forever.
    if (!passed.visit(getObjID()))
        return plainLerp(partialTick);
    return interpolatedPositionOf(*carrier, partialTick, passed, skipCameraMode) + hitchRelativePosition(partialTick);
}

ZEPH::Vector3 EntityClient::seatedPosition(const EntityClient& ridden, const EntityRidePos& seat, float partialTick,
                                           VisitedEntities& passed, bool skipCameraMode, float& riddenYaw) const
{
    // The seat offset is turned about the vertical axis by the mount's yaw: at 90 degrees a seat
    // at (0, 1, 2) lands at (-2, 1, 0) from the mount. The yaw goes back to the caller in degrees,
    // without the seat's own yaw.
    riddenYaw = ridden.renderBodyYaw(partialTick, passed);
    const float bodyYaw = riddenYaw * EntityClientTransforms::RadiansPerDegree;
    const ZEPH::Vector3& s = seat.position;
    const float c = std::cos(bodyYaw);
    const float n = std::sin(bodyYaw);
    return ridden.getInterpolatedPosition(partialTick, &passed, skipCameraMode) +
           ZEPH::Vector3(s.x * c - s.z * n, s.y, s.x * n + s.z * c);
}

const ZEPH::Vector3& EntityClient::getRenderPosition()
{
    // One value serves the calls of all entities, so the returned reference shows this entity's
    // place only until the next call; copy it before asking another.
    static ZEPH::Vector3 s_position;
    s_position = getInterpolatedPosition(EntityClientHost::current().partialTick());
    return s_position;
}

void EntityClient::setMove(std::int32_t hitchingId, const ZEPH::Vector3& position, float yaw, float pitch,
                           float smoothTicks, float partialTick, bool keepBodyYaw)
{
    World* world = getWorld();
    Entity* carrier = hitchingId != 0 && world != nullptr ? world->getEntity(hitchingId) : nullptr;
    const ZEPH::Vector3 carrierPosition = carrier != nullptr ? carrier->getPosition() : ZEPH::Vector3::ZERO;
    // A script's negative or undefined count smooths nothing.
    if (!(smoothTicks >= 0.0f))
        smoothTicks = 0.0f;

    // The start and the render angles below are taken while the old position, hitch and angles
    // still stand, or the drawing would jump. For an unchanged carrier at 100 with a blended
    // offset of 0.5, the start is 100.5; a new offset of 5 gives position 105, pending 4.5 and
    // again a relative start of 0.5.
    if (isUnset(getPosition()))
        m_prevPosition = position + carrierPosition;
    else if (carrier != nullptr && hitchingId == hitchingToId)
        // The start moves with the carrier: what is left of the last move, relative to it.
        m_prevPosition = hitchRelativePosition(partialTick) + carrierPosition;
    else
        m_prevPosition = getInterpolatedPosition(partialTick);

    m_renderYawStart = getRenderYaw(partialTick);
    m_renderPitchStart = getRenderPitch(partialTick);
    hitchingToId = hitchingId;
    if (hitchingId != 0)
        hitchingPos = position;

    setPosition(position + carrierPosition);
    motion = ZEPH::Vector3::ZERO;
    Object::setRotation(yaw, pitch, 0.0f);
    if (config->movementUpdateBodyYaw && !config->enableAI && !keepBodyYaw)
    {
        // Both ends shift by the same amount, so the turn still under way is kept: 10 towards 30
        // with a new yaw of 50 becomes 30 towards 50.
        m_prevBodyYaw += yaw - m_bodyYaw;
        m_bodyYaw = yaw;
    }
    m_positionSetByServer = true;
    m_serverIsMoving = isMoving;
    m_serverOnGround = onGround;
    m_moveStartTick = static_cast<float>(getTickCount()) + partialTick;
    m_moveSmoothTicks = smoothTicks;
}

void EntityClient::setRideOnRenderPosQueueSize(std::int32_t size)
{
    if (size < 0)
        return;
    if (size > MaxRideOnRenderPosQueueSize)
    {
        ZEPH_LOG_ERROR("EntityClient: a ride queue of %d frames is refused, %d at most", size,
                       MaxRideOnRenderPosQueueSize);
        return;
    }
    if (size == 0)
        m_rideOnRenderPosQueue.clear();
    m_rideOnRenderPosQueueSize = size;
}

void EntityClient::pushRidePosition()
{
    if (isStaticEntity || m_rideOnRenderPosQueueSize <= 0 || rideOnId == 0 || m_actor == nullptr)
        return;
    const ZEPH::ActorObject* carrier = m_actor->m_pParentActor;
    if (carrier == nullptr || carrier->getSceneNode() == nullptr)
        return;
    // A loop, since the size may have been lowered: five held with a new size of three drop to two
    // before the push makes three.
    while (m_rideOnRenderPosQueue.size() >= static_cast<std::size_t>(m_rideOnRenderPosQueueSize))
        m_rideOnRenderPosQueue.pop_front();
    m_rideOnRenderPosQueue.push_back(carrier->getSceneNode()->getWorldPosition());
}

BasePart* EntityClient::mountObject() const
{
    if (m_nMountObjectId == 0)
        return nullptr;
    Instance* part = getByRuntimeId(m_nMountObjectId);
    return part != nullptr && !part->getRemoved() ? BasePart::fromInstance(part) : nullptr;
}

void EntityClient::setMountTransform(BasePart* part, Instance* mountPoint, const float transform[12])
{
    // Ids are kept in place of pointers, so mountObject looks the part up anew and gives null once
    // it is removed. A null part stores 0, which eyeOver takes as no mount. The transform must
    // hold twelve floats.
    m_nMountObjectId = part != nullptr ? part->getRuntimeID() : 0;
    m_nMountPointId = mountPoint != nullptr ? mountPoint->getRuntimeID() : 0;
    std::copy(transform, transform + 12, m_mountTransform);
}
}
