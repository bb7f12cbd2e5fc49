/*
 * Checks the frame rates where the arithmetic is delicate: across a counter wrap and with no time
 * elapsed.
 */
#include "engine/root/FrameStatistics.h"

#include <gtest/gtest.h>

namespace ZEPH
{
TEST(FrameStatistics, StampsSurviveThe32BitWrap)
{
    FrameStatistics stats;
    const std::uint32_t start = 0xFFFFFFFFu - 10000;
    for (std::uint32_t i = 0; i < 5; ++i)
        stats.addFrame(start + i * 20000, 20); // wraps after the first frame
    EXPECT_EQ(stats.getStampCount(), 5u);
    // Five stamps have four gaps of 20000 between them, and 62.5 is cut to 62.
    EXPECT_EQ(stats.getRealFPS(), 62); // floor(1e6 / 80000 * 5)
}

TEST(FrameStatistics, FramesWithinOneMicrosecondDoNotDivideByZero)
{
    FrameStatistics stats;
    stats.addFrame(500, 0);
    stats.addFrame(500, 0);
    EXPECT_EQ(stats.getRealFPS(), 0);
    EXPECT_EQ(stats.getFPS(), 0u); // no window time yet
}
}
