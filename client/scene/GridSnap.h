#pragma once

#include <cmath>
#include <cstdint>

namespace QUADRON
{
// The value's whole number of intervals, counted toward zero in 64 bits: a point millions out
// divided by a fine interval does not fit 32. A count past 64 bits leaves the value as it is.
inline float truncateToInterval(float value, float interval)
{
    const double steps = static_cast<double>(value) * static_cast<double>(1.0f / interval);
    if (!std::isfinite(steps) || std::fabs(steps) >= 9.2e18)
        return value;
    return static_cast<float>(static_cast<std::int64_t>(steps)) * interval;
}
}
