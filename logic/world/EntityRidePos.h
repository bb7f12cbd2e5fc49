#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>

namespace QUADRON
{
// A seat of a rideable entity (EntityConfig::RidePos); apart, so that riders name seats
// without the whole configuration.
struct EntityRidePos
{
    // The seat's offset from the mount, turned with the mount's body.
    ZEPH::Vector3 position;
    // As the table gives it.
    float yaw = 0.0f;
    bool ctrl = false;
    // Its attach point's place in the attach point list; -1 for none.
    std::int32_t attachPoint = -1;
};
}
