/*
 * Compares decodeHeight with numpy's conversion for all 65536 half-float patterns, then checks a
 * few special ones by hand.
 */
#include "engine/terrain/TerrainHeightDecode.h"
#include "tests/engine/terrain/TerrainFixtureFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace ZEPH
{
TEST(TerrainHeightDecode, EveryPatternMatchesNumpysHalfFloats)
{
    const std::string table = terrainFixture(PELORIN_TERRAIN_DATA, "float16.f32");
    // A fixture that cannot be read arrives as an empty string, so this stops the test before the
    // copies below.
    ASSERT_EQ(table.size(), 65536u * 4u);
    for (const float offset : {0.0f, 10.5f})
    {
        int mismatches = 0;
        for (std::uint32_t bits = 0; bits < 65536; ++bits)
        {
            float expected = 0.0f;
            std::memcpy(&expected, table.data() + bits * 4, 4);
            const float got = decodeHeight(std::uint16_t(bits), offset);
            // The counter rises only on a mismatch; the first five are printed and the rest just
            // counted.
            if (got != expected + offset && mismatches++ < 5)
                ADD_FAILURE() << std::hex << "pattern 0x" << bits << std::dec << ": " << got << " against "
                              << expected + offset;
        }
        EXPECT_EQ(mismatches, 0) << "offset " << offset;
    }
    // Subnormals come back exact, sign and all.
    EXPECT_EQ(decodeHeight(0x8001, 0.0f), -std::ldexp(1.0f, -24));
}

TEST(TerrainHeightDecode, TheNamedSamplesGiveTheirValuesPlusTheOffset)
{
    const float offset = 3.25f;
    const struct
    {
        std::uint16_t bits;
        // Infinities and NaN decode to 0, leaving only the offset. The smallest subnormal, 2^-24,
        // is also lost when added to 3.25, where neighbouring floats lie 2^-22 apart.
        float value;
    } cases[] = {{0x7C00, 0.0f}, {0x7E00, 0.0f}, {0xFC00, 0.0f}, {0x3C00, 1.0f}, {0x0001, std::ldexp(1.0f, -24)}};
    for (const auto& c : cases)
        EXPECT_EQ(decodeHeight(c.bits, offset), c.value + offset) << std::hex << c.bits;
}
}
