/*
 * Compares two rectangles side by side with a tolerance, so that uv values worked out in floats
 * need not match exactly.
 */
#pragma once

#include "engine/math/Rect.h"

#include <gtest/gtest.h>

namespace ZEPH
{
inline void expectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.left, expected.left, tolerance);
    EXPECT_NEAR(actual.top, expected.top, tolerance);
    EXPECT_NEAR(actual.right, expected.right, tolerance);
    EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
}
}
