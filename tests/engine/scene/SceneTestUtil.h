/*
 * Comparisons of vectors and matrices within a tolerance, for use in EXPECT_TRUE, whose failure
 * text gives the differing values.
 */
#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace SceneTest
{
inline ::testing::AssertionResult nearVector(const ZEPH::Vector3& a, const ZEPH::Vector3& b, float tolerance = 1e-4f)
{
    // A NaN component makes its comparison false, so it is reported as a difference.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") differs from (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// Our row-major row-vector floats equal a column-major column-vector matrix element by element.
inline ::testing::AssertionResult nearMatrix(const ZEPH::Matrix4& a, const float* b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i)
    {
        // The tolerance grows with the expected value but not below 1: an expected 200 allows
        // 0.02, an expected 0.01 still allows 0.0001.
        const float scale = std::fmax(1.0f, std::fabs(b[i]));
        // Written as a negated "within" so that NaN fails; a plain "greater than" would let it
        // pass.
        if (!(std::fabs(a.m[i] - b[i]) <= tolerance * scale))
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " differs from " << b[i];
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult nearMatrix(const ZEPH::Matrix4& a, const ZEPH::Matrix4& b, float tolerance = 1e-4f)
{
    return nearMatrix(a, b.m, tolerance);
}
}
