/*
 * Checks integer vectors as used for grid positions: ordering, hashing, flattening to an array
 * index, floor division and clamping.
 */
#include "engine/math/Vector3i.h"

#include <gtest/gtest.h>

#include <set>

namespace ZEPH
{
namespace
{
TEST(Vector3i, OrdersByXThenYThenZ)
{
    const std::set<Vector3i> ordered{{1, 0, 0}, {0, 5, 0}, {0, 0, 9}, {0, 5, -1}};
    const std::vector<Vector3i> expected{{0, 0, 9}, {0, 5, -1}, {0, 5, 0}, {1, 0, 0}};
    EXPECT_EQ(std::vector<Vector3i>(ordered.begin(), ordered.end()), expected);
}

TEST(Vector3i, BlockPositionHashWrapsInUnsigned32Bits)
{
    // Each step multiplies by 33 and adds a component. The cast turns -2 into 4294967294, so
    // adding it wraps round and takes 2 away.
    const std::uint32_t expected = ((5381u * 33u + 1u) * 33u + static_cast<std::uint32_t>(-2)) * 33u + 3u;
    EXPECT_EQ(BlockPositionHash()(Vector3i(1, -2, 3)), expected);
}

TEST(Vector3i, LinearIndexRunsYFastestThenXThenZ)
{
    // The index is y + 5 * (x + 4 * z), so the last cell gives 4 + 5 * (3 + 20) = 119, one less
    // than the 120 cells.
    const Vector3i size(4, 5, 6);
    EXPECT_EQ(Vector3i(0, 1, 0).linear_index(size), 1u);
    EXPECT_EQ(Vector3i(1, 0, 0).linear_index(size), 5u);
    EXPECT_EQ(Vector3i(0, 0, 1).linear_index(size), 20u);
    EXPECT_EQ(Vector3i(3, 4, 5).linear_index(size), 119u);
}

TEST(Vector3i, DivFloorRoundsTowardNegativeInfinity)
{
    struct Case
    {
        std::int32_t c;
        // Plain C++ division rounds towards zero and would put -1 in cell 0 and -17 in cell -1.
        std::int32_t expected;
    } cases[] = {{0, 0}, {15, 0}, {16, 1}, {-1, -1}, {-16, -1}, {-17, -2}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.c);
        EXPECT_EQ(Vector3i(test.c).div_floor(16), Vector3i(test.expected));
    }
}

TEST(Vector3i, ClampIntoKeepsMaxExclusiveAndOrderMinMaxSwapsPerComponent)
{
    Vector3i p(-3, 7, 20);
    // The upper bound is exclusive, so 20 becomes 9.
    p.clamp_into(Vector3i(0), Vector3i(10));
    EXPECT_EQ(p, Vector3i(0, 7, 9));

    Vector3i a(5, 1, 8);
    Vector3i b(2, 3, 8);
    Vector3i::order_min_max(a, b);
    EXPECT_EQ(a, Vector3i(2, 1, 8));
    EXPECT_EQ(b, Vector3i(5, 3, 8));

    const Vector3 f = Vector3i(-1, 2, 3).to_vector3();
    EXPECT_EQ(f.x, -1.0f);
    EXPECT_EQ(f.z, 3.0f);
}
}
}
