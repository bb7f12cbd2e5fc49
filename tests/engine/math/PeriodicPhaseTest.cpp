#include "engine/math/PeriodicPhase.h"

#include <gtest/gtest.h>

#include <cstdint>

using ZEPH::phaseInPeriod;

TEST(PeriodicPhase, AfterDaysOfFramesAFramesStepStillMovesTheValueByItsLength)
{
    constexpr double kDay = 24 * 3600.0;
    // The periods of the clouds' drift, the walls' and noise's scrolls and the glitch's bands.
    for (const double period : {256.0, 64.0, 1000.0})
        for (const double days : {0.0, 3.0, 12.0, 50.0})
        {
            SCOPED_TRACE(testing::Message() << period << " s period, " << days << " days");
            const double start = days * kDay + 0.5;
            const float before = phaseInPeriod(start, period);
            const float after = phaseInPeriod(start + 0.01, period);
            EXPECT_GE(before, 0.0f);
            EXPECT_LT(before, float(period));
            EXPECT_NEAR(after - before, 0.01f, 1e-5f);
        }
    // As a float the sum stops taking the step: from about three days on, it adds nothing.
    const float days = float(4 * kDay + 0.5);
    EXPECT_EQ(days + 0.01f, days);
}

TEST(PeriodicPhase, ValuesBelowZeroAndOnAPeriodsEdgeLandInTheFirstPeriod)
{
    EXPECT_FLOAT_EQ(phaseInPeriod(-0.25, 1.0), 0.75f);
    EXPECT_EQ(phaseInPeriod(512.0, 256.0), 0.0f);
    EXPECT_FLOAT_EQ(phaseInPeriod(1000.5, 1000.0), 0.5f);
}
