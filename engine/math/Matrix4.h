#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZEPH
{
// Render transform (world, view, projection). Row-major, row-vector convention: a point
// (x, y, z, 1) becomes (x, y, z, 1)·M, the translation sits in elements 12 to 14, and in A·B
// the matrix A acts first. Angles are radians. Projections map view depth to 0 (near) .. 1 (far);
// the renderer adapts them to its own clip space.
struct Matrix4
{
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    static const Matrix4 IDENTITY;
    static const Matrix4 ZERO;
    // What render inputs hold while their matrices are not set.
    static const Matrix4 INVALID;

    constexpr Matrix4() = default;
    constexpr Matrix4(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7,
                      float e8, float e9, float e10, float e11, float e12, float e13, float e14, float e15)
        : m{e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15}
    {
    }

    float operator[](int i) const { return m[i]; }
    float& operator[](int i) { return m[i]; }
    const float* ptr() const { return m; }

    constexpr bool operator==(const Matrix4& o) const
    {
        for (int i = 0; i < 16; ++i)
            if (m[i] != o.m[i])
                return false;
        return true;
    }
    constexpr bool operator!=(const Matrix4& o) const { return !(*this == o); }

    // Element by element: equal, or within 1e-4 absolutely, or within 1e-4 of the smaller magnitude.
    bool equals(const Matrix4& o) const;

    // Always inline: the render code multiplies matrices in its hot loops, and an out-of-line
    // product returns through a temporary that the caller copies again.
    [[gnu::always_inline]] static Matrix4 multiply(const Matrix4& a, const Matrix4& b)
    {
        // Each row of the result is a blend of b's rows, summed in the order the scalar form
        // writes, so both give the same bits.
#if defined(__SSE2__)
        // The weights are broadcast with pshufd, which copies as it shuffles: shufps, which the
        // compiler picks for the scalar form, needs a copy before each broadcast. Built straight
        // into the result (the identity it starts from is never stored). The empty asm statements
        // keep each row's work between its load and its result: without them the compiler
        // broadcast every row's weights first and spilled them to the stack.
        const __m128 y0 = _mm_loadu_ps(b.m), y1 = _mm_loadu_ps(b.m + 4);
        const __m128 y2 = _mm_loadu_ps(b.m + 8), y3 = _mm_loadu_ps(b.m + 12);
        Matrix4 product;
#pragma GCC unroll 4
        for (int i = 0; i < 16; i += 4)
        {
            __m128i x = _mm_castps_si128(_mm_loadu_ps(a.m + i));
            asm volatile("" : "+x"(x));
            __m128 row = _mm_mul_ps(_mm_castsi128_ps(_mm_shuffle_epi32(x, 0x00)), y0);
            row = _mm_add_ps(row, _mm_mul_ps(_mm_castsi128_ps(_mm_shuffle_epi32(x, 0x55)), y1));
            row = _mm_add_ps(row, _mm_mul_ps(_mm_castsi128_ps(_mm_shuffle_epi32(x, 0xAA)), y2));
            row = _mm_add_ps(row, _mm_mul_ps(_mm_castsi128_ps(_mm_shuffle_epi32(x, 0xFF)), y3));
            asm volatile("" : "+x"(row));
            _mm_storeu_ps(product.m + i, row);
        }
        return product;
#else
        const float* x = a.m;
        const float* y = b.m;
        return {x[0] * y[0] + x[1] * y[4] + x[2] * y[8] + x[3] * y[12],
                x[0] * y[1] + x[1] * y[5] + x[2] * y[9] + x[3] * y[13],
                x[0] * y[2] + x[1] * y[6] + x[2] * y[10] + x[3] * y[14],
                x[0] * y[3] + x[1] * y[7] + x[2] * y[11] + x[3] * y[15],
                x[4] * y[0] + x[5] * y[4] + x[6] * y[8] + x[7] * y[12],
                x[4] * y[1] + x[5] * y[5] + x[6] * y[9] + x[7] * y[13],
                x[4] * y[2] + x[5] * y[6] + x[6] * y[10] + x[7] * y[14],
                x[4] * y[3] + x[5] * y[7] + x[6] * y[11] + x[7] * y[15],
                x[8] * y[0] + x[9] * y[4] + x[10] * y[8] + x[11] * y[12],
                x[8] * y[1] + x[9] * y[5] + x[10] * y[9] + x[11] * y[13],
                x[8] * y[2] + x[9] * y[6] + x[10] * y[10] + x[11] * y[14],
                x[8] * y[3] + x[9] * y[7] + x[10] * y[11] + x[11] * y[15],
                x[12] * y[0] + x[13] * y[4] + x[14] * y[8] + x[15] * y[12],
                x[12] * y[1] + x[13] * y[5] + x[14] * y[9] + x[15] * y[13],
                x[12] * y[2] + x[13] * y[6] + x[14] * y[10] + x[15] * y[14],
                x[12] * y[3] + x[13] * y[7] + x[14] * y[11] + x[15] * y[15]};
#endif
    }
    Matrix4 operator*(const Matrix4& o) const { return multiply(*this, o); }
    // this = this·o
    void concatenate(const Matrix4& o) { *this = multiply(*this, o); }
    // this = o·this
    void preMultiply(const Matrix4& o) { *this = multiply(o, *this); }

    // Right-handed view matrix looking down its negative Z axis.
    void makeLookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
    // Both projections answer false and leave the matrix unchanged when a divisor is zero
    // (zero width, height, aspect or field of view, or near equal to far).
    bool makeOrtho(float width, float height, float zNear, float zFar);
    bool makePerspectiveFov(float fovY, float aspect, float zNear, float zFar);
    // R_Y(yaw)·R_X(pitch)·R_Z(roll): yaw acts first on a row vector.
    void makeRotationYawPitchRoll(float yaw, float pitch, float roll);
    // Unit axis expected; not tested.
    void makeRotationAxis(const Vector3& axis, float angle);
    // Unit quaternion expected; not normalised.
    void fromQuaternion(const Quaternion& q);
    void makeTranslation(const Vector3& t);
    void makeScale(const Vector3& s);

    // this = R·this: the rotation acts before the matrix.
    void rotateAxis(const Vector3& axis, float angle);
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateZ(float angle);

    // Inverts in place by cofactors; a singular matrix stays as it is and answers false.
    bool inverse();
    Matrix4 inverted() const;
    void transpose();

    constexpr Vector3 getTranslation() const { return {m[12], m[13], m[14]}; }
    constexpr void setTranslation(const Vector3& t)
    {
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
    }

    // v·M without the translation.
    constexpr Vector3 transformDirection(const Vector3& v) const
    {
        return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                v.x * m[2] + v.y * m[6] + v.z * m[10]};
    }
    // (v, 1)·M for an affine matrix: the fourth column is not used. Always inline: per-vertex
    // loops call it, and a large unity source reaches its inlining limit and leaves it a call.
    [[gnu::always_inline]] constexpr Vector3 transformAffine(const Vector3& v) const
    {
        return {v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13],
                v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14]};
    }
    // (v, 1)·M divided by the resulting w; a zero w leaves the undivided coordinates.
    Vector3 transformPoint(const Vector3& v) const;
    constexpr Vector4 transform(const Vector4& v) const
    {
        return {v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
                v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14], v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]};
    }
};

inline constexpr Matrix4 Matrix4::IDENTITY{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Matrix4 Matrix4::ZERO{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Matrix4 Matrix4::INVALID{3.4028235e+38f, 3.4028235e+38f, 3.4028235e+38f, 3.4028235e+38f,
                                          3.4028235e+38f, 3.4028235e+38f, 3.4028235e+38f, 3.4028235e+38f,
                                          3.4028235e+38f, 3.4028235e+38f, 3.4028235e+38f, 3.4028235e+38f,
                                          3.4028235e+38f, 3.4028235e+38f, 3.4028235e+38f, 3.4028235e+38f};
}
