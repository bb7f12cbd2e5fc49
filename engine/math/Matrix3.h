#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ZEPH
{
// Rotation-and-scale basis of scene transforms. Row-major storage, column-vector convention:
// v' = M·v, column j is the image of the j-th unit axis, and in A·B the matrix B acts first.
// The 3x3 block of a Matrix4 holding the same rotation is this matrix transposed.
// Euler and axis-angle operations take and give degrees.
struct Matrix3
{
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    static const Matrix3 IDENTITY;
    static const Matrix3 ZERO;

    constexpr Matrix3() = default;
    constexpr Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                      float m21, float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
    {
    }
    // Rotation of q, scaled by the inverse of q's squared norm, so any non-zero quaternion
    // gives a proper rotation. The zero quaternion gives the identity.
    explicit Matrix3(const Quaternion& q) { fromQuaternion(q); }
    // diag(s.x, s.y, s.z)
    explicit constexpr Matrix3(const Vector3& s) : m{{s.x, 0.0f, 0.0f}, {0.0f, s.y, 0.0f}, {0.0f, 0.0f, s.z}} {}

    static constexpr Matrix3 fromColumns(const Vector3& c0, const Vector3& c1, const Vector3& c2)
    {
        return {c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z};
    }

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }

    constexpr Vector3 getColumn(int j) const { return {m[0][j], m[1][j], m[2][j]}; }
    constexpr void setColumn(int j, const Vector3& v)
    {
        m[0][j] = v.x;
        m[1][j] = v.y;
        m[2][j] = v.z;
    }
    constexpr Vector3 getRow(int i) const { return {m[i][0], m[i][1], m[i][2]}; }

    constexpr Vector3 operator*(const Vector3& v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    constexpr Matrix3 operator*(const Matrix3& o) const
    {
        Matrix3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
    constexpr Matrix3 operator*(float s) const
    {
        Matrix3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][j] * s;
        return r;
    }
    constexpr bool operator==(const Matrix3& o) const
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (m[i][j] != o.m[i][j])
                    return false;
        return true;
    }
    constexpr bool operator!=(const Matrix3& o) const { return !(*this == o); }

    static constexpr Matrix3 multiply(const Matrix3& a, const Matrix3& b) { return a * b; }
    // out = m·R(q), R the rotation matrix of q: each row of m times R.
    static void rotateByQuaternion(Matrix3& out, const Quaternion& q, const Matrix3& m);

    // Expanded along the first column.
    constexpr float determinant() const
    {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[1][0] * (m[0][1] * m[2][2] - m[0][2] * m[2][1]) +
               m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
    }

    void fromQuaternion(const Quaternion& q);
    // A proper rotation: determinant and M·Mt equal 1 and the identity within 1e-4 (relative).
    bool isRotation() const;
    // IDENTITY when isRotation fails.
    Quaternion toQuaternionChecked() const;
    // Gram-Schmidt over the columns.
    void orthonormalise();
    // The rotation part of a rotation-and-scale basis, mirrored bases included.
    Quaternion getRotationQuaternion() const;
    // Column lengths, all negated when the basis is mirrored or singular.
    Vector3 getScale() const;
    // Classical adjugate inverse; a matrix with determinant exactly 0 stays as it is.
    void invert();
    Matrix3 inverse() const;
    void transpose();
    Matrix3 transposed() const;
    // Unchanged when the axis is not of unit length (squared length outside 1 +- 1e-4).
    void fromAxisAngle(const Vector3& axis, float degrees);
    // x = pitch, y = yaw, z = roll; the rotation yaw·pitch·roll (roll acts first).
    void fromEulerAngles(const Vector3& degrees);
    // From an orthonormalised copy; (-1, -1, -1) for a mirrored basis.
    Vector3 toEulerAngles() const;
    // Straight from the elements: no orthonormalisation, no mirror test.
    Vector3 toEulerAnglesRaw() const;
    // Spherical blend of the rotations (t clamped), linear blend of the column scales
    // (t unclamped, so scales extrapolate).
    Matrix3 interpolate(const Matrix3& other, float t) const;
    // Replaces the rotation and keeps each column's signed length.
    void setRotationQuaternion(const Quaternion& q);
};

inline constexpr Matrix3 Matrix3::IDENTITY{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Matrix3 Matrix3::ZERO{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
}
