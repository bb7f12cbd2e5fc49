#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cmath>

namespace ZEPH
{
// The turn of the axis rotations after s seconds: speed and acceleration in degrees per second.
// The axis is used as stored, so an axis of other than unit length scales the quaternion too.
inline Quaternion axisTurn(std::int32_t speed, std::int32_t addSpeed, float s, const Vector3& axis)
{
    const float angle = (static_cast<float>(addSpeed) * 0.5f * s + static_cast<float>(speed)) * s;
    const float half = angle * 0.01745329f * 0.5f;
    const float sine = std::sin(half);
    return Quaternion(std::cos(half), sine * axis.x, sine * axis.y, sine * axis.z);
}

// position turned by turn about the line through pivot.
inline Vector3 turnAbout(const Quaternion& turn, const Vector3& pivot, const Vector3& position)
{
    return pivot + turn.rotate(position - pivot);
}
}
