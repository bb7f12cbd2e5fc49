#pragma once

#include "SkyModelCases.h"

#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

namespace SkyModel
{
// A quaternion against the model's (w, x, y, z).
inline void expectNear(const ZEPH::Quaternion& actual, const float (&expected)[4])
{
    EXPECT_NEAR(actual.w, expected[0], 1e-5f);
    EXPECT_NEAR(actual.x, expected[1], 1e-5f);
    EXPECT_NEAR(actual.y, expected[2], 1e-5f);
    EXPECT_NEAR(actual.z, expected[3], 1e-5f);
}
}
