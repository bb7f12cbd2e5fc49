/*
 * Checks the vertex and index data of the primitive shapes and the curve a rope follows, with no
 * graphics device involved. The builders fill a PrimitiveGeometry, whose constructor flag decides
 * whether vertices carry texture coordinates. CatenaryState::solve() takes the offset between a
 * rope's ends and its length and settles on a cosh curve, a straight line or a fold straight down
 * and up; point(f) and tangent(f) then answer for f from 0 to 1. buildRope() leaves its solution
 * in the state passed to it, so a test can compare the mesh with the curve afterwards.
 */
#include "engine/primitive/CatenaryState.h"
#include "engine/primitive/PrimitiveGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ZEPH
{
// The counts follow from the subdivision. A rope has 2 cap centres, 2 cap rings and 51 tube rings
// of 13 vertices: 2 + 53 * 13 = 691. Its indices are 50 * 12 * 6 for the tube and 2 * 12 * 3 for
// the caps, 3672 together. The two-turn spring has 72 segments of 16 sides: 2 + 75 * 17 = 1277
// vertices.
TEST(PrimitiveGeometry, EveryShapeHasItsVertexAndIndexCountAndNoIndexOutOfRange)
{
    CatenaryState catenary;
    const struct
    {
        const char* shape;
        bool textured;
        std::function<void(PrimitiveGeometry&)> build;
        std::uint32_t vertices;
        std::size_t indices;
    } cases[] = {
        {"arrow", false, [](PrimitiveGeometry& g) { buildArrow(g); }, 152, 360},
        {"torque", false, [](PrimitiveGeometry& g) { buildArrow(g), appendTorqueArc(g); }, 414, 1548},
        {"sphere", false, [](PrimitiveGeometry& g) { buildSphere(g); }, 377, 2160},
        {"cylinder", true, [](PrimitiveGeometry& g) { buildCylinder(g, 0.02f, 3.0f); }, 54, 144},
        {"rope", true, [&](PrimitiveGeometry& g) { buildRope(g, catenary, 0.05f, 3.0f, {2.0f, 0.5f, 0.0f}); }, 691, 3672},
        {"two-turn spring", true, [](PrimitiveGeometry& g) { EXPECT_TRUE(buildSpring(g, 0.3f, 0.03f, 2.0f, 1.5f)); },
         1277, 7008},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shape);
        PrimitiveGeometry geometry(c.textured);
        c.build(geometry);
        // Position and normal take six floats, 24 bytes; texture coordinates add two floats for
        // 32.
        EXPECT_EQ(geometry.stride(), c.textured ? 32u : 24u);
        EXPECT_EQ(geometry.vertexCount(), c.vertices);
        EXPECT_EQ(geometry.indices.size(), c.indices);
        for (std::uint16_t index : geometry.indices)
            ASSERT_LT(index, geometry.vertexCount());
    }
}

TEST(PrimitiveGeometry, SphereVerticesAreUnitAndTheirOwnNormals)
{
    PrimitiveGeometry sphere(false);
    buildSphere(sphere);
    for (std::uint32_t i = 0; i < sphere.vertexCount(); ++i)
    {
        SCOPED_TRACE(i);
        const Vector3 p = sphere.position(i);
        EXPECT_NEAR(p.length(), 1.0f, 1e-6f);
        EXPECT_EQ(p, sphere.normal(i));
    }
    EXPECT_EQ(sphere.position(0), Vector3(0, 0, 1));
    // The poles are single vertices at both ends of the buffer: 1 + 15 rings of 25 + 1 = 377, so
    // the last index is 376.
    EXPECT_EQ(sphere.position(376), Vector3(0, 0, -1));
}

TEST(PrimitiveGeometry, ArrowAndTorqueFacesPointOutwards)
{
    // Every triangle's winding normal agrees with its vertex normals: back-face culling keeps
    // the outside.
    PrimitiveGeometry torque(false);
    buildArrow(torque);
    appendTorqueArc(torque);
    PrimitiveGeometry sphere(false);
    buildSphere(sphere);
    for (const PrimitiveGeometry* shape : {&torque, &sphere})
        for (std::size_t i = 0; i < shape->indices.size(); i += 3)
        {
            const Vector3 a = shape->position(shape->indices[i]);
            const Vector3 b = shape->position(shape->indices[i + 1]);
            const Vector3 c = shape->position(shape->indices[i + 2]);
            const Vector3 face = (b - a).cross(c - a);
            // The cross product's length is twice the triangle's area. A collapsed triangle has no
            // usable direction, so it is left out of the comparison.
            if (face.length() < 1e-7f)
                continue;
            // The three normals are added so that a smooth surface is judged by its average
            // direction, not by one corner.
            const Vector3 normal = shape->normal(shape->indices[i]) + shape->normal(shape->indices[i + 1]) +
                                   shape->normal(shape->indices[i + 2]);
            ASSERT_GT(face.dot(normal), 0.0f) << "triangle " << i / 3;
        }
}

