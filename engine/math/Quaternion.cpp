/*
 * Converts rotations between quaternions, matrices, axes, Euler angles and direction pairs, and
 * blends them. fromAxes goes through fromRotationMatrix, while lookRotation repeats the same
 * extraction directly on its three axes. The conversions take unit quaternions and orthonormal
 * axes for granted and do not correct others, so callers that accumulate products need normalise()
 * first.
 */
#include "engine/math/Quaternion.h"

#include "engine/math/Math.h"
#include "engine/math/Matrix3.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
Quaternion Quaternion::inverse() const
{
    // norm() is the squared length, so dividing the conjugate by it undoes the scale as well as
    // the rotation.
    const float n = norm();
    if (n == 0.0f)
        return IDENTITY;
    const float inv = 1.0f / n;
    return {w * inv, -x * inv, -y * inv, -z * inv};
}

float Quaternion::normalise()
{
    const float len = std::sqrt(norm());
    if (len > 0.0f)
    {
        const float inv = 1.0f / len;
        w *= inv;
        x *= inv;
        y *= inv;
        z *= inv;
    }
    return len;
}

Quaternion Quaternion::fromAxisAngle(const Vector3& axis, float radians)
{
    const float half = radians * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

Quaternion Quaternion::fromRotationMatrix(const Matrix3& m)
{
    const float trace = m.m[0][0] + m.m[1][1] + m.m[2][2];
    Quaternion q;
    if (trace > 0.0f)
    {
        // For a rotation matrix the trace is 4w² - 1, so r is 2w and k is 1 / (4w). The identity
        // has trace 3, giving r = 2 and w = 1.
        const float r = std::sqrt(trace + 1.0f);
        const float k = 0.5f / r;
        q.w = r * 0.5f;
        q.x = (m.m[2][1] - m.m[1][2]) * k;
        q.y = (m.m[0][2] - m.m[2][0]) * k;
        q.z = (m.m[1][0] - m.m[0][1]) * k;
        return q;
    }
    // With a small w the division above would lose precision, so the largest diagonal element
    // picks the component to solve for first. A half turn about X has the diagonal 1, -1, -1: i is
    // 0, r is 2, x is 1 and w is 0.
    int i;
    if (m.m[0][0] >= m.m[1][1])
        i = m.m[0][0] < m.m[2][2] ? 2 : 0;
    else
        i = m.m[1][1] < m.m[2][2] ? 2 : 1;
    // j and k follow i in cyclic order; swapping them would flip the sign of w.
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    const float r = std::sqrt(m.m[i][i] - m.m[j][j] - m.m[k][k] + 1.0f);
    const float t = 0.5f / r;
    float* axis[3] = {&q.x, &q.y, &q.z};
    *axis[i] = r * 0.5f;
    q.w = (m.m[k][j] - m.m[j][k]) * t;
    *axis[j] = (m.m[j][i] + m.m[i][j]) * t;
    *axis[k] = (m.m[k][i] + m.m[i][k]) * t;
    return q;
}

Matrix3 Quaternion::toRotationMatrix() const { return Matrix3(*this); }

Quaternion Quaternion::fromAxes(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis)
{
    return fromRotationMatrix(Matrix3::fromColumns(xAxis, yAxis, zAxis));
}

Quaternion Quaternion::fromEulerAngles(float pitch, float yaw, float roll)
{
    // Degrees to radians and the halving in one factor, as a quaternion holds the sine and cosine
    // of half the angle.
    const float halfScale = Math::DEG_TO_RAD * 0.5f;
    const float cx = std::cos(pitch * halfScale), sx = std::sin(pitch * halfScale);
    const float cy = std::cos(yaw * halfScale), sy = std::sin(yaw * halfScale);
    const float cz = std::cos(roll * halfScale), sz = std::sin(roll * halfScale);
    return {cx * cy * cz + sx * sy * sz,
            sx * cy * cz + cx * sy * sz,
            cx * sy * cz - sx * cy * sz,
            cx * cy * sz - sx * sy * cz};
}

void Quaternion::toEulerAngles(float& pitch, float& yaw, float& roll) const
{
    // The sine of the pitch. Close to 1 in size, from about 89.2 degrees, yaw and roll turn about
    // nearly the same axis, so the branch below puts the whole turn into yaw. It also keeps
    // rounding past 1 away from asin.
    const float s = 2.0f * (w * x - y * z);
    if (std::fabs(s) > 0.9999f)
    {
        roll = 0.0f;
        pitch = s > 0.0f ? 90.0f : -90.0f;
        yaw = std::atan2(2.0f * (y * w - z * x), 1.0f - 2.0f * (z * z + y * y)) * Math::RAD_TO_DEG;
        return;
    }
    roll = std::atan2(2.0f * (z * w + y * x), 1.0f - 2.0f * (x * x + z * z)) * Math::RAD_TO_DEG;
    pitch = std::asin(s) * Math::RAD_TO_DEG;
    yaw = std::atan2(2.0f * (y * w + x * z), 1.0f - 2.0f * (y * y + x * x)) * Math::RAD_TO_DEG;
}

Vector3 Quaternion::toEulerAngles() const
{
    Vector3 angles;
    toEulerAngles(angles.x, angles.y, angles.z);
    return angles;
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to)
{
    if (static_cast<double>(from.length()) <= 1e-8 || static_cast<double>(to.length()) <= 1e-8)
        return IDENTITY;
    const Vector3 a = from.normalisedCopy();
    const Vector3 b = to.normalisedCopy();
    const Vector3 c = a.cross(b);
    const float d = a.dot(b);
    // A zero cross product means the directions are parallel or opposite and gives no axis; the
    // sign of d tells the two apart below.
    if (c != Vector3::ZERO)
    {
        // The angle acos(d), taken from both the sine and the cosine so that nearly parallel
        // directions keep their small angle.
        const float half = 0.5f * std::atan2(c.length(), d);
        const Vector3 axis = c.normalisedCopy() * std::sin(half);
        return {std::cos(half), axis.x, axis.y, axis.z};
    }
    if (d > 0.0f)
        return IDENTITY;
    // Opposite: the half turn about from x (1, 0, 0), or from x (0, 1, 0) along the x axis.
    Vector3 axis = a.cross(Vector3::UNIT_X);
    // When a lies along x its cross product with x vanishes, so y supplies the axis instead.
    if (axis == Vector3::ZERO)
        axis = a.cross(Vector3::UNIT_Y);
    axis.normalise();
    return {0.0f, axis.x, axis.y, axis.z};
}

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up)
{
    const Vector3 f = forward.normalisedCopy();
    // up must not be parallel to forward, or this cross product has no direction. The operand
    // order makes r, u, f right-handed: forward z with up y gives r = x and u = y, the identity.
    const Vector3 r = up.cross(f).normalisedCopy();
    // Already of unit length, since f and r are perpendicular unit vectors.
    const Vector3 u = f.cross(r);
    // The trace method on the matrix of columns r, u, f, in its own branch order: a tie of u.y
    // and f.z takes the z branch, where fromRotationMatrix takes the y one.
    const float trace = r.x + u.y + f.z;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        const float k = 0.5f / s;
        return {s * 0.5f, (u.z - f.y) * k, (f.x - r.z) * k, (r.y - u.x) * k};
    }
    if (r.x >= u.y && r.x >= f.z)
    {
        const float s = std::sqrt(r.x + 1.0f - u.y - f.z);
        const float k = 0.5f / s;
        return {(u.z - f.y) * k, s * 0.5f, (u.x + r.y) * k, (r.z + f.x) * k};
    }
    if (f.z < u.y)
    {
        const float s = std::sqrt(u.y + 1.0f - r.x - f.z);
        const float k = 0.5f / s;
        return {(f.x - r.z) * k, (u.x + r.y) * k, s * 0.5f, (u.z + f.y) * k};
    }
    const float s = std::sqrt(f.z + 1.0f - r.x - u.y);
    const float k = 0.5f / s;
    return {(r.y - u.x) * k, (r.z + f.x) * k, (u.z + f.y) * k, s * 0.5f};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& to, float t, bool shortestPath)
{
    t = std::clamp(t, 0.0f, 1.0f);
    Quaternion b = to;
    float d = a.dot(b);
    // b and -b are the same rotation, but a negative dot product means the path to b is the longer
    // one.
    if (d < 0.0f && shortestPath)
    {
        b = -b;
        d = -d;
    }
    // As |d| nears 1, s goes to zero and the division below breaks down. Over so small an arc a
    // straight blend, scaled back to unit length, stays very close to the true one.
    if (std::fabs(d) >= 0.999f)
    {
        Quaternion r = a * (1.0f - t) + b * t;
        return r * (1.0f / std::sqrt(r.norm()));
    }
    const float s = std::sqrt(1.0f - d * d);
    // |d| < 0.999 here, where acos is as exact as atan2(s, d) and costs half as much.
    const float theta = std::acos(d);
    // Constant-speed weights along the arc. From the identity to a 90 degree turn, theta is 45
    // degrees; at t = 0.5 both weights are about 0.541 and the result is the 45 degree turn.
    return a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s);
}
}
