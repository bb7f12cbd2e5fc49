/*
 * Builds, decomposes and blends 3x3 bases that hold a rotation, with the scale in the column
 * lengths. Quaternions, axis-angle pairs and Euler angles become elements directly. On the way
 * back, getRotationQuaternion and toEulerAngles first orthonormalise a copy, which strips the
 * scale, then test the sign of its determinant, because a mirrored basis is not a pure rotation.
 * interpolate and setRotationQuaternion treat rotation and scale separately and multiply the scale
 * back into the columns.
 */
#include "engine/math/Matrix3.h"

#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// The scale never drops below 1, so values near 0 are compared absolutely: 0 and 0.00005 match,
// and so do 1000 and 1000.05, where the tolerance is about 0.1. A NaN matches nothing.
bool approximatelyEqual(float a, float b)
{
    const float scale = std::max({1.0f, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= 1e-4f * scale;
}

// Reads the product built by fromEulerAngles, where m[1][2] is -sin(pitch) and the rest of row 1
// and column 2 carry cos(pitch) as a common factor that atan2 cancels.
Vector3 anglesFromOrthonormal(const Matrix3& r)
{
    const auto& m = r.m;
    // Within about 0.8 degrees of straight up or down that factor nearly vanishes and yaw and roll
    // turn about the same axis. Roll is set to 0 and yaw takes their sum here, their difference in
    // the next case. Both cases also keep the asin argument below inside its domain.
    if (m[1][2] >= 0.9999f)
        return {-90.0f, -std::atan2(m[0][1], m[0][0]) * Math::RAD_TO_DEG, 0.0f};
    if (m[1][2] <= -0.9999f)
        return {90.0f, std::atan2(m[0][1], m[0][0]) * Math::RAD_TO_DEG, 0.0f};
    // A pure pitch keeps its full range here. For 120 degrees this gives (120, 0, 0), while the
    // asin form below would fold it to a pitch of 60 with yaw and roll at half turns.
    if (m[1][0] == 0.0f && m[0][1] == 0.0f && m[0][2] == 0.0f && m[2][0] == 0.0f && m[0][0] == 1.0f)
        return {std::atan2(-m[1][2], m[1][1]) * Math::RAD_TO_DEG, 0.0f, 0.0f};
    return {std::asin(-m[1][2]) * Math::RAD_TO_DEG, std::atan2(m[0][2], m[2][2]) * Math::RAD_TO_DEG,
            std::atan2(m[1][0], m[1][1]) * Math::RAD_TO_DEG};
}
}

void Matrix3::fromQuaternion(const Quaternion& q)
{
    const float n = q.norm();
    if (n == 0.0f)
    {
        *this = IDENTITY;
        return;
    }
    // Dividing by the squared norm spares a square root: w = z = 1 gives n = 2 and s = 1, so
    // m[0][0] = 0 and m[1][0] = 1, a quarter turn about z.
    const float s = 2.0f / n;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m[0][0] = 1.0f - s * (yy + zz);
    m[0][1] = s * (xy - wz);
    m[0][2] = s * (xz + wy);
    m[1][0] = s * (xy + wz);
    m[1][1] = 1.0f - s * (xx + zz);
    m[1][2] = s * (yz - wx);
    m[2][0] = s * (xz - wy);
    m[2][1] = s * (yz + wx);
    m[2][2] = 1.0f - s * (xx + yy);
}

void Matrix3::rotateByQuaternion(Matrix3& out, const Quaternion& q, const Matrix3& source)
{
    // The product is complete before it is assigned, so out may be the same object as source.
    out = source * Matrix3(q);
}

bool Matrix3::isRotation() const
{
    if (!approximatelyEqual(determinant(), 1.0f))
        return false;
    const Matrix3 product = *this * transposed();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!approximatelyEqual(product.m[i][j], IDENTITY.m[i][j]))
                return false;
    return true;
}

Quaternion Matrix3::toQuaternionChecked() const
{
    if (!isRotation())
        return Quaternion::IDENTITY;
    return Quaternion::fromRotationMatrix(*this);
}

void Matrix3::orthonormalise()
{
    Vector3 c0 = getColumn(0);
    Vector3 c1 = getColumn(1);
    Vector3 c2 = getColumn(2);
    c0.normalise();
    // Subtracting the projection this way needs c0 at unit length already, hence the normalise
    // before it. The first column keeps its direction and the others give way.
    c1 = c1 - c0 * c0.dot(c1);
    c1.normalise();
    c2 = c2 - c0 * c0.dot(c2) - c1 * c1.dot(c2);
    c2.normalise();
    *this = fromColumns(c0, c1, c2);
}

Quaternion Matrix3::getRotationQuaternion() const
{
    Matrix3 rotation = *this;
    rotation.orthonormalise();
    // Negating a 3x3 matrix flips the sign of its determinant: diag(-1, 1, 1) becomes diag(1, -1,
    // -1), a half turn about x. getScale negates its lengths to match, so rotation times scale
    // gives the mirrored basis back.
    if (rotation.determinant() < 0.0f)
        rotation = rotation * -1.0f;
    return rotation.toQuaternionChecked();
}