// At 36 segments per turn, 106.97 turns round to 3851 segments and (3851 + 3) * 17 + 2 = 65520
// vertices, which 16-bit indices can reach. 107 turns make 3852 segments and 65537 vertices, one
// more than the 65536 available. At the lower end 0.03 turns round to one segment and 0.01 to
// none.
TEST(PrimitiveGeometry, ASpringOutsideTheSixteenBitRangeOrBelowOneSegmentBuildsNothing)
{
    const struct
    {
        float turns;
        bool built;
    } cases[] = {{0.01f, false}, {-2.0f, false}, {0.03f, true}, {106.97f, true}, {107.0f, false}, {1e30f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.turns);
        PrimitiveGeometry spring(true);
        EXPECT_EQ(buildSpring(spring, 0.3f, 0.03f, c.turns, 1.0f), c.built);
        if (!c.built)
        {
            EXPECT_TRUE(spring.vertices.empty());
        }
    }
    EXPECT_EQ(springSegments(106.97f), 3851);
}

namespace
{
// The length of the sampled centre line.
float polylineLength(const CatenaryState& catenary)
{
    float length = 0.0f;
    // The step of 0.02 gives 50 chords, the same spacing as the rope's tube rings. Chords cut the
    // bends, so the sum comes out slightly below the true length.
    for (int j = 1; j <= 50; ++j)
        length += (catenary.point(float(j) * 0.02f) - catenary.point(float(j - 1) * 0.02f)).length();
    return length;
}
}

