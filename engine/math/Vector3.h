#pragma once

#include <cmath>

namespace ZEPH
{
struct Quaternion;

// Three-dimensional point or direction, the workhorse of every subsystem.
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const Vector3 ZERO;
    static const Vector3 ONE;
    static const Vector3 UNIT_X;
    static const Vector3 UNIT_Y;
    static const Vector3 UNIT_Z;
    static const Vector3 NEGATIVE_UNIT_X;
    static const Vector3 NEGATIVE_UNIT_Y;
    static const Vector3 NEGATIVE_UNIT_Z;
    // Returned where an operation has no such point.
    static const Vector3 INVALID;

    constexpr Vector3() = default;
    constexpr Vector3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
    constexpr explicit Vector3(float scalar) : x(scalar), y(scalar), z(scalar) {}

    float operator[](int i) const { return (&x)[i]; }
    float& operator[](int i) { return (&x)[i]; }
    const float* ptr() const { return &x; }
    float* ptr() { return &x; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(const Vector3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr Vector3 operator/(const Vector3& o) const { return {x / o.x, y / o.y, z / o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }

    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(const Vector3& o) { x *= o.x; y *= o.y; z *= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

    constexpr float dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3 cross(const Vector3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr float squaredLength() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(squaredLength()); }
    float distance(const Vector3& o) const { return (*this - o).length(); }
    constexpr float squaredDistance(const Vector3& o) const { return (*this - o).squaredLength(); }

    // Scales to unit length and returns the previous length. A vector of length 1e-8 or less
    // is no error and stays as it is, so callers may normalise zero vectors freely.
    float normalise()
    {
        const float len = length();
        if (static_cast<double>(len) > 1e-8)
        {
            const float inv = 1.0f / len;
            x *= inv;
            y *= inv;
            z *= inv;
        }
        return len;
    }

    Vector3 normalisedCopy() const
    {
        Vector3 copy = *this;
        copy.normalise();
        return copy;
    }

    // The shortest rotation that turns this direction onto the destination's. Opposite
    // directions turn half round the fallback axis, taken as given, or without one (zero) round
    // an axis perpendicular to this one.
    // Inline, in Quaternion.h.
    Quaternion getRotationTo(const Vector3& destination, const Vector3& fallbackAxis = Vector3(0.0f, 0.0f, 0.0f)) const;
    // The half turn of getRotationTo for a destination opposite to this direction.
    Quaternion halfTurnFrom(const Vector3& fallbackAxis) const;
    // 1 / (|this| |destination|) of getRotationTo, in double for lengths whose squared product
    // overflows a float.
    float inverseLengthsOfLong(const Vector3& destination) const;
    // The unit direction of a yaw (0..360, from +X towards -Z) and a pitch (-90..90, towards +Y)
    // in degrees; angles outside are clamped.
    static Vector3 fromYawPitch(float yawDegrees, float pitchDegrees);
    // The reverse: yaw in 0..360, pitch in -90..90, degrees.
    void toYawPitch(float& yawDegrees, float& pitchDegrees) const;

    constexpr Vector3 absolute() const
    {
        return {x < 0 ? -x : x, y < 0 ? -y : y, z < 0 ? -z : z};
    }
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

inline constexpr Vector3 Vector3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::ONE{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::UNIT_X{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::UNIT_Y{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::UNIT_Z{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::NEGATIVE_UNIT_X{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::NEGATIVE_UNIT_Y{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::NEGATIVE_UNIT_Z{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::INVALID{3.4028235e+38f, 3.4028235e+38f, 3.4028235e+38f};
}
