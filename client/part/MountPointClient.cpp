/*
 * Seats an entity on the parent part and feeds that entity's movement to a vehicle controller on
 * the same part. The seat stores just an id, so each operation looks the entity up again instead
 * of keeping a pointer. Seating hands over a twelve-float transform, releasing hands over null
 * owners with an identity one, and the tick moves the entity along with the part.
 */
#include "client/part/MountPointClient.h"

#include "client/entity/EntityClient.h"
#include "client/twin/ClientTwin.h"
#include "logic/world/BasePart.h"

namespace QUADRON
{
namespace
{
// The seat rotation's rows, then the offset.
void seatTransform(const ZEPH::Transform& mount, float out[12])
{
    // Row by row: row 1, column 2 lands in out[5], and the nine rotation values end at out[8],
    // just before the offset.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[row * 3 + column] = mount.basis[row][column];
    out[9] = mount.origin.x;
    out[10] = mount.origin.y;
    out[11] = mount.origin.z;
}

// Same layout as seatTransform writes: ones at 0, 4 and 8 make the identity rotation, and the last
// three floats are a zero offset.
constexpr float NoSeat[12] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
}

QUADRON_DEFINE_INSTANCE_TYPE(MountPointClient, MountPoint, "MountPointClient")
QUADRON_DEFINE_INSTANCE_TYPE(VehicleControlClient, VehicleControl, "VehicleControlClient")

void MountPointClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ClientTwin::registerTwin<MountPointClient, MountPoint>(&MountPoint::registerClass, "MountPointClient",
                                                           "MountPoint", true, {});
}

void VehicleControlClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ClientTwin::registerTwin<VehicleControlClient, VehicleControl>(
        &VehicleControl::registerLuaClass, "VehicleControlClient", "VehicleControl", true, {});
}

EntityClient* MountPointClient::seatedEntity(std::int64_t id)
{
    // Id 0 means an empty seat, so it skips the lookup.
    if (id == 0)
        return nullptr;
    return ClientTwin::castFrom<EntityClient>(Instance::getByInstanceId(id));
}

void MountPointClient::updateMountedEntity()
{
    // An empty seat returns here without releasing anybody; releasing is unmountEntity's work.
    if (getMountId() == 0 || getParent() == nullptr)
        return;
    EntityClient* entity = seatedEntity(getMountId());
    BasePart* part = BasePart::fromInstance(getParent());
    if (entity == nullptr || part == nullptr)
        return;
    float transform[12];
    seatTransform(getMountTransform(), transform);
    entity->setMountTransform(part, this, transform);
    entity->resetHitchingInfo();
}

void MountPointClient::unmountEntity(std::int64_t previousId)
{
    // The part's vehicle no longer drives with the input of the entity that left.
    if (BasePart* part = BasePart::fromInstance(getParent()))
        part->setMountEntityTryMoveDir(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    // Looked up after the part's direction is cleared, so the vehicle stops even when the id no
    // longer finds an entity. The id is a parameter because the seat may already name another one.
    EntityClient* entity = seatedEntity(previousId);
    if (entity == nullptr)
        return;
    entity->setMountTransform(nullptr, nullptr, NoSeat);
    entity->resetHitchingInfo();
}

void MountPointClient::detachMounted()
{
    if (getMountId() != 0)
        unmountEntity(getMountId());
}

void MountPointClient::tick()
{
    // The logic's tick first: it lets go of an entity that is gone and keeps the collision
    // exclusion on the part's current body.
    MountPoint::tick();
    // Read after the base tick, which may have changed the mount id.
    EntityClient* entity = seatedEntity(getMountId());
    BasePart* part = BasePart::fromInstance(getParent());
    if (entity == nullptr || part == nullptr)
        return;
    entity->setPosition(part->toWorldPosition(getPos(), false));
    entity->resetHitchingInfo();
    if (!entity->hasMountObject())
        setMountId(getMountId());
}

ZEPH::Vector3 VehicleControlClient::getMoveInput()
{
    // This is the value unmountEntity zeroes on the part, so an emptied seat gives no input.
    const BasePart* part = BasePart::fromInstance(getParent());
    return part != nullptr ? part->getMountEntityTryMoveDir() : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}
}
