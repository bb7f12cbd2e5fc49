#include "logic/csg/CSGBrushOperation.h"

#include "engine/math/PolygonUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using QUADRON::CSGBrush;
using Splitter = QUADRON::CSGBrushOperation::FaceSplitter;
using ZEPH::Vector2;
using ZEPH::Vector3;

namespace
{
constexpr float kSplitterTestSnap = 0.001f;

// The triangle (0,0,0), (1,0,0), (0,1,0) with texture coordinates equal to x and y.
CSGBrush rightTriangle()
{
    CSGBrush brush;
    brush.build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0}, {1, 0}, {0, 1}}, {}, {}, {}, {});
    return brush;
}

Vector2 inPlane(const Splitter& splitter, const Vector3& p)
{
    const Vector3 local = splitter.getToPlane().xformPoint(p);
    return {local.x, local.y};
}

int trianglesUsing(const Splitter& splitter, std::int32_t vertex)
{
    return int(std::count_if(splitter.getTriangles().begin(), splitter.getTriangles().end(), [&](const auto& t) {
        return std::find(std::begin(t.corners), std::end(t.corners), vertex) != std::end(t.corners);
    }));
}

float doubledArea(const Splitter& splitter, const Splitter::Triangle& t)
{
    const auto& v = splitter.getVertices();
    const Vector2 p0 = v[std::size_t(t.corners[0])].point;
    return (v[std::size_t(t.corners[1])].point - p0).cross(v[std::size_t(t.corners[2])].point - p0);
}

float totalArea(const Splitter& splitter)
{
    float area = 0;
    for (const auto& t : splitter.getTriangles())
        area += doubledArea(splitter, t) * 0.5f;
    return area;
}
}

