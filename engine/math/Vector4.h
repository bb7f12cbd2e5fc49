/*
 * Groups four floats with component-wise arithmetic, an exact comparison and a four-term dot
 * product. A Vector3 enters with an explicit w and leaves through xyz.
 */
#pragma once

#include "engine/math/Vector3.h"

namespace ZEPH
{
// Four floats: homogeneous points and shader parameters.
struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float fx, float fy, float fz, float fw) : x(fx), y(fy), z(fz), w(fw) {}
    // For homogeneous use, w = 1 makes a point, which translation moves, and w = 0 a direction,
    // which it does not.
    constexpr Vector4(const Vector3& v, float fw) : x(v.x), y(v.y), z(v.z), w(fw) {}

    float operator[](int i) const { return (&x)[i]; }
    float& operator[](int i) { return (&x)[i]; }

    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }

    constexpr bool operator==(const Vector4& o) const
    {
        return x == o.x && y == o.y && z == o.z && w == o.w;
    }
    constexpr bool operator!=(const Vector4& o) const { return !(*this == o); }

    constexpr float dot(const Vector4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    constexpr Vector3 xyz() const { return {x, y, z}; }
};
}
