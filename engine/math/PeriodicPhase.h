#pragma once

#include <cmath>

namespace ZEPH
{
// Where a value that grows with time stands within a period that repeats exactly (a texture
// scrolled by whole repeats, a pattern that starts over), as a float for a shader or a vertex.
// The value itself stays a double: as a float, a sum of seconds stops taking 10 ms frames after
// two or three days of running, and its motion stutters and freezes.
inline float phaseInPeriod(double value, double period)
{
    return static_cast<float>(value - period * std::floor(value / period));
}
}
