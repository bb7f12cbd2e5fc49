#pragma once

#include "engine/math/Transform.h"

#include <cmath>

namespace QUADRON
{
class BasePart;

// The angle and frame arithmetic the entity's render transform shares between its files.
namespace EntityClientTransforms
{
constexpr float RadiansPerDegree = 0.017453292f;
constexpr float DegreesPerRadian = 57.29577f;

// Into [-180, 180).
inline float wrapDegrees(float degrees)
{
    // Most turns of a frame are already in range, where fmod would give them back as they are.
    if (degrees >= -180.0f && degrees < 180.0f)
        return degrees;
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped >= 180.0f)
        wrapped -= 360.0f;
    if (wrapped < -180.0f)
        wrapped += 360.0f;
    return wrapped;
}

// The part's place at the partial tick, its rotation without scale. Until the part clients
// smooth their moves it is the part's world transform.
ZEPH::Transform partFrame(BasePart& part, float partialTick);
}
}
