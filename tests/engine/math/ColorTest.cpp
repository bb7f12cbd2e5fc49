/*
 * Checks how float channels become bytes and where each packing puts them: red 1.5 clamps to FF,
 * blue -0.2 to 00.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZEPH;

TEST(Color, PackingsClampAndRound)
{
    const Color c(1.5f, 0.5f, -0.2f, 0.25f);
    // 0.5 -> 128, 0.25 -> 64 (x 255 + 0.5, truncated), out-of-range channels clamp.
    EXPECT_EQ(c.getAsRGBA(), 0xFF800040u);
    EXPECT_EQ(c.getAsARGB(), 0x40FF8000u);
    EXPECT_EQ(c.getAsABGR(), 0x400080FFu);
    EXPECT_EQ(Color(1, 1, 1, 1).getAsRGBA(), 0xFFFFFFFFu);
    EXPECT_EQ(Color::channelToByte(NAN), 0u);
}
