#pragma once

#include "logic/csg/MountPoint.h"
#include "logic/force/VehicleControl.h"

#include <cstdint>

namespace QUADRON
{
class EntityClient;

// The seat of a part on the client: seats the entity that mountId names on the parent part,
// releases it, and keeps it at the seat every logic tick. An id that names no EntityClient, or a
// parent that is no part, seats nothing. Main thread only.
class MountPointClient : public MountPoint
{
public:
    // "MountPointClient", made under "MountPoint".
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    void tick() override;
    void detachMounted() override;
    void unmountEntity(std::int64_t previousId) override;
    void updateMountedEntity() override;

private:
    static EntityClient* seatedEntity(std::int64_t id);
};

// The vehicle controller on the client: it drives with what the entity seated on its part is
// trying to do.
class VehicleControlClient : public VehicleControl
{
public:
    // "VehicleControlClient", made under "VehicleControl".
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    // The parent part's seated entity's try-move direction; zero when the parent is no part.
    ZEPH::Vector3 getMoveInput() override;
};
}
