/*
 * Builds view, projection, rotation, translation and scale matrices for row vectors, and compares,
 * inverts and applies them. The make functions and fromQuaternion replace the whole matrix, while
 * the rotate functions multiply from the left, so a rotation added later acts earlier on a vector.
 * Since vectors are rows, the rotation blocks are laid out as transposes of the Matrix3 ones.
 * Functions that can fail for want of a divisor test it before they write, so a false answer
 * leaves the old contents in place.
 */
#include "engine/math/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZEPH
{
#if !defined(__SSE2__)
namespace
{
// Scalar counterpart of the SSE2 path in equals. The exact test comes first because two equal
// infinities have a NaN difference, which would fail both tolerances. The relative limit takes
// over for larger values: 1000 and 1000.05 differ by 0.05, within the limit of 0.1.
bool elementsEqual(float a, float b)
{
    if (a == b)
        return true;
    const float diff = std::fabs(a - b);
    return diff < 0.0001f || diff <= 0.0001f * std::min(std::fabs(a), std::fabs(b));
}
}
#endif

bool Matrix4::equals(const Matrix4& o) const
{
#if defined(__SSE2__)
    // Every entity compares its cached matrices each frame: a row at a time, the tolerance only
    // for a row that is not exactly equal. A NaN fails every comparison, as one element alone does.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 tolerance = _mm_set1_ps(0.0001f);
    for (int i = 0; i < 16; i += 4)
    {
        const __m128 a = _mm_loadu_ps(m + i);
        const __m128 b = _mm_loadu_ps(o.m + i);
        const __m128 same = _mm_cmpeq_ps(a, b);
        if (_mm_movemask_ps(same) == 0xF)
            continue;
        // Masking off the sign bit gives the absolute value of four floats at once.
        const __m128 diff = _mm_and_ps(_mm_sub_ps(a, b), magnitude);
        const __m128 smaller = _mm_min_ps(_mm_and_ps(b, magnitude), _mm_and_ps(a, magnitude));
        const __m128 close = _mm_or_ps(_mm_cmplt_ps(diff, tolerance),
                                       _mm_cmple_ps(diff, _mm_mul_ps(tolerance, smaller)));
        // The exact matches are merged back in, so a row holding equal infinities can still pass
        // when another of its elements is only close.
        if (_mm_movemask_ps(_mm_or_ps(same, close)) != 0xF)
            return false;
    }
    return true;
#else
    for (int i = 0; i < 16; ++i)
        if (!elementsEqual(m[i], o.m[i]))
            return false;
    return true;
#endif
}

// The camera axes fill the columns, which inverts the camera's rotation, and the last row moves
// the eye to the origin. With the eye at (0, 0, 5) looking at the origin and up along y, element
// 14 is -5 and the target lands at (0, 0, -5). The eye must differ from the target and up must not
// be parallel to the line of sight, or the axes have no direction.
void Matrix4::makeLookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    const Vector3 u = up.normalisedCopy();
    const Vector3 z = (eye - target).normalisedCopy();
    const Vector3 x = u.cross(z).normalisedCopy();
    // Already of unit length, as z and x are perpendicular unit vectors.
    const Vector3 y = z.cross(x);
    *this = {x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f,
             -x.dot(eye), -y.dot(eye), -z.dot(eye), 1.0f};
}

bool Matrix4::makeOrtho(float width, float height, float zNear, float zFar)
{
    if (width == 0.0f || height == 0.0f || zNear == zFar)
        return false;
    *this = ZERO;
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    // Points in front of the camera have negative z. With near 1 and far 101 this is -0.01 and
    // element 14 is -0.01 too, so z = -1 gives depth 0 and z = -101 gives depth 1.
    m[10] = 1.0f / (zNear - zFar);
    m[14] = zNear / (zNear - zFar);
    m[15] = 1.0f;
    return true;
}

bool Matrix4::makePerspectiveFov(float fovY, float aspect, float zNear, float zFar)
{
    const float tangent = std::tan(fovY * 0.5f);
    if (tangent == 0.0f || aspect == 0.0f || zNear == zFar)
        return false;
    // The tangent is of half the angle: a field of view of a quarter turn gives c = 1.
    const float c = 1.0f / tangent;
    *this = ZERO;
    m[0] = c / aspect;
    m[5] = c;
    m[10] = zFar / (zNear - zFar);
    // Puts -z into w, so that the later division by w shrinks distant points. With near 1 and far
    // 101, z = -101 gives 102.01 - 1.01 = 101 over w = 101, depth 1; element 15 must stay 0 for
    // this.
    m[11] = -1.0f;
    m[14] = zNear * zFar / (zNear - zFar);
    return true;
}

