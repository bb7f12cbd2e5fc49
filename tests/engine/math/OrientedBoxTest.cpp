/*
 * Checks the corner numbering, the stored axes and the face planes of an oriented box built from a
 * centre, half sizes and three axes.
 */
#include "engine/math/OrientedBox.h"

#include "tests/engine/math/MathTestUtil.h"

using namespace ZEPH;
using MathTest::near;

TEST(OrientedBox, CornersFollowTheBitNumbering)
{
    // The axes are turned a quarter about z: the box's first axis is +Y and its second is -X.
    const OrientedBox box({10, 0, 0}, {1, 2, 3}, Vector3::UNIT_Y, Vector3::NEGATIVE_UNIT_X, Vector3::UNIT_Z);
    EXPECT_TRUE(near(box.getCorner(0), Vector3(10, 0, 0) - Vector3::UNIT_Y * 1 + Vector3::UNIT_X * 2 - Vector3::UNIT_Z * 3));
    EXPECT_TRUE(near(box.getCorner(7), Vector3(10, 0, 0) + Vector3::UNIT_Y * 1 - Vector3::UNIT_X * 2 + Vector3::UNIT_Z * 3));
    // Index 4 sets just the highest of three bits and gives (12, 1, -3): plus along the first
    // axis, minus along the other two.
    EXPECT_TRUE(near(box.getCorner(4), Vector3(10, 1, -3) + Vector3(2, 0, 0)));
    // An index outside 0 to 7 yields INVALID.
    EXPECT_EQ(box.getCorner(8), Vector3::INVALID);
    EXPECT_EQ(box.getCorner(-1), Vector3::INVALID);
    EXPECT_EQ(box.getCorners()[5], box.getCorner(5));
    EXPECT_EQ(box.getAxes().getRow(1), Vector3::NEGATIVE_UNIT_X);
}

TEST(OrientedBox, PlanesPointOutwards)
{
    // With equal centre and half sizes the box spans (0, 0, 0) to (2, 4, 6).
    const OrientedBox box({1, 2, 3}, {1, 2, 3}, Vector3::UNIT_X, Vector3::UNIT_Y, Vector3::UNIT_Z);
    Plane planes[6];
    box.getPlanes(planes);
    const Vector3 expectedNormals[6] = {Vector3::UNIT_X, Vector3::NEGATIVE_UNIT_X, Vector3::UNIT_Y,
                                        Vector3::NEGATIVE_UNIT_Y, Vector3::UNIT_Z, Vector3::NEGATIVE_UNIT_Z};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(near(planes[i].normal, expectedNormals[i]));
        // The planes face outwards, so a point inside has a negative distance to each of them.
        EXPECT_LT(planes[i].getDistance(box.centre), 0.0f);
    }
    EXPECT_NEAR(planes[0].getDistance({2, 2, 3}), 0.0f, 1e-5f);
}