TEST(FaceSplitter, StartsWithTheFaceInItsPlane)
{
    const Splitter splitter(rightTriangle(), 0, kSplitterTestSnap);
    ASSERT_EQ(splitter.getVertices().size(), 3u);
    ASSERT_EQ(splitter.getTriangles().size(), 1u);
    const auto& v = splitter.getVertices();
    EXPECT_NEAR((v[1].point - v[0].point).length(), 1.0f, 1e-6f);
    EXPECT_NEAR((v[2].point - v[0].point).length(), 1.0f, 1e-6f);
    EXPECT_NEAR((v[2].point - v[1].point).length(), std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(totalArea(splitter), 0.5f, 1e-6f);
    EXPECT_EQ(v[1].uv, Vector2(1, 0));
}

TEST(FaceSplitter, InsertPointFindsCornersSplitsEdgesAndInteriors)
{
    Splitter splitter(rightTriangle(), 0, kSplitterTestSnap);
    EXPECT_EQ(splitter.insertPoint(inPlane(splitter, Vector3(1, 0, 0))), 1);
    EXPECT_EQ(splitter.insertPoint(inPlane(splitter, Vector3(2, 2, 0))), -1);
    EXPECT_EQ(splitter.getTriangles().size(), 1u);
    EXPECT_EQ(splitter.getVertices().size(), 3u);

    // An interior point: three triangles around the new, last vertex.
    const std::int32_t centre = splitter.insertPoint(inPlane(splitter, Vector3(0.25f, 0.25f, 0)));
    EXPECT_EQ(centre, 3);
    EXPECT_EQ(splitter.getTriangles().size(), 3u);
    EXPECT_EQ(trianglesUsing(splitter, centre), 3);
    EXPECT_NEAR(splitter.getVertices()[3].uv.x, 0.25f, 1e-5f);
    EXPECT_NEAR(splitter.getVertices()[3].uv.y, 0.25f, 1e-5f);

    // The midpoint of the edge between corner 0 and the centre splits both triangles on it.
    const std::int32_t middle = splitter.insertPoint(inPlane(splitter, Vector3(0.125f, 0.125f, 0)));
    EXPECT_EQ(middle, 4);
    EXPECT_EQ(splitter.getVertices().size(), 5u);
    EXPECT_EQ(splitter.getTriangles().size(), 5u);
    EXPECT_EQ(trianglesUsing(splitter, middle), 4);
    EXPECT_NEAR(splitter.getVertices()[4].uv.x, 0.125f, 1e-5f);
    EXPECT_NEAR(totalArea(splitter), 0.5f, 1e-5f);
    for (const auto& t : splitter.getTriangles())
        EXPECT_GT(doubledArea(splitter, t), 0.0f);
}

TEST(FaceSplitter, CutLeavesNoEdgeAcrossTheSegment)
{
    Splitter splitter(rightTriangle(), 0, kSplitterTestSnap);
    splitter.insertPoint(inPlane(splitter, Vector3(0.3f, 0.3f, 0)));
    const Vector2 p = inPlane(splitter, Vector3(0.2f, -0.5f, 0));
    const Vector2 q = inPlane(splitter, Vector3(0.2f, 1.5f, 0));
    Splitter::Chain chain;
    splitter.cutEdges(p, q, chain);
    splitter.collapseChain(chain);

    EXPECT_GE(chain.size(), 2u);
    EXPECT_NEAR(totalArea(splitter), 0.5f, 1e-5f);
    const auto& v = splitter.getVertices();
    const Vector2 along = (q - p) / (q - p).length();
    for (const auto& t : splitter.getTriangles())
        for (int e = 0; e < 3; ++e)
        {
            const Vector2 a = v[std::size_t(t.corners[e])].point;
            const Vector2 b = v[std::size_t(t.corners[(e + 1) % 3])].point;
            const float sideA = along.cross(a - p);
            const float sideB = along.cross(b - p);
            EXPECT_FALSE((sideA > 1e-4f && sideB < -1e-4f) || (sideA < -1e-4f && sideB > 1e-4f))
                << "edge " << t.corners[e] << "-" << t.corners[(e + 1) % 3] << " crosses the cut";
        }
}

TEST(FaceSplitter, ChainsOrderAlongTheirSegment)
{
    Splitter splitter(rightTriangle(), 0, kSplitterTestSnap);
    // Vertices on the line y = 0 of the face's own plane.
    const Vector2 origin = splitter.getVertices()[0].point;
    const std::int32_t at0 = splitter.addVertex({origin, {}});
    const std::int32_t at2 = splitter.addVertex({origin + Vector2(2, 0), {}});
    const std::int32_t at1 = splitter.addVertex({origin + Vector2(1, 0), {}});
    EXPECT_EQ(at0, 0);
    EXPECT_EQ(splitter.addVertex({origin + Vector2(1.0004f, 0), {}}), at1);

    Splitter::Chain chain;
    for (std::int32_t index : {at0, at2, at1, at1, -1})
        splitter.addToChain(chain, index);
    EXPECT_EQ(chain, (Splitter::Chain{at0, at1, at2}));

    // A chain of two entries has no inner vertex to fold.
    const auto before = splitter.getTriangles().size();
    splitter.collapseChain({at0, at2});
    EXPECT_EQ(splitter.getTriangles().size(), before);
    EXPECT_EQ(splitter.getTriangles()[0].corners[1], 1);
}

TEST(FaceSplitter, InsertFaceCutsAlongTheCrossingAndEmitsIn3D)
{
    CSGBrush other;
    ASSERT_TRUE(other.build({{0.25f, -1, -1}, {0.25f, -1, 1}, {0.25f, 2, 0}}, {}, {}, {}, {}, {}));
    const CSGBrush face = rightTriangle();
    Splitter splitter(face, 0, kSplitterTestSnap);
    splitter.insertFace(other, 0);
    EXPECT_GT(splitter.getTriangles().size(), 1u);
    EXPECT_NEAR(totalArea(splitter), 0.5f, 1e-5f);

    QUADRON::CSGBrushOperation::FacePool pool(kSplitterTestSnap);
    splitter.emitTriangles(pool, 42, true, 3);
    ASSERT_EQ(pool.getTriangles().size(), splitter.getTriangles().size());
    for (const auto& t : pool.getTriangles())
    {
        EXPECT_TRUE(t.fromB);
        EXPECT_EQ(t.uvMode, 3);
        const Vector3 a = pool.getPoints()[std::size_t(t.points[0])];
        const Vector3 b = pool.getPoints()[std::size_t(t.points[1])];
        const Vector3 c = pool.getPoints()[std::size_t(t.points[2])];
        // Still clockwise from the face's front (0, 0, -1), and on both sides of x = 0.25 only.
        EXPECT_LT((c - a).cross(b - a).z, 0.0f);
        for (const Vector3& p : {a, b, c})
            EXPECT_NEAR(p.z, 0.0f, 1e-6f);
        const float low = std::min({a.x, b.x, c.x});
        const float high = std::max({a.x, b.x, c.x});
        EXPECT_TRUE(high <= 0.25f + 1e-5f || low >= 0.25f - 1e-5f) << low << " " << high;
    }
    EXPECT_EQ(pool.getColorMap().at(42), 0);
}

// Corners tens of units from the origin are a float step (some 2e-6) apart at the least, so the
// smallest snap of 1e-6 told a crossing a step from a vertex from the vertex itself: the cut
// split a sliver off its own piece again and again, up to the splitter's bounds. The snap is
// floored at the resolution of the face's coordinates, so the face takes a few triangles.
TEST(FaceSplitter, CutOfAFaceTensOfUnitsAcrossAtTheSmallestSnapTakesAFewTriangles)
{
    CSGBrush face;
    ASSERT_TRUE(face.build({{25.75f, 18.25f, -0.25f}, {11, -27.75f, -21.75f}, {-25.5f, 27, -15.75f}}, {}, {}, {}, {},
                           {}));
    CSGBrush other;
    ASSERT_TRUE(other.build({{-13.25f, 26, -20.25f}, {21, -7, -11.5f}, {-13.25f, -7.75f, 24}}, {}, {}, {}, {}, {}));
    for (const auto& [cut, by] : {std::pair{&face, &other}, std::pair{&other, &face}})
    {
        Splitter splitter(*cut, 0, 1e-6f);
        const float area = totalArea(splitter);
        splitter.insertFace(*by, 0);
        EXPECT_GT(splitter.getTriangles().size(), 1u);
        EXPECT_LE(splitter.getTriangles().size(), 5u);
        EXPECT_NEAR(totalArea(splitter), area, area * 1e-5f);
    }

    // Where the snap is above the coordinates' resolution it is used as it is.
    Splitter fine(rightTriangle(), 0, 1e-6f);
    EXPECT_EQ(fine.addVertex({fine.getVertices()[0].point + Vector2(2e-6f, 0), {}}), 3);
}