Vector3 Matrix3::getScale() const
{
    const Vector3 lengths(getColumn(0).length(), getColumn(1).length(), getColumn(2).length());
    return determinant() > 0.0f ? lengths : -lengths;
}

void Matrix3::invert()
{
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    if (det == 0.0f)
        return;
    const float inv = 1.0f / det;
    // The remaining cofactors still need the old elements, which the writes below replace.
    const Matrix3 a = *this;
    m[0][0] = c00 * inv;
    m[0][1] = (a.m[0][2] * a.m[2][1] - a.m[0][1] * a.m[2][2]) * inv;
    m[0][2] = (a.m[0][1] * a.m[1][2] - a.m[0][2] * a.m[1][1]) * inv;
    m[1][0] = c01 * inv;
    m[1][1] = (a.m[0][0] * a.m[2][2] - a.m[0][2] * a.m[2][0]) * inv;
    m[1][2] = (a.m[0][2] * a.m[1][0] - a.m[0][0] * a.m[1][2]) * inv;
    m[2][0] = c02 * inv;
    m[2][1] = (a.m[0][1] * a.m[2][0] - a.m[0][0] * a.m[2][1]) * inv;
    m[2][2] = (a.m[0][0] * a.m[1][1] - a.m[0][1] * a.m[1][0]) * inv;
}

Matrix3 Matrix3::inverse() const
{
    Matrix3 copy = *this;
    copy.invert();
    return copy;
}

void Matrix3::transpose() { *this = transposed(); }

Matrix3 Matrix3::transposed() const
{
    return {m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]};
}

void Matrix3::fromAxisAngle(const Vector3& axis, float degrees)
{
    const float lengthSquared = axis.squaredLength();
    if (lengthSquared < 1.0f - 1e-4f || lengthSquared > 1.0f + 1e-4f)
        return;
    const float a = degrees * Math::DEG_TO_RAD;
    const float c = std::cos(a), s = std::sin(a), k = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    m[0][0] = x * x + (1.0f - x * x) * c;
    m[1][1] = y * y + (1.0f - y * y) * c;
    m[2][2] = z * z + (1.0f - z * z) * c;
    m[0][1] = x * y * k - s * z;
    m[1][0] = x * y * k + s * z;
    m[0][2] = x * z * k + s * y;
    m[2][0] = x * z * k - s * y;
    m[1][2] = y * z * k - s * x;
    m[2][1] = y * z * k + s * x;
}

void Matrix3::fromEulerAngles(const Vector3& degrees)
{
    // Multiplying in another order would move -sin(pitch) out of m[1][2], where
    // anglesFromOrthonormal looks for it.
    const float cx = std::cos(degrees.x * Math::DEG_TO_RAD), sx = std::sin(degrees.x * Math::DEG_TO_RAD);
    const float cy = std::cos(degrees.y * Math::DEG_TO_RAD), sy = std::sin(degrees.y * Math::DEG_TO_RAD);
    const float cz = std::cos(degrees.z * Math::DEG_TO_RAD), sz = std::sin(degrees.z * Math::DEG_TO_RAD);
    const Matrix3 rx(1.0f, 0.0f, 0.0f, 0.0f, cx, -sx, 0.0f, sx, cx);
    const Matrix3 ry(cy, 0.0f, sy, 0.0f, 1.0f, 0.0f, -sy, 0.0f, cy);
    const Matrix3 rz(cz, -sz, 0.0f, sz, cz, 0.0f, 0.0f, 0.0f, 1.0f);
    *this = ry * rx * rz;
}

Vector3 Matrix3::toEulerAngles() const
{
    Matrix3 rotation = *this;
    rotation.orthonormalise();
    if (rotation.determinant() < 0.0f)
        return {-1.0f, -1.0f, -1.0f};
    return anglesFromOrthonormal(rotation);
}

Vector3 Matrix3::toEulerAnglesRaw() const { return anglesFromOrthonormal(*this); }

Matrix3 Matrix3::interpolate(const Matrix3& other, float t) const
{
    const Quaternion q = Quaternion::Slerp(getRotationQuaternion(), other.getRotationQuaternion(), t, true);
    Matrix3 result(q);
    // The basis keeps its scale in its columns (rotation·diag(scale)), so the columns are
    // scaled: blending row lengths would not even give this matrix back at t = 0.
    for (int j = 0; j < 3; ++j)
    {
        // Lengths 2 and 4 at t = 1.5 give 5, while the rotation has stopped at the other matrix's.
        const float from = getColumn(j).length();
        const float to = other.getColumn(j).length();
        result.setColumn(j, result.getColumn(j) * (from + (to - from) * t));
    }
    return result;
}

void Matrix3::setRotationQuaternion(const Quaternion& q)
{
    // The scale must be read before the assignment replaces the columns. As the right-hand factor
    // it stretches columns; on the left it would stretch rows.
    const Vector3 s = getScale();
    *this = Matrix3(q) * Matrix3(s);
}
}
