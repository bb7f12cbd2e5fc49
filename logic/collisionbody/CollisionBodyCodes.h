#pragma once

#include "logic/instance/CanTick.h"

#include <cstdint>

namespace QUADRON::CollisionBodyCodes
{
// The notifications the collision bodies act on, and the tick group that keeps them in step.
inline constexpr std::int32_t EnteredScene = 1;
inline constexpr std::int32_t LeavingScene = 2;
inline constexpr std::int32_t TickGroup = 0;
inline constexpr std::int32_t Tick = CanTick::TickNotificationBase + TickGroup;
}
