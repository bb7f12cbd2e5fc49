#pragma once

#include "platform/time/MonotonicClock.h"

#include <cstdint>

namespace ZEPH
{
// The time base of the frame timers and statistics: signed nanoseconds of the monotonic clock.
struct TimeStamp
{
    static std::int64_t now() { return static_cast<std::int64_t>(Platform::MonotonicClock::nowNanoseconds()); }
};
}
