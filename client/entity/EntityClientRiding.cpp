/*
 * Moves an entity's actor from its old mount's actor to the new one's when its ride changes. It
 * detaches, lets Entity::setRideOn change the ride, then attaches, but only if both actors exist
 * and the seat's indexes are in range; an early return therefore leaves the ride set with no actor
 * attached.
 */
#include "client/entity/EntityClient.h"

#include "engine/actor/ActorObject.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

namespace QUADRON
{
namespace
{
EntityClient* clientEntity(World* world, std::int32_t id)
{
    return world != nullptr && id > 0 ? dynamic_cast<EntityClient*>(world->getEntity(id)) : nullptr;
}
}

void EntityClient::setRideOn(std::int32_t id, std::int32_t idx)
{
    World* world = getWorld();
    if (EntityClient* oldMount = clientEntity(world, rideOnId); oldMount != nullptr && oldMount->m_actor != nullptr &&
                                                                 m_actor != nullptr)
        oldMount->m_actor->DetachChild(m_actor);
    // rideOnId had to be read above, before the base call takes in the new id; after it the old
    // mount could no longer be found.
    Entity::setRideOn(id, idx);
    EntityClient* mount = clientEntity(world, id);
    if (mount == nullptr || mount->m_actor == nullptr || m_actor == nullptr || idx < 0)
        return;
    const std::vector<EntityConfig::RidePos>& seats = mount->config->ridePos;
    if (static_cast<std::size_t>(idx) >= seats.size())
        return;
    // Two look-ups in a row, each with its own range: seat 1 with attachPoint 3 needs at least
    // four entries in the mount's attachPoints.
    const std::int32_t point = seats[static_cast<std::size_t>(idx)].attachPoint;
    const auto& mountPoints = mount->config->attachPoints;
    if (point < 0 || static_cast<std::size_t>(point) >= mountPoints.size())
        return;
    const auto& ownPoints = config->attachPoints;
    const bool ownInRange =
        rideOnAttachPointsIndex >= 0 && static_cast<std::size_t>(rideOnAttachPointsIndex) < ownPoints.size();
    mount->m_actor->AttachChild(m_actor, mountPoints[static_cast<std::size_t>(point)],
                                ownInRange ? ownPoints[static_cast<std::size_t>(rideOnAttachPointsIndex)]
                                           : ZEPH::ActorObject::AttachPointConfig());
}
}
