/*
 * Gives the math tests tolerant comparisons with readable failures. The stream operators live in
 * ZEPH so that argument-dependent lookup finds them when a comparison or a trace message prints a
 * value. The comparisons return an AssertionResult, so EXPECT_TRUE shows the differing values
 * instead of a bare false. The last helper chains view and projection into a frustum.
 */
#pragma once

#include "engine/math/Frustum.h"
#include "engine/math/Matrix3.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ZEPH
{
inline std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const Vector3& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q)
{
    return os << "(" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}
}

namespace MathTest
{
inline ::testing::AssertionResult near(const ZEPH::Vector3& a, const ZEPH::Vector3& b, float tolerance = 1e-4f)
{
    // The bound is inclusive and applies per component; a NaN fails it, since comparing with NaN
    // gives false.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " differs from " << b;
}

inline ::testing::AssertionResult near(const ZEPH::Vector2& a, const ZEPH::Vector2& b, float tolerance = 1e-5f)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " differs from " << b;
}

// q and -q are the same rotation.
inline ::testing::AssertionResult sameRotation(const ZEPH::Quaternion& a, const ZEPH::Quaternion& b,
                                               float tolerance = 1e-4f)
{
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so 1 and -1 both pass. Length counts too: twice the identity against the identity gives 2
    // and fails.
    if (std::fabs(std::fabs(a.dot(b)) - 1.0f) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not the rotation " << b;
}

inline ::testing::AssertionResult near(const ZEPH::Matrix3& a, const ZEPH::Matrix3& b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(a.m[i][j] - b.m[i][j]) > tolerance)
                return ::testing::AssertionFailure()
                       << "element " << i << j << ": " << a.m[i][j] << " differs from " << b.m[i][j];
    return ::testing::AssertionSuccess();
}

// The frustum of a camera at position looking along direction, with the projection adapted to
// the -w..w clip depth, as the renderer does.
inline ZEPH::Frustum cameraFrustum(const ZEPH::Vector3& position, const ZEPH::Vector3& direction, float fov,
                                   float aspect, float nearDistance, float farDistance)
{
    ZEPH::Matrix4 view;
    // An up vector parallel to the view direction leaves makeLookAt without a side axis, so steep
    // directions take X instead.
    const ZEPH::Vector3 up = std::fabs(direction.y) > 0.9f ? ZEPH::Vector3::UNIT_X : ZEPH::Vector3::UNIT_Y;
    view.makeLookAt(position, position + direction, up);
    ZEPH::Matrix4 projection;
    projection.makePerspectiveFov(fov, aspect, nearDistance, farDistance);
    // With row vectors column 2 produces clip z and column 3 produces w, so this makes z' = 2z -
    // w: z = 0 becomes -w and z = w stays w.
    for (int row = 0; row < 4; ++row)
        projection.m[row * 4 + 2] = 2.0f * projection.m[row * 4 + 2] - projection.m[row * 4 + 3];
    ZEPH::Frustum frustum;
    frustum.setFromViewProjection(view * projection);
    return frustum;
}
}
