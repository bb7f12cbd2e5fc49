/*
 * Checks Plane as a normal and an offset d along it, so that points on the plane satisfy normal ·
 * p = d. Construction, box classification, projection, normalising and crossings are tried with
 * planes simple enough to work out by hand. Degenerate normals and parallel lines must give
 * defined results.
 */
#include "engine/math/Plane.h"

#include "tests/engine/math/MathTestUtil.h"

using namespace ZEPH;
using MathTest::near;

TEST(Plane, ThreePointConstruction)
{
    const Vector3 p0(1, 0, 0), p1(0, 1, 0), p2(0, 0, 1);
    const Plane plane(p0, p1, p2);
    for (const Vector3& p : {p0, p1, p2})
        EXPECT_NEAR(plane.getDistance(p), 0.0f, 1e-6f);
    // The edges (-1, 1, 0) and (-1, 0, 1) have the cross product (1, 1, 1), which points away from
    // the origin.
    EXPECT_TRUE(near(plane.normal, Vector3(1, 1, 1).normalisedCopy()));
    EXPECT_TRUE(plane.isFrontSide(Vector3::ONE));

    const Plane clockwise(p0, p1, p2, true);
    EXPECT_TRUE(near(clockwise.normal, -plane.normal));

    // Points on one line have a zero cross product; the plane becomes all zero instead of dividing
    // by that length.
    const Plane collinear(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2));
    EXPECT_EQ(collinear.normal, Vector3::ZERO);
    EXPECT_EQ(collinear.d, 0.0f);
}

TEST(Plane, SidesOfBoxes)
{
    const Plane floor(Vector3::UNIT_Y, 1.0f);  // y = 1
    // A box is given by centre and half size. These cover y from 2 to 4, -2 to 0 and 0.5 to 2.5,
    // so only the last one straddles y = 1.
    EXPECT_EQ(floor.getSide({0, 3, 0}, {1, 1, 1}), Plane::POSITIVE_SIDE);
    EXPECT_EQ(floor.getSide({0, -1, 0}, {1, 1, 1}), Plane::NEGATIVE_SIDE);
    EXPECT_EQ(floor.getSide({0, 1.5f, 0}, {1, 1, 1}), Plane::BOTH_SIDE);
    EXPECT_TRUE(near(floor.projectPoint({2, 5, 3}), {2, 1, 3}));
    EXPECT_TRUE(floor.isOnPlane({7, 1.05f, 0}, 0.1f));
    EXPECT_FALSE(floor.isOnPlane({7, 1.2f, 0}, 0.1f));
}

TEST(Plane, NormaliseKeepsZeroNormal)
{
    Plane plane(Vector3(0, 0, 2), 4.0f);
    // Normal and offset are divided by the same length, 2, so the plane stays at z = 2.
    plane.normalise();
    EXPECT_EQ(plane.normal, Vector3::UNIT_Z);
    EXPECT_EQ(plane.d, 2.0f);

    Plane degenerate(Vector3::ZERO, 3.0f);
    degenerate.normalise();
    EXPECT_EQ(degenerate.normal, Vector3::ZERO);
    EXPECT_EQ(degenerate.d, 3.0f);
}

TEST(Plane, LineAndSegmentCrossings)
{
    const Plane wall(Vector3::UNIT_X, 0.0f);  // x = 0
    Vector3 out;
    // The line runs parallel to the wall, so even allowing both ways finds no crossing.
    EXPECT_FALSE(wall.intersectLine({1, 0, 0}, {0, 1, 0}, out, true));
    // Only crossings ahead of the point count unless both ways are allowed.
    EXPECT_FALSE(wall.intersectLine({1, 0, 0}, {1, 0, 0}, out, false));
    EXPECT_TRUE(wall.intersectLine({-1, 0, 0}, {1, 0, 0}, out, false));
    EXPECT_TRUE(near(out, Vector3::ZERO));
    // The crossing lies one step behind the start, at parameter -1, and counts only because both
    // ways are allowed.
    EXPECT_TRUE(wall.intersectLine({1, 2, 0}, {1, 0, 0}, out, true));
    EXPECT_TRUE(near(out, {0, 2, 0}));

    struct Case
    {
        float beginX;
        float endX;
        bool crosses;
    };
    // The ends have a small tolerance: overshooting by 0.000009 of a unit still crosses, 0.001
    // does not.
    const Case cases[] = {
        {-1.0f, 1.0f, true},
        {0.000009f, 1.0f, true},    // just beyond the begin still counts
        {-1.0f, -0.000009f, true},  // just beyond the end still counts
        {0.001f, 1.0f, false},
        {-1.0f, -0.001f, false},
        {1.0f, 1.0f, false},        // no extent across the plane
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.beginX << " .. " << c.endX);
        EXPECT_EQ(wall.intersectSegment({c.beginX, 0, 0}, {c.endX, 0, 0}, out), c.crosses);
    }
}
