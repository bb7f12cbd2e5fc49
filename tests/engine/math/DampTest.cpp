#include "engine/math/Damp.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Damp, ScalarCoversNinetyNinePercentAfterTheDampTime)
{
    struct Case
    {
        float amount, dampTime, dt, expected;
    };
    const Case cases[] = {
        {10.0f, 1.0f, 1.0f, 9.9f},         // ln 100 over the damp time
        {10.0f, 0.0f, 0.5f, 10.0f},        // no damp time: all at once
        {10.0f, 0.00005f, 0.5f, 10.0f},    // below 1e-4 counts as none
        {10.0f, 1.0f, 0.0f, 0.0f},         // an empty frame covers nothing
        {0.00005f, 1.0f, 1.0f, 0.00005f},  // a negligible amount is covered at once
        {-10.0f, 2.0f, 2.0f, -9.9f},
        // A script's damp time of no number is none; a frame of no number covers nothing. Either
        // way the camera that adds the share stays a number.
        {10.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 10.0f},
        {10.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {10.0f, 1.0f, -0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.amount << " " << c.dampTime << " " << c.dt);
        EXPECT_NEAR(ZEPH::damp(c.amount, c.dampTime, c.dt), c.expected, 1e-5f);
    }
}

TEST(Damp, VectorFormsDampEachComponentAlone)
{
    const ZEPH::Vector3 shared = ZEPH::damp(ZEPH::Vector3{10.0f, 0.00005f, -10.0f}, 1.0f, 1.0f);
    EXPECT_NEAR(shared.x, 9.9f, 1e-5f);
    EXPECT_EQ(shared.y, 0.00005f);
    EXPECT_NEAR(shared.z, -9.9f, 1e-5f);

    const ZEPH::Vector3 each = ZEPH::damp(ZEPH::Vector3{10.0f, 10.0f, 10.0f}, ZEPH::Vector3{0.0f, 1.0f, 2.0f}, 1.0f);
    EXPECT_EQ(each.x, 10.0f);
    EXPECT_NEAR(each.y, 9.9f, 1e-5f);
    EXPECT_NEAR(each.z, 10.0f * (1.0f - 0.1f), 1e-5f);  // half the damp time: 1 - e^(-ln 100 / 2)
}
