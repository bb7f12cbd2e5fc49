/*
 * Checks a spline that derives its tangents from neighbouring points and passes through every
 * point. The parameter runs from 0 to 1 over the whole path, with equal shares for the segments,
 * and the tests cover open, closed, single-point and empty paths.
 */
#include "engine/math/SimpleSpline.h"

#include "tests/engine/math/MathTestUtil.h"

#include <vector>

using namespace ZEPH;
using MathTest::near;

namespace
{
SimpleSpline splineThrough(std::initializer_list<Vector3> points)
{
    SimpleSpline spline;
    for (const Vector3& point : points)
        spline.addPoint(point);
    return spline;
}
}

TEST(SimpleSpline, ThreePointsGetTangentsFromTheirNeighboursAndPassThroughThePoints)
{
    // An inner tangent is half the step between its neighbours: ((2, 0, 0) - (0, 0, 0)) / 2 = (1,
    // 0, 0). An end tangent is half the step to its only neighbour.
    const SimpleSpline spline = splineThrough({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    EXPECT_TRUE(near(spline.getTangent(0), {0.5f, 0.5f, 0}));
    EXPECT_TRUE(near(spline.getTangent(1), {1, 0, 0}));
    EXPECT_TRUE(near(spline.getTangent(2), {0.5f, -0.5f, 0}));

    struct Case
    {
        float t;
        Vector3 expected;
    };
    // With two segments, 0.25 is the middle of the first. Its Hermite weights give x = 0.5 * 1 +
    // 0.125 * 0.5 - 0.125 * 1 = 0.4375.
    const Case cases[] = {
        {0.0f, {0, 0, 0}},          {0.25f, {0.4375f, 0.5625f, 0}}, {0.5f, {1, 1, 0}},
        {0.75f, {1.5625f, 0.5625f, 0}}, {1.0f, {2, 0, 0}},
        // Outside [0, 1] the ends hold.
        {-3.0f, {0, 0, 0}},         {7.0f, {2, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(near(spline.interpolate(c.t), c.expected));
    }
}

TEST(SimpleSpline, AClosedPathSharesOneTangentAtItsEnds)
{
    // The path counts as closed because its last point repeats the first. The shared tangent is
    // ((1, 0, 0) - (1, 1, 0)) / 2.
    const SimpleSpline spline = splineThrough({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
    // From point 1 and point n - 2, not from the first point itself.
    EXPECT_TRUE(near(spline.getTangent(0), {0, -0.5f, 0}));
    EXPECT_TRUE(near(spline.getTangent(3), spline.getTangent(0)));
    EXPECT_TRUE(near(spline.interpolate(1.0f), {0, 0, 0}));
}

TEST(SimpleSpline, OnePointIsTheWholePathAndNoPointsGiveZero)
{
    const SimpleSpline one = splineThrough({{3, 4, 5}});
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_TRUE(near(one.interpolate(t), {3, 4, 5}));
    const SimpleSpline none;
    EXPECT_TRUE(near(none.interpolate(0.5f), Vector3::ZERO));
    // Even a segment index that no point backs must answer zero on an empty spline.
    EXPECT_TRUE(near(none.interpolateSegment(4, 0.5f), Vector3::ZERO));
}

TEST(SimpleSpline, AppendingARunGivesWhatAppendingOneByOneGives)
{
    const std::vector<Vector3> points = {{0, 0, 0}, {2, 1, 0}, {3, 3, 1}, {5, 2, 2}, {6, 0, 0}};
    SimpleSpline oneByOne;
    for (const Vector3& point : points)
        oneByOne.addPoint(point);
    SimpleSpline atOnce;
    atOnce.addPoints(points);
    for (std::uint32_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(atOnce.getTangent(i), oneByOne.getTangent(i));
    // Compared with == rather than a tolerance, since both ways must lead to the same tangents.
    EXPECT_EQ(atOnce.interpolate(0.37f), oneByOne.interpolate(0.37f));
}
