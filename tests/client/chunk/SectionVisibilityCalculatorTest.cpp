/*
 * Builds single chunk sections from small shapes and checks the 30-bit mask that computeVisibility
 * returns, one bit for each ordered pair of different faces that see each other through cells that
 * are not opaque. The shapes are written into section 1 of a test map's chunk, whose block table
 * must be configured before the calculator reads it. Further tests check the numbering of the pair
 * bits and the complete flag in strict and lenient mode.
 */
#include "client/chunk/SectionVisibilityCalculator.h"
#include "tests/client/chunk/ChunkTestMap.h"

#include <gtest/gtest.h>

#include <functional>

namespace ChunkClientTest
{
namespace
{
using QUADRON::packBlockPos;
using QUADRON::SectionVisibilityCalculator;

// Section 1 of a chunk, its cells opaque where the shape says.
void buildSection(QUADRON::ChunkClient& chunk, const std::function<bool(int x, int y, int z)>& opaque)
{
    // Shapes work in local cells 0 to 15; the added 16 lifts them into section 1, so local y 8 is
    // world y 24.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            for (int z = 0; z < 16; ++z)
                if (opaque(x, y, z))
                    chunk.setBlockId(packBlockPos(x, 16 + y, z), Stone);
}

TEST(SectionVisibilityCalculator, FaceSetsFollowTheOpaqueCells)
{
    struct Case
    {
        const char* name;
        std::function<bool(int, int, int)> opaque;
        std::uint32_t expected;
    };
    // A separated pair of faces loses two bits, one for each direction: the layer at y 8 clears
    // bits 0 and 5 (0x3fffffff becomes 0x3fffffde), the wall at x 8 clears bits 24 and 29.
    const Case cases[] = {
        {"empty", [](int, int, int) { return false; }, 0x3fffffff},
        {"255 opaque cells", [](int x, int y, int z) { return y * 256 + z * 16 + x < 255; }, 0x3fffffff},
        {"full", [](int, int, int) { return true; }, 0},
        {"layer at y 8", [](int, int y, int) { return y == 8; }, 0x3fffffde},
        {"wall at x 8", [](int x, int, int) { return x == 8; }, 0x1effffff},
        // A closed box: its hollow inside sees nothing; the outer faces see each other.
        {"shell around a hollow",
         [](int x, int y, int z) {
             const bool inside = x >= 4 && x <= 11 && y >= 4 && y <= 11 && z >= 4 && z <= 11;
             const bool hollow = x >= 5 && x <= 10 && y >= 5 && y <= 10 && z >= 5 && z <= 10;
             return inside && !hollow;
         },
         0x3fffffff},
        // Two layers: DOWN and UP apart, the four sides still see every face.
        {"two layers", [](int, int y, int) { return y == 4 || y == 12; }, 0x3fffffde},
    };
    int chunkX = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ChunkTestMap map;
        configureTestBlocks(map.blocks);
        SectionVisibilityCalculator calculator(nullptr, map.blocks);
        QUADRON::ChunkClient& chunk = map.chunk(chunkX++, 0);
        buildSection(chunk, test.opaque);
        // Starts as the opposite of the expected answer, so the check below fails if the call
        // leaves it unwritten.
        bool complete = false;
        EXPECT_EQ(calculator.computeVisibility(chunk, 1, complete, true), test.expected);
        EXPECT_TRUE(complete);
    }
}

TEST(SectionVisibilityCalculator, PairBitsNumberTheThirtyOrderedPairs)
{
    std::uint32_t seen = 0;
    for (int f = 0; f < 6; ++f)
        for (int g = 0; g < 6; ++g)
            if (f != g)
            {
                const int bit = SectionVisibilityCalculator::pairBit(f, g);
                ASSERT_GE(bit, 0);
                ASSERT_LT(bit, 30);
                // A bit already seen would mean two pairs share it; 30 distinct bits within 0 to
                // 29 then fill the mask without gaps.
                EXPECT_EQ(seen >> bit & 1, 0u);
                seen |= 1u << bit;
            }
    EXPECT_EQ(seen, 0x3fffffffu);
}

TEST(SectionVisibilityCalculator, StrictModeStopsAtAnUnconfiguredId)
{
    ChunkTestMap map;
    configureTestBlocks(map.blocks);
    SectionVisibilityCalculator calculator(nullptr, map.blocks);
    QUADRON::ChunkClient& chunk = map.chunk(0, 0);
    buildSection(chunk, [](int, int y, int) { return y == 8; });
    // Local y 2 lies outside the opaque layer, so the lenient call below still expects the mask of
    // the layer alone.
    chunk.setBlockId(packBlockPos(3, 16 + 2, 3), 999);
    bool complete = true;
    calculator.computeVisibility(chunk, 1, complete, true);
    EXPECT_FALSE(complete);
    EXPECT_EQ(calculator.computeVisibility(chunk, 1, complete, false), 0x3fffffdeu);
    EXPECT_TRUE(complete);
    // A section without data is complete in either mode.
    EXPECT_EQ(calculator.computeVisibility(chunk, 5, complete, true), 0x3fffffffu);
    EXPECT_TRUE(complete);
}
}
}
