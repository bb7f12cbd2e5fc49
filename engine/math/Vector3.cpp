/*
 * Holds the less frequent Vector3 work: half turns between opposite directions, a length product
 * that needs double precision, and conversion between directions and yaw and pitch.
 */
#include "engine/math/Vector3.h"

#include "engine/math/Math.h"
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// The yaw-pitch conversions keep the short factors the camera code was tuned with.
constexpr float kYawPitchDegreesToRadians = 0.01745329f;
constexpr float kYawPitchRadiansToDegrees = 57.29577f;

Quaternion halfTurnAbout(const Vector3& axis)
{
    const float half = Math::PI * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}
}

Quaternion Vector3::halfTurnFrom(const Vector3& fallbackAxis) const
{
    if (fallbackAxis != Vector3::ZERO)
        return halfTurnAbout(fallbackAxis);
    Vector3 axis = Vector3::UNIT_X.cross(*this);
    // Below a length of 1e-6 this vector lies almost along X and that cross product gives no
    // usable axis. For (1, 0, 0) the Y axis then yields (0, 0, -1).
    if (axis.squaredLength() < 1e-12f)
        axis = Vector3::UNIT_Y.cross(*this);
    axis.normalise();
    return halfTurnAbout(axis);
}

float Vector3::inverseLengthsOfLong(const Vector3& destination) const
{
    const float aa = squaredLength();
    const float bb = destination.squaredLength();
    // Two lengths of 1e15 have squares of 1e30, whose product 1e60 fits only a double. A squared
    // length of 1e-16 or less counts as 1, which avoids a division by zero.
    return static_cast<float>(1.0 / std::sqrt((aa > 1e-16f ? double(aa) : 1.0) * (bb > 1e-16f ? double(bb) : 1.0)));
}

Vector3 Vector3::fromYawPitch(float yawDegrees, float pitchDegrees)
{
    const float yaw = std::clamp(yawDegrees, 0.0f, 360.0f) * kYawPitchDegreesToRadians;
    const float pitch = std::clamp(pitchDegrees, -90.0f, 90.0f) * kYawPitchDegreesToRadians;
    return Vector3(std::cos(yaw), std::tan(pitch), -std::sin(yaw)).normalisedCopy();
}

void Vector3::toYawPitch(float& yawDegrees, float& pitchDegrees) const
{
    pitchDegrees = std::atan2(y, std::sqrt(x * x + z * z)) * kYawPitchRadiansToDegrees;
    yawDegrees = std::atan2(-z, x) * kYawPitchRadiansToDegrees;
    // atan2 gives -180 to 180 degrees; +Z comes out as -90 and becomes 270.
    if (yawDegrees < 0.0f)
        yawDegrees += 360.0f;
    else if (yawDegrees > 360.0f)
        yawDegrees -= 360.0f;
}
}
