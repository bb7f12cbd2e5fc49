/*
 * Checks the 2D polygon helpers and the projection between 3D faces and 2D outlines. The output
 * vectors often start with a marker point or an earlier result, because the helpers differ on bad
 * input: some clear the output and others leave it alone. Inputs use small whole numbers, so many
 * results can be compared exactly.
 */
#include "engine/math/PolygonUtil.h"

#include "tests/engine/math/MathTestUtil.h"

#include <vector>

using namespace ZEPH;
using MathTest::near;

namespace
{
const std::vector<Vector2> SQUARE = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
}

TEST(PolygonUtil, SortByAngleStartsFromNegativeX)
{
    std::vector<Vector2> points = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    PolygonUtil::sortByAngle(points, Vector2(0, 0));
    // The angles run from -180 to 180 degrees: -90, 0, 90 and finally 180 for the point on
    // negative x.
    const std::vector<Vector2> expected = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    EXPECT_EQ(points, expected);

    // Points without an angle sort last instead of breaking the sort.
    std::vector<Vector2> withNan = {{1, 1}, {NAN, 0}, {-1, -1}, {1, -1}};
    PolygonUtil::sortByAngle(withNan, Vector2(0, 0));
    EXPECT_EQ(withNan[0], Vector2(-1, -1));
    EXPECT_TRUE(std::isnan(withNan[3].x));
}

TEST(PolygonUtil, IntersectOverlappingSquares)
{
    const std::vector<Vector2> shifted = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    std::vector<Vector2> out = {{9, 9}};
    PolygonUtil::intersectConvex(SQUARE, shifted, out);
    // The overlap covers 1 to 2 on both axes, listed by rising angle about its centre (1.5, 1.5):
    // -135, -45, 45 and 135 degrees.
    const std::vector<Vector2> expected = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    // The size must match before the loop, which indexes both vectors.
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(near(out[i], expected[i])) << i;
}

TEST(PolygonUtil, IntersectDegenerateInputs)
{
    const std::vector<Vector2> far = {{10, 10}, {11, 10}, {11, 11}};
    std::vector<Vector2> out = {{9, 9}};
    // Valid polygons that do not meet clear the output.
    PolygonUtil::intersectConvex(SQUARE, far, out);
    EXPECT_TRUE(out.empty());

    out = {{9, 9}};
    const std::vector<Vector2> segment = {{0, 0}, {1, 1}};
    // Two points are no polygon, and here the output keeps its marker.
    PolygonUtil::intersectConvex(SQUARE, segment, out);
    EXPECT_EQ(out, std::vector<Vector2>({{9, 9}}));
}

TEST(PolygonUtil, ContainsPointHalfOpenEdges)
{
    struct Case
    {
        Vector2 point;
        bool inside;
    };
    // The top edge at y = 2 counts as inside and the bottom edge at y = 0 does not, so a point on
    // the edge shared by two stacked squares belongs to just one of them.
    const Case cases[] = {
        {{1, 1}, true},   {{1, 2}, true},   {{1, 0}, false}, {{3, 1}, false},
        {{-1, 1}, false}, {{1, 2.5f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.point);
        EXPECT_EQ(PolygonUtil::containsPoint(c.point, SQUARE), c.inside);
    }
    EXPECT_FALSE(PolygonUtil::containsPoint({0, 0}, std::vector<Vector2>{}));
}

TEST(PolygonUtil, TriangleAndSegments)
{
    const Vector2 a(0, 0), b(4, 0), c(0, 4);
    EXPECT_TRUE(PolygonUtil::pointInTriangle({1, 1}, a, b, c));
    // The point lies on the edge from a to b, and edges are outside.
    EXPECT_FALSE(PolygonUtil::pointInTriangle({2, 0}, a, b, c));
    EXPECT_FALSE(PolygonUtil::pointInTriangle({5, 5}, a, b, c));

    Vector2 crossing;
    EXPECT_TRUE(PolygonUtil::segmentIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, &crossing));
    EXPECT_TRUE(near(crossing, {1, 1}));
    // The crossing point is optional; a null pointer asks only whether the segments meet.
    EXPECT_TRUE(PolygonUtil::segmentIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, nullptr));
    // Overlapping segments on one line have no single crossing point and report none.
    EXPECT_FALSE(PolygonUtil::segmentIntersection({0, 0}, {2, 0}, {1, 0}, {3, 0}, &crossing));
    EXPECT_FALSE(PolygonUtil::segmentIntersection({0, 0}, {1, 0}, {2, -1}, {2, 1}, &crossing));
    // A segment of zero length reports no crossing even when it lies on the other one.
    EXPECT_FALSE(PolygonUtil::segmentIntersection({1, 1}, {1, 1}, {0, 0}, {2, 2}, &crossing));

    // A segment of zero length has no direction to project onto, so its own point is the answer.
    EXPECT_EQ(PolygonUtil::closestPointOnSegment({5, 5}, {{1, 1}, {1, 1}}), Vector2(1, 1));
    // Projections beyond an end are clamped to it: x = -3 gives 0 and x = 9 gives 4.
    EXPECT_EQ(PolygonUtil::closestPointOnSegment({-3, 1}, {{0, 0}, {4, 0}}), Vector2(0, 0));
    EXPECT_EQ(PolygonUtil::closestPointOnSegment({9, 1}, {{0, 0}, {4, 0}}), Vector2(4, 0));
    EXPECT_TRUE(near(PolygonUtil::closestPointOnSegment({3, 7}, {{0, 0}, {4, 0}}), {3, 0}));
}

TEST(PolygonUtil, PlaneProjectionRoundTrip)
{
    const std::vector<Vector3> face = {{1, 5, 2}, {3, 5, 2}, {3, 5, 4}};
    // The normal is not normalised: the edges (2, 0, 0) and (0, 0, 2) give length 4, twice the
    // triangle's area.
    EXPECT_EQ(PolygonUtil::computeNormal(face), Vector3(0, -4, 0));
    EXPECT_EQ(PolygonUtil::computeNormal(std::vector<Vector3>(face.begin(), face.begin() + 2)), Vector3::ZERO);

    std::vector<Vector2> flat;
    // Dropping axis 1 keeps x and z. Lifting puts 5 back as y, which restores the face exactly
    // because all its points share that height.
    PolygonUtil::projectToPlane(face, 1, flat);
    EXPECT_EQ(flat, std::vector<Vector2>({{1, 2}, {3, 2}, {3, 4}}));
    std::vector<Vector3> lifted;
    PolygonUtil::liftFromPlane(flat, 1, 5.0f, lifted);
    EXPECT_EQ(lifted, face);

    // An empty face leaves the earlier three points in place, while an axis outside 0 to 2 clears
    // the output.
    PolygonUtil::projectToPlane(std::vector<Vector3>{}, 1, flat);
    EXPECT_EQ(flat.size(), 3u);
    PolygonUtil::projectToPlane(face, 3, flat);
    EXPECT_TRUE(flat.empty());
    // Lifting, unlike projecting, clears its output for empty input.
    PolygonUtil::liftFromPlane(std::vector<Vector2>{}, 0, 1.0f, lifted);
    EXPECT_TRUE(lifted.empty());

    EXPECT_EQ(PolygonUtil::getAxisComponent(2, {1, 2, 3}), 3.0f);
    // An unknown axis reads as 0.
    EXPECT_EQ(PolygonUtil::getAxisComponent(7, {1, 2, 3}), 0.0f);
}
