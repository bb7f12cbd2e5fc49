#pragma once

#include <cstdint>
#include <limits>

namespace ZEPH
{
// Effect times are int32 milliseconds; times from files (begin times, durations) can be any
// value, so sums stop at the ends of the range instead of overflowing.
inline std::int32_t addEffectTime(std::int32_t time, std::int64_t delta)
{
    const std::int64_t sum = static_cast<std::int64_t>(time) + delta;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}
}
