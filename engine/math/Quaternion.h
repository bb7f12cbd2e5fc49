#pragma once

#include "engine/math/Vector3.h"

#include <cmath>
#include <limits>

namespace ZEPH
{
struct Matrix3;

// Rotation quaternion, stored w first. Products follow the Hamilton convention: in a·b the
// rotation b acts first. Euler angles are degrees (pitch about X, yaw about Y, roll about Z),
// composed yaw·pitch·roll, the same convention as Matrix3::fromEulerAngles.
struct Quaternion
{
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const Quaternion IDENTITY;
    static const Quaternion ZERO;

    constexpr Quaternion() = default;
    constexpr Quaternion(float fw, float fx, float fy, float fz) : w(fw), x(fx), y(fy), z(fz) {}

    constexpr Quaternion operator+(const Quaternion& o) const { return {w + o.w, x + o.x, y + o.y, z + o.z}; }
    constexpr Quaternion operator-(const Quaternion& o) const { return {w - o.w, x - o.x, y - o.y, z - o.z}; }
    constexpr Quaternion operator*(float s) const { return {w * s, x * s, y * s, z * s}; }
    constexpr Quaternion operator-() const { return {-w, -x, -y, -z}; }

    constexpr Quaternion operator*(const Quaternion& o) const
    {
        return {w * o.w - x * o.x - y * o.y - z * o.z,
                w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x};
    }

    // Rotates v; expects a unit quaternion.
    constexpr Vector3 operator*(const Vector3& v) const
    {
        const Vector3 axis(x, y, z);
        const Vector3 t = axis.cross(v) * 2.0f;
        return v + t * w + axis.cross(t);
    }

    constexpr bool operator==(const Quaternion& o) const
    {
        return w == o.w && x == o.x && y == o.y && z == o.z;
    }
    constexpr bool operator!=(const Quaternion& o) const { return !(*this == o); }

    static constexpr Quaternion multiply(const Quaternion& a, const Quaternion& b) { return a * b; }
    constexpr Vector3 rotate(const Vector3& v) const { return *this * v; }

    constexpr float dot(const Quaternion& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }
    // Squared norm.
    constexpr float norm() const { return dot(*this); }
    constexpr Quaternion conjugate() const { return {w, -x, -y, -z}; }
    // Conjugate over the squared norm; the zero quaternion gives the identity.
    Quaternion inverse() const;
    // Scales to unit length and returns the previous length; the zero quaternion stays zero.
    float normalise();

    // Angle in radians about a unit axis.
    static Quaternion fromAxisAngle(const Vector3& axis, float radians);
    // The rotation of a proper rotation matrix by the trace method; no check of the matrix.
    static Quaternion fromRotationMatrix(const Matrix3& m);
    // Column-vector rotation matrix, scaled by the inverse squared norm.
    Matrix3 toRotationMatrix() const;
    // Rotation whose matrix has the columns xAxis, yAxis, zAxis.
    static Quaternion fromAxes(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis);
    static Quaternion fromEulerAngles(float pitch, float yaw, float roll);
    static Quaternion fromEulerAngles(const Vector3& degrees) { return fromEulerAngles(degrees.x, degrees.y, degrees.z); }
    // Near the poles (|2(wx - yz)| > 0.9999) pitch is clamped to +-90 and roll is 0.
    void toEulerAngles(float& pitch, float& yaw, float& roll) const;
    Vector3 toEulerAngles() const;
    // Shortest rotation taking the direction of from onto that of to; a vector of length 1e-8
    // or less gives the identity, opposite directions the half turn about from x (1, 0, 0)
    // (from x (0, 1, 0) when from lies along x).
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);
    // Rotation whose z axis is forward, x axis up x forward and y axis forward x x.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up);

    // t is clamped to 0..1; with shortestPath the blend takes the shorter arc.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t, bool shortestPath);
};

inline constexpr Quaternion Quaternion::IDENTITY{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Quaternion Quaternion::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

// Here rather than in a source: the camera mutators and skinned actors call it per frame. Both
// directions are normalised (a length of 1e-8 or less stays as it is) with one square root.
inline Quaternion Vector3::getRotationTo(const Vector3& destination, const Vector3& fallbackAxis) const
{
    const float aa = squaredLength();
    const float bb = destination.squaredLength();
    const float scale = (aa > 1e-16f ? aa : 1.0f) * (bb > 1e-16f ? bb : 1.0f);
    // Only lengths whose product passes 1.8e19 overflow the float product.
    const float inverseLengths =
        scale <= std::numeric_limits<float>::max() ? 1.0f / std::sqrt(scale) : inverseLengthsOfLong(destination);
    const float d = dot(destination) * inverseLengths;
    if (d >= 1.0f)
        return Quaternion::IDENTITY;
    if (d < -0.999999f)
        return halfTurnFrom(fallbackAxis);
    const float s = std::sqrt((1.0f + d) * 2.0f);
    const Vector3 c = cross(destination) * (inverseLengths / s);
    const Quaternion q(s * 0.5f, c.x, c.y, c.z);
    return q * (1.0f / std::sqrt(q.norm()));
}
}
