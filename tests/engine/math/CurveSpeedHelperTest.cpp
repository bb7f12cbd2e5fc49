/*
 * Evaluates speed curves at chosen times and compares them with values worked out by hand. The
 * kind picks a shape over u, the elapsed share of the life time; the shape is multiplied by the
 * factor and added to the base. Later cases cover constants that replace the curve, unusable life
 * times and the clock's scale.
 */
#include "engine/math/curve_speed_helper.h"

#include <gtest/gtest.h>

#include <cmath>

using ZEPH::CurveCfg;
using ZEPH::curve_speed_helper;

namespace
{
CurveCfg curve(int kind, float factor)
{
    CurveCfg cfg;
    cfg.index = kind;
    cfg.curveFactor = factor;
    return cfg;
}
}

// Factor 2, base 1, lifeTime 4: u is t / 4.
TEST(CurveSpeedHelperTest, EachKindAtAQuarterAndAtTheEnd)
{
    const float pi = 3.1415927f;
    // About 0.01745, a 360th of a full turn, so over the whole life time the sine and cosine kinds
    // move by that angle only.
    const float frequency = 1.0f * 0.0027777778f * (pi * 2.0f);
    struct Case
    {
        int kind;
        float t;
        float expected;
    };
    // Kind 2 at t 1 has u 0.25, so 0.0625 x 2 + 1 = 1.125. Kind 3 at a negative time and kind 6 at
    // zero give the base, not NaN or infinity. Kinds 9 and 0 give 0, without even the base.
    const Case cases[] = {
        {1, 1.0f, 0.25f * 2 + 1},
        {1, 4.0f, 3.0f},
        {2, 1.0f, 0.0625f * 2 + 1},
        {2, 4.0f, 3.0f},
        {3, 1.0f, 0.5f * 2 + 1},
        {3, 4.0f, 3.0f},
        {3, -4.0f, 1.0f},
        {4, 1.0f, 0.015625f * 2 + 1},
        {4, 4.0f, 3.0f},
        {5, 1.0f, std::pow(0.25f, 0.33333334f) * 2 + 1},
        {5, 4.0f, 3.0f},
        {6, 1.0f, 4.0f * 2 + 1},
        {6, 4.0f, 3.0f},
        {6, 0.0f, 1.0f},
        {7, 1.0f, std::sin(0.25f * frequency - pi * 0.5f) * 2 + 1},
        {7, 4.0f, std::sin(frequency - pi * 0.5f) * 2 + 1},
        {8, 1.0f, std::cos(0.25f * frequency) * 2 + 1},
        {8, 4.0f, std::cos(frequency) * 2 + 1},
        {9, 1.0f, 0.0f},
        {0, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const curve_speed_helper helper(1.0f, curve(c.kind, 2.0f), 4.0f);
        EXPECT_FLOAT_EQ(helper.getValue(c.t), c.expected) << "kind " << c.kind << " t " << c.t;
    }
}

TEST(CurveSpeedHelperTest, KindSevenStartsAtMinusTheFactor)
{
    const curve_speed_helper helper(0.5f, curve(7, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(helper.getValue(0.0f), -3.0f + 0.5f);
}

TEST(CurveSpeedHelperTest, ANonPositiveLifeTimeYieldsZeroUnlessAPositiveConstant)
{
    EXPECT_EQ(curve_speed_helper(1.0f, curve(1, 2.0f), -1.0f).getValue(3.0f), 0.0f);
    EXPECT_EQ(curve_speed_helper(1.0f, curve(1, 2.0f), 0.0f).getValue(3.0f), 0.0f);

    CurveCfg constant = curve(1, 0.0f);
    // Length 1 uses the first value alone, so the 9 is ignored and 2 holds at each time, even with
    // a negative life time.
    constant.addValueArea_len = 1;
    constant.addValueArea = {2.0f, 9.0f};
    const curve_speed_helper helper(0.0f, constant, -1.0f);
    for (float t : {0.0f, 1.0f, 100.0f})
        EXPECT_FLOAT_EQ(helper.getValue(t), 2.0f);

    // A constant that is not positive leaves the factor 0, which switches the slot off.
    constant.addValueArea = {-2.0f, 9.0f};
    EXPECT_EQ(curve_speed_helper(0.0f, constant, 4.0f).getValue(1.0f), 0.0f);
}

TEST(CurveSpeedHelperTest, ARandomConstantLiesBetweenTheBounds)
{
    CurveCfg random = curve(1, 1.0f);
    // Length 2 draws between both values. The plain curve would give 0.25 here, outside the
    // bounds.
    random.addValueArea_len = 2;
    random.addValueArea = {2.0f, 3.0f};
    for (int i = 0; i < 20; ++i)
    {
        const float value = curve_speed_helper(0.0f, random, 4.0f).getValue(1.0f);
        EXPECT_GE(value, 2.0f);
        EXPECT_LE(value, 3.0f);
    }
}

TEST(CurveSpeedHelperTest, TheTimeFactorScalesTheClockAndZeroCountsAsOne)
{
    CurveCfg cfg = curve(1, 1.0f);
    cfg.timeFactor = 2.0f;
    EXPECT_FLOAT_EQ(curve_speed_helper(0.0f, cfg, 4.0f).getValue(1.0f), 0.5f);
    // Taken literally, a zero would stop the clock at u 0.
    cfg.timeFactor = 0.0f;
    EXPECT_FLOAT_EQ(curve_speed_helper(0.0f, cfg, 4.0f).getValue(1.0f), 0.25f);
}
