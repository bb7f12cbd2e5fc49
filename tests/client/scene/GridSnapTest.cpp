/*
 * Checks that truncateToInterval drops the fraction of an interval toward zero, as 2.26 by 0.5 is
 * 4.52 intervals and gives 4 * 0.5 = 2.
 */
#include "client/scene/GridSnap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(GridSnap, TruncatesTowardZeroInWholeIntervals)
{
    struct Case
    {
        float value;
        float interval;
        float expected;
    };
    const Case cases[] = {
        {-0.5f, 1.0f, 0.0f},
        {0.5f, 1.0f, 0.0f},
        {1.7f, 1.0f, 1.0f},
        {-1.7f, 1.0f, -1.0f},
        {2.26f, 0.5f, 2.0f},
        // 3 million thousandths do not fit 32 bits.
        {3000000.0f, 0.001f, 3000000.0f},
        {-2500000.0f, 0.001f, -2500000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " by " << c.interval);
        // The tolerance grows with the result, to about 3 at 3000000, while the small constant
        // covers an expected 0.
        EXPECT_NEAR(QUADRON::truncateToInterval(c.value, c.interval), c.expected, std::fabs(c.expected) * 1e-6f + 1e-6f);
    }
}
}