TEST(CatenaryState, AHangingRopeRunsFromPivotToPivotWithItsLength)
{
    const struct
    {
        Vector3 span;
        float length;
    } cases[] = {{{2.0f, 0.0f, 0.0f}, 3.0f}, {{0.0f, 0.5f, 1.5f}, 2.0f}, {{1.0f, -1.0f, 1.0f}, 2.5f},
                 {{4.0f, 0.0f, 0.0f}, 4.2f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        CatenaryState catenary;
        catenary.solve(c.span, c.length);
        // The curve is flat: its z is the horizontal distance from the first end and its y the
        // height, so the x and z of the offset fold into one number.
        const float span = std::hypot(c.span.x, c.span.z);
        // A value of 0 would mean a straight or folded rope; the divisions by a further down also
        // depend on this.
        ASSERT_NE(catenary.a, 0.0f);
        EXPECT_EQ(catenary.sinhTable.size(), 175u);
        const Vector3 start = catenary.point(0.0f);
        const Vector3 end = catenary.point(1.0f);
        EXPECT_NEAR(start.y, 0.0f, 1e-4f);
        EXPECT_NEAR(start.z, 0.0f, 1e-6f);
        EXPECT_NEAR(end.y, c.span.y, 1e-4f);
        EXPECT_NEAR(end.z, span, 1e-5f);
        EXPECT_NEAR(polylineLength(catenary), c.length, 1e-3f);
        // The closed form of the arc length of a cosh curve.
        const float arc = catenary.a * (std::sinh((span + catenary.shift) / catenary.a) -
                                        std::sinh(catenary.shift / catenary.a));
        EXPECT_NEAR(arc, c.length, 1e-3f);
        // The tangent is the curve's slope.
        const float f = 0.3f;
        // A central difference over a small step approximates the direction; for two unit vectors
        // a dot product near 1 means they agree.
        const Vector3 slope = (catenary.point(f + 1e-3f) - catenary.point(f - 1e-3f)).normalisedCopy();
        const Vector3 tangent = catenary.tangent(f);
        EXPECT_NEAR(tangent.dot(slope), 1.0f, 1e-4f);
    }
}

TEST(CatenaryState, ShortRopesAreStraightAndVerticalOnesFoldDownByHalfTheSlack)
{
    CatenaryState straight;
    // The distance between the ends is sqrt(0.36 + 0.64) = 1, equal to the length, so there is no
    // slack to hang.
    straight.solve({0.6f, 0.8f, 0.0f}, 1.0f);
    EXPECT_EQ(straight.a, 0.0f);
    EXPECT_TRUE(straight.sinhTable.empty()) << "no table for a rope without slack";
    for (float f : {0.0f, 0.25f, 1.0f})
    {
        const Vector3 p = straight.point(f);
        EXPECT_NEAR(p.y, 0.8f * f, 1e-6f);
        EXPECT_NEAR(p.z, 0.6f * f, 1e-6f);
    }
    EXPECT_NEAR(straight.tangent(0.5f).dot(Vector3(0.0f, 0.8f, 0.6f)), 1.0f, 1e-6f);

    // Rise 1, length 3: down by 1 to y = -1, then up to the end at y = 1.
    CatenaryState vertical;
    // A horizontal offset of 0.005 is small enough to count as vertical. The slack is 3 - 1 = 2,
    // and half of it goes down first, so the turning point comes after 1 of 3 units of length, at
    // f = 1/3.
    vertical.solve({0.0f, 1.0f, 0.005f}, 3.0f);
    EXPECT_EQ(vertical.a, 0.0f);
    EXPECT_NEAR(vertical.point(0.0f).y, 0.0f, 1e-6f);
    EXPECT_NEAR(vertical.point(1.0f / 3.0f).y, -1.0f, 1e-5f);
    EXPECT_NEAR(vertical.point(1.0f).y, 1.0f, 1e-6f);
    float lowest = 0.0f;
    for (int j = 0; j <= 50; ++j)
        lowest = std::min(lowest, vertical.point(float(j) * 0.02f).y);
    // The samples miss the turning point: the nearest, f = 0.34, is 0.02 units of length past it,
    // hence the tolerance of 0.03.
    EXPECT_NEAR(lowest, -1.0f, 0.03f);
    EXPECT_EQ(vertical.tangent(0.1f), Vector3(0, -1, 0));
    EXPECT_EQ(vertical.tangent(0.9f), Vector3(0, 1, 0));
}

TEST(CatenaryState, ARopeTooLongForTheTableFoldsDownByHalfTheSlackWithSoundVertices)
{
    // The last two lengths straddle a float limit: 1e19 squared is 1e38 and still fits, while 1e20
    // squared exceeds the largest float, about 3.4e38, and becomes infinite.
    const struct
    {
        float rise;
        float length;
    } cases[] = {{0.0f, 200.0f}, {0.5f, 5000.0f}, {-0.5f, 1e19f}, {0.0f, 1e20f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        PrimitiveGeometry rope(true);
        CatenaryState catenary;
        buildRope(rope, catenary, 0.05f, c.length, {1.0f, c.rise, 0.0f});
        for (std::uint32_t i = 0; i < rope.vertexCount(); ++i)
        {
            const Vector3 p = rope.position(i);
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "vertex " << i;
        }
        EXPECT_NEAR(catenary.point(0.0f).y, 0.0f, 1e-6f);
        // At length 1e20 a rise of 0.5 is far below one float step, so an end found by adding and
        // subtracting such lengths would lose it. The end still has to be met to 1e-6.
        EXPECT_NEAR(catenary.point(1.0f).y, c.rise, 1e-6f);
        EXPECT_NEAR(catenary.point(1.0f).z, 1.0f, 1e-6f);
        float lowest = 0.0f;
        for (int j = 0; j <= 50; ++j)
            lowest = std::min(lowest, catenary.point(float(j) * 0.02f).y);
        EXPECT_NEAR(lowest / c.length, -0.5f, 0.03f);
    }
    // Near the last ratio the table holds the rope still hangs as a curve.
    CatenaryState curve;
    // For a level rope length / span equals sinh(x) / x with x = span / (2a). A ratio of 70 gives
    // x of about 6.87, under the table's range of 7, while the ratio of 200 above needs x just
    // over 8.
    curve.solve({1.0f, 0.0f, 0.0f}, 70.0f);
    EXPECT_NE(curve.a, 0.0f);
    EXPECT_NEAR(polylineLength(curve), 70.0f, 0.1f);
}

TEST(PrimitiveGeometry, TheRopesTubeRingsSurroundTheCurveAtItsThickness)
{
    PrimitiveGeometry rope(true);
    CatenaryState catenary;
    buildRope(rope, catenary, 0.05f, 3.0f, {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(rope.position(0), catenary.point(0.0f));
    EXPECT_EQ(rope.position(1), catenary.point(1.0f));
    // The tube starts after the two cap centres and the two cap rings of 13 vertices, at vertex
    // 28.
    constexpr std::uint32_t tube = 2 + 2 * 13;
    for (std::uint32_t ring = 0; ring <= 50; ++ring)
    {
        SCOPED_TRACE(ring);
        const Vector3 centre = catenary.point(float(ring) * 0.02f);
        Vector3 sum(0.0f, 0.0f, 0.0f);
        // The thirteenth vertex of a ring repeats the first to close the seam. Counting it would
        // leave the sum off by one offset of 0.05, whereas twelve evenly spaced offsets cancel
        // out.
        for (std::uint32_t k = 0; k < 12; ++k)
        {
            const Vector3 offset = rope.position(tube + ring * 13 + k) - centre;
            EXPECT_NEAR(offset.length(), 0.05f, 1e-5f);
            EXPECT_NEAR(offset.dot(catenary.tangent(float(ring) * 0.02f)), 0.0f, 1e-5f) << "across the rope";
            sum = sum + offset;
        }
        EXPECT_NEAR(sum.length(), 0.0f, 1e-5f);
    }
}
}