void Matrix4::makeRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    *this = IDENTITY;
    // Each call multiplies from the left, so the last one, yaw, acts first.
    // Matrix3::fromEulerAngles applies roll first, so equal angles do not in general give the
    // transpose of its result.
    rotateZ(roll);
    rotateX(pitch);
    rotateY(yaw);
}

void Matrix4::makeRotationAxis(const Vector3& axis, float angle)
{
    // The angle is in radians, whereas Matrix3::fromAxisAngle takes degrees. For the z axis and a
    // quarter turn, row 0 becomes (0, 1, 0): x turns towards y.
    const float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    *this = {x * x * k + c,     x * y * k + s * z, x * z * k - s * y, 0.0f,
             x * y * k - s * z, y * y * k + c,     y * z * k + s * x, 0.0f,
             x * z * k + s * y, y * z * k - s * x, z * z * k + c,     0.0f,
             0.0f,              0.0f,              0.0f,              1.0f};
}

void Matrix4::fromQuaternion(const Quaternion& q)
{
    // The plain factor 2 holds only for unit length, where Matrix3::fromQuaternion divides by the
    // squared norm. A quaternion with only z = 2 would give 1 - 8 = -7 in element 0 instead of -1.
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    *this = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z),        2.0f * (x * z - w * y),        0.0f,
             2.0f * (x * y - w * z),        1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x),        0.0f,
             2.0f * (x * z + w * y),        2.0f * (y * z - w * x),        1.0f - 2.0f * (x * x + y * y), 0.0f,
             0.0f,                          0.0f,                          0.0f,                          1.0f};
}

void Matrix4::makeTranslation(const Vector3& t)
{
    *this = IDENTITY;
    setTranslation(t);
}

void Matrix4::makeScale(const Vector3& s)
{
    *this = IDENTITY;
    m[0] = s.x;
    m[5] = s.y;
    m[10] = s.z;
}

void Matrix4::rotateAxis(const Vector3& axis, float angle)
{
    Matrix4 rotation;
    rotation.makeRotationAxis(axis, angle);
    *this = multiply(rotation, *this);
}

void Matrix4::rotateX(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (int col = 0; col < 4; ++col)
    {
        // Only rows 1 and 2 change, so this saves a full product. Both old values are read first
        // because each new one needs both. The translation row is left alone.
        const float r1 = m[4 + col], r2 = m[8 + col];
        m[4 + col] = r1 * c + r2 * s;
        m[8 + col] = r2 * c - r1 * s;
    }
}

void Matrix4::rotateY(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (int col = 0; col < 4; ++col)
    {
        const float r0 = m[col], r2 = m[8 + col];
        // The signs are mirrored against rotateX and rotateZ because a positive turn about y
        // carries z towards x, and x towards -z.
        m[col] = r0 * c - r2 * s;
        m[8 + col] = r0 * s + r2 * c;
    }
}

void Matrix4::rotateZ(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (int col = 0; col < 4; ++col)
    {
        const float r0 = m[col], r1 = m[4 + col];
        m[col] = r0 * c + r1 * s;
        m[4 + col] = r1 * c - r0 * s;
    }
}

bool Matrix4::inverse()
{
    // This points at the matrix itself, so the cofactors go to a separate buffer: writing them in
    // place would spoil the terms still to be read. They are stored already transposed, which is
    // why the determinant pairs row 0 with elements 0, 4, 8 and 12.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero is refused; a nearly singular matrix is inverted with very large
    // elements.
    if (det == 0.0f)
        return false;
    const float scale = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        m[i] = inv[i] * scale;
    return true;
}

Matrix4 Matrix4::inverted() const
{
    Matrix4 copy = *this;
    // The answer is dropped, so a singular matrix comes back as a plain copy. Callers that must
    // tell the difference use inverse().
    copy.inverse();
    return copy;
}

void Matrix4::transpose()
{
    // Visits only the elements above the diagonal; going over the full square would swap each pair
    // twice and undo the work.
    for (int row = 0; row < 4; ++row)
        for (int col = row + 1; col < 4; ++col)
            std::swap(m[row * 4 + col], m[col * 4 + row]);
}

Vector3 Matrix4::transformPoint(const Vector3& v) const
{
    const Vector4 h = transform(Vector4(v, 1.0f));
    // An affine matrix gives w = 1 and the division changes nothing. Under a perspective with c =
    // 1 and aspect 1, the point (2, 0, -4) gets w = 4 and its x becomes 0.5.
    if (h.w == 0.0f)
        return h.xyz();
    return h.xyz() * (1.0f / h.w);
}
}
