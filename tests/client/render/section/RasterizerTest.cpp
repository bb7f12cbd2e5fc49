/*
 * Checks a software depth buffer against slow references: signed distances for triangle coverage,
 * a plane equation for depth, a scan of the buffer for box queries, and single projected corners
 * for whole quads. Triangles go in as pixel x and y with a depth in z, so tests that draw only
 * such triangles need no camera. The others call resetFrame before projectPoint, testBox or
 * rasterizeQuads, since these work through its matrix. A greater depth is farther, and ClearDepth
 * marks a pixel that nothing has written. Each test fills its own Rasterizer, so no depth carries
 * over between tests.
 */
#include "client/render/section/Rasterizer.h"
#include "client/render/section/SectionRasterizeBuilder.h"
#include "engine/math/Box.h"
#include "engine/math/Frustum.h"
#include "engine/tessrasterize/TessRasterize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using QUADRON::Rasterizer;
using ZEPH::Vector3;

namespace
{
// Corners in buffer space: x and y in pixels, z the depth. Either winding is allowed, and the
// corners may coincide or lie on one line.
struct Triangle
{
    Vector3 p[3];
};

// The sign tells on which side of the first vector the second one lies; for two edges from one
// corner the value is twice the triangle's signed area.
double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Signed distance of the point to the triangle's boundary: positive inside, negative outside.
double signedDistance(const Triangle& t, double x, double y)
{
    // The sign of the area holds the winding. Multiplying each edge test by it makes the result
    // positive inside for both windings.
    const double area = cross(t.p[1].x - t.p[0].x, t.p[1].y - t.p[0].y, t.p[2].x - t.p[0].x, t.p[2].y - t.p[0].y);
    double nearest = 1e300;
    // A line or a point has no inside, so its result is never positive.
    bool inside = area != 0.0;
    for (int e = 0; e < 3; ++e)
    {
        const Vector3& a = t.p[e];
        const Vector3& b = t.p[(e + 1) % 3];
        const double dx = double(b.x) - a.x;
        const double dy = double(b.y) - a.y;
        const double length2 = dx * dx + dy * dy;
        // Clamping keeps the closest point on the edge itself instead of on its endless line. For
        // the edge (0,0) to (4,0) and the point (6,3), s is 24 / 16 = 1.5, clamped to 1, and the
        // distance is that to the end (4,0), about 3.6. An edge of no length takes s = 0 and so
        // avoids a division by zero.
        const double s = length2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(x - (a.x + s * dx), y - (a.y + s * dy)));
        if (area != 0.0 && cross(dx, dy, x - a.x, y - a.y) * area < 0)
            inside = false;
    }
    // For the corners (0,0), (4,0), (0,4), the point (1,1) gives 1 and the point (-2,1) gives -2.
    return inside ? nearest : -nearest;
}

// Depth over a flat triangle never exceeds that of its farthest corner, which makes this an upper
// bound for a covered pixel.
float farthestDepth(const Triangle& t) { return std::max({t.p[0].z, t.p[1].z, t.p[2].z}); }

// The depth at the point of the plane through the triangle's three projected corners.
double planeDepth(const Triangle& t, double x, double y)
{
    const Vector3& a = t.p[0];
    const Vector3& b = t.p[1];
    const Vector3& c = t.p[2];
    // The area must not be zero. The caller ensures this by passing only a triangle that has the
    // pixel more than 1.5 inside. With corners (0,0,10), (4,0,20), (0,4,30) and the point (1,1),
    // the area term is 16, both weights are 4 / 16 = 0.25, and the depth is 10 + 2.5 + 5 = 17.5.
    const double area = cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
    const double wb = cross(x - a.x, y - a.y, c.x - a.x, c.y - a.y) / area;
    const double wc = cross(b.x - a.x, b.y - a.y, x - a.x, y - a.y) / area;
    return a.z + (b.z - a.z) * wb + (c.z - a.z) * wc;
}

Vector3 randomPoint(std::mt19937& random, const Rasterizer& r)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // About one point in four may fall very far out: at width 128, x then ranges from -256000 to
    // 256128, otherwise from -96 to 224. The choice is made per point, so one triangle can mix
    // near and far corners.
    const float reach = unit(random) < 0.25f ? 4000.0f : 1.5f;
    std::uniform_real_distribution<float> x(-reach * float(r.getWidth()) / 2, float(r.getWidth()) * (1 + reach / 2));
    std::uniform_real_distribution<float> y(-reach * float(r.getHeight()) / 2, float(r.getHeight()) * (1 + reach / 2));
    std::uniform_real_distribution<float> depth(1.0f, 500.0f);
    // Braces evaluate from left to right, which fixes the order of the draws; the arguments of an
    // ordinary call would not.
    return {x(random), y(random), depth(random)};
}

Triangle randomTriangle(std::mt19937& random, const Rasterizer& r)
{
    Triangle t{{randomPoint(random, r), randomPoint(random, r), randomPoint(random, r)}};
    // Three of the ten values force a special shape; the other seven keep the corners as drawn.
    std::uniform_int_distribution<int> kind(0, 9);
    switch (kind(random))
    {
    case 0: // a line
        t.p[2] = t.p[0] + (t.p[1] - t.p[0]) * 0.3f;
        break;
    case 1: // a point
        t.p[1] = t.p[2] = t.p[0];
        break;
    case 2: // a flat top edge
        // Only y is made equal, so the level edge can end up on either side of the third corner.
        t.p[1].y = t.p[0].y;
        break;
    default:
        break;
    }
    return t;
}

// The view-projection of a camera at the eye looking at the target, 90 degrees wide.
ZEPH::Matrix4 cameraMatrix(const Vector3& eye, const Vector3& target, float nearClip, float farClip)
{
    ZEPH::Matrix4 view;
    // The up vector is the y axis, so the eye must not look straight up or down.
    view.makeLookAt(eye, target, {0.0f, 1.0f, 0.0f});
    ZEPH::Matrix4 projection;
    projection.makePerspectiveFov(1.5707964f, 128.0f / 96.0f, nearClip, farClip);
    // The view comes first in the product, as points are multiplied from the left. The aspect
    // ratio above fits only a 128 by 96 buffer.
    return view * projection;
}

// The slow counterpart of testBox: it takes the pixel rectangle around the projected corners and
// looks for one pixel that is no nearer than the nearest corner.
bool scanSaysVisible(const Rasterizer& r, const ZEPH::Box& box)
{
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, nearest = 255.0f;
    for (int k = 0; k < 8; ++k)
    {
        // Each bit of k picks the low or high side of one axis: k = 5 takes the high x, the low y
        // and the high z.
        Vector3 c{(k & 1) ? box.vMax.x : box.vMin.x, (k & 2) ? box.vMax.y : box.vMin.y,
                  (k & 4) ? box.vMax.z : box.vMin.z};
        // A corner that does not project leaves no usable rectangle, so the box counts as visible.
        if (!r.projectPoint(c))
            return true;
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
        nearest = std::min(nearest, c.z);
    }
    // The rectangle grows by one pixel and is then cut towards zero: x from 10.7 to 20.2 covers
    // columns 9 to 21. A right side of -1.5 becomes 0 and still reaches column 0. Equal depth
    // counts as visible, and a rectangle wholly off the buffer finds no pixel and gives false.
    for (int y = 0; y < r.getHeight(); ++y)
        for (int x = 0; x < r.getWidth(); ++x)
            if (float(x) >= std::trunc(minX - 1) && float(x) <= std::trunc(maxX + 1) &&
                float(y) >= std::trunc(minY - 1) && float(y) <= std::trunc(maxY + 1) && r.getDepth(x, y) >= nearest)
                return true;
    return false;
}
}

TEST(Rasterizer, StartsClearAndProjectsThroughTheCamera)
{
    Rasterizer r(128, 96);
    EXPECT_EQ(r.getDepthBuffer().size(), 128u * 96u);
    EXPECT_TRUE(std::all_of(r.getDepthBuffer().begin(), r.getDepthBuffer().end(),
                            [](float d) { return d == Rasterizer::ClearDepth; }));
    // The far distance comes before the near one here, the reverse of cameraMatrix.
    r.resetFrame(cameraMatrix({0, 0, 0}, {0, 0, -1}, 0.1f, 1000.0f), 1000.0f, 0.1f);
    // projectPoint overwrites its argument with pixel x, y and depth. A point straight ahead lands
    // at the centre, 128 / 2 and 96 / 2, at any distance.
    Vector3 ahead{0.0f, 0.0f, -10.0f};
    EXPECT_TRUE(r.projectPoint(ahead));
    EXPECT_NEAR(ahead.x, 64.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 48.0f, 1e-3f);
    Vector3 farther{0.0f, 0.0f, -20.0f};
    r.projectPoint(farther);
    EXPECT_GT(farther.z, ahead.z);
    Vector3 behind{0.0f, 0.0f, 10.0f};
    EXPECT_FALSE(r.projectPoint(behind));
}

TEST(Rasterizer, TrianglesAgreeWithABruteForceCoverageOracle)
{
    std::mt19937 random(7878);
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        Rasterizer r(128, 96);
        // One to four triangles by round, so both single surfaces and overlaps occur.
        std::vector<Triangle> triangles(1 + round % 4);
        for (Triangle& t : triangles)
        {
            t = randomTriangle(random, r);
            r.rasterizeTriangle(t.p[0], t.p[1], t.p[2]);
        }
        // Stops a bad round early instead of reporting up to 12288 pixels.
        int faults = 0;
        for (int y = 0; y < r.getHeight() && faults < 3; ++y)
            for (int x = 0; x < r.getWidth() && faults < 3; ++x)
            {
                const float stored = r.getDepth(x, y);
                int nearCount = 0;
                const Triangle* inside = nullptr;
                for (const Triangle& t : triangles)
                {
                    // Pixels within 1.5 of an edge may be written or not. Only those deeper inside
                    // must be covered, and only those farther outside every triangle must stay
                    // clear.
                    const double distance = signedDistance(t, x, y);
                    nearCount += distance >= -1.5 ? 1 : 0;
                    // With several triangles this keeps the last match, which is harmless because
                    // it is used only when nearCount is 1.
                    inside = distance > 1.5 ? &t : inside;
                    // Another triangle may have left a nearer depth, so only the upper bound can
                    // be checked here.
                    if (distance > 1.5 && stored > farthestDepth(t) * (1.0 + 1e-5))
                    {
                        ADD_FAILURE() << "pixel " << x << "," << y << " inside but holds " << stored;
                        ++faults;
                    }
                }
                // Where one triangle alone reaches the pixel, it holds no nearer than the plane
                // through the triangle's corners, which lies no nearer than the surface.
                if (nearCount == 1 && inside && stored < planeDepth(*inside, x, y) * (1.0 - 1e-5))
                {
                    ADD_FAILURE() << "pixel " << x << "," << y << " holds " << stored << ", nearer than its plane";
                    ++faults;
                }
                if (nearCount == 0 && stored != Rasterizer::ClearDepth)
                {
                    ADD_FAILURE() << "pixel " << x << "," << y << " outside every triangle but written";
                    ++faults;
                }
            }
    }
}

TEST(Rasterizer, MiddleVertexBelowTheBufferLeavesTheLastRowInsideTheTriangle)
{
    Rasterizer r(128, 96);
    // A long thin triangle whose middle vertex lies far below the last row.
    r.rasterizeTriangle({10.0f, 0.0f, 5.0f}, {120.0f, 400.0f, 5.0f}, {12.0f, 600.0f, 5.0f});
    // At row 95 the edges cross at about x = 10.3 and x = 36.1, so columns 0 to 8 and 38 to 127
    // must stay clear.
    for (int x = 0; x < 128; ++x)
    {
        const Triangle t{{{10.0f, 0.0f, 5.0f}, {120.0f, 400.0f, 5.0f}, {12.0f, 600.0f, 5.0f}}};
        if (signedDistance(t, x, 95) < -1.5)
        {
            EXPECT_EQ(r.getDepth(x, 95), Rasterizer::ClearDepth) << x;
        }
    }
}

TEST(Rasterizer, SpansBesideTheBufferPaintNoEdgeColumn)
{
    Rasterizer r(128, 96);
    // Both triangles share rows 10 to 80 with the buffer but none of its columns. Spans merely
    // clamped to the buffer would paint column 0 or 127.
    r.rasterizeTriangle({-50.0f, 10.0f, 5.0f}, {-40.0f, 10.0f, 5.0f}, {-45.0f, 80.0f, 5.0f});
    r.rasterizeTriangle({200.0f, 10.0f, 5.0f}, {240.0f, 10.0f, 5.0f}, {220.0f, 80.0f, 5.0f});
    EXPECT_TRUE(std::all_of(r.getDepthBuffer().begin(), r.getDepthBuffer().end(),
                            [](float d) { return d == Rasterizer::ClearDepth; }));
}

TEST(Rasterizer, BoxTestAgreesWithAScanOfItsRectangle)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<float> spread(-40.0f, 40.0f);
    std::uniform_real_distribution<float> size(0.5f, 20.0f);
    Rasterizer r(128, 96);
    r.resetFrame(cameraMatrix({0, 0, 0}, {0, 0, -1}, 0.1f, 1000.0f), 1000.0f, 0.1f);
    // A wall of occluders at z = -30 with holes, and random boxes around and behind it.
    std::mt19937 wallRandom(5);
    for (int i = 0; i < 12; ++i)
    {
        Vector3 a{spread(wallRandom), spread(wallRandom), -30.0f};
        // b and c must be computed before projectPoint turns a into pixel coordinates.
        Vector3 b{a.x + 20.0f, a.y, -30.0f};
        Vector3 c{a.x, a.y + 20.0f, -30.0f};
        if (r.projectPoint(a) && r.projectPoint(b) && r.projectPoint(c))
            r.rasterizeTriangle(a, b, c);
    }
    for (int i = 0; i < 500; ++i)
    {
        // The low z lies between -5 and -125 and the size reaches 20, so some boxes extend behind
        // the eye and take the early return of the scan.
        const Vector3 low{spread(random), spread(random), -5.0f - std::fabs(spread(random)) * 3.0f};
        const ZEPH::Box box(low, low + Vector3{size(random), size(random), size(random)});
        EXPECT_EQ(r.testBox(box), scanSaysVisible(r, box)) << i;
    }
}

TEST(Rasterizer, BoxWithACornerBehindTheEyeIsVisible)
{
    Rasterizer r(128, 96);
    r.resetFrame(cameraMatrix({0, 0, 0}, {0, 0, -1}, 0.1f, 1000.0f), 1000.0f, 0.1f);
    // Everything hidden at the nearest depth.
    r.rasterizeTriangle({-1000, -1000, 0.0f}, {5000, -1000, 0.0f}, {-1000, 5000, 0.0f});
    // The triangle covers the whole buffer at depth 0, so a box wholly ahead is hidden. The next
    // box reaches z = 1, behind the eye, and must show whatever the buffer holds.
    EXPECT_FALSE(r.testBox(ZEPH::Box({-1, -1, -20}, {1, 1, -10})));
    EXPECT_TRUE(r.testBox(ZEPH::Box({-1, -1, -20}, {1, 1, 1})));
}

TEST(Rasterizer, QuadCrossingTheNearPlaneIsClippedNotDropped)
{
    Rasterizer r(128, 96);
    const ZEPH::Matrix4 camera = cameraMatrix({8, 3, 8}, {8, 3, -8}, 0.1f, 1000.0f);
    r.resetFrame(camera, 1000.0f, 0.1f);
    ZEPH::Frustum frustum;
    // The planes must come from the same matrix that resetFrame received.
    frustum.setFromViewProjection(camera);
    // A floor under the eye reaching from behind it far ahead.
    ZEPH::TessRasterize mesh;
    // The floor lies one unit below the eye, and its part from z = 8 to 16 is behind it.
    QUADRON::SectionRasterizeBuilder::addFaceQuad(mesh, 0, 2, -16, 16, 2, 16, ZEPH::TessRasterize::FacePosY);
    r.rasterizeQuads(mesh, {0, 0, 0}, frustum.planes);
    int written = 0;
    for (int x = 0; x < 128; ++x)
        written += r.getDepth(x, 0) != Rasterizer::ClearDepth ? 1 : 0;
    // The floor lies below the eye: the lower rows of the image are covered.
    EXPECT_GT(written, 0);
    // Corners made by clipping must not leave a NaN, an infinity or a negative depth.
    for (float d : r.getDepthBuffer())
        EXPECT_TRUE(d == Rasterizer::ClearDepth || (std::isfinite(d) && d >= 0.0f));
}

// An occluder seen at a slant spans a large depth range; its buffer must hide only what lies
// behind its surface. A box standing in front of the occluder's far part, nearer than that part
// but farther than the occluder's nearest point, shows; a box behind the whole occluder does not.
TEST(Rasterizer, SlantedOccluderHidesOnlyWhatLiesBehindItsSurface)
{
    const struct
    {
        const char* name;
        Vector3 eye;
        Vector3 target;
        // The low corner's x, y, z, then the high corner's; one axis has no extent.
        int quad[6];
        std::uint8_t face;
        ZEPH::Box inFront;
        ZEPH::Box behind;
    } cases[] = {
        {"floor seen from above", {8, 6, 30}, {8, 0, 10}, {-60, 0, -120, 76, 0, 60}, ZEPH::TessRasterize::FacePosY,
         ZEPH::Box({6, 0, -12}, {10, 3, -8}), ZEPH::Box({7, -100, -131}, {9, -98, -129})},
        {"wall seen along its length", {0, 0, 0}, {0, 0, -1}, {-2, -20, -120, -2, 20, 10},
         ZEPH::TessRasterize::FacePosX, ZEPH::Box({-1.5f, -1, -41}, {-0.5f, 1, -39}),
         ZEPH::Box({-60, -1, -131}, {-58, 1, -129})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ZEPH::Matrix4 camera = cameraMatrix(c.eye, c.target, 0.1f, 1000.0f);
        ZEPH::Frustum frustum;
        frustum.setFromViewProjection(camera);
        ZEPH::TessRasterize mesh;
        QUADRON::SectionRasterizeBuilder::addFaceQuad(mesh, c.quad[0], c.quad[1], c.quad[2], c.quad[3], c.quad[4],
                                                      c.quad[5], c.face);
        Rasterizer r(128, 96);
        r.resetFrame(camera, 1000.0f, 0.1f);
        // Both boxes must show in the empty buffer, or the later hidden result could not be
        // credited to the occluder.
        EXPECT_TRUE(r.testBox(c.inFront));
        EXPECT_TRUE(r.testBox(c.behind));
        r.rasterizeQuads(mesh, {0, 0, 0}, frustum.planes);
        EXPECT_TRUE(r.testBox(c.inFront));
        EXPECT_FALSE(r.testBox(c.behind));
    }
}

// The quads of a mesh are projected four corners at a time and skipped when they could change
// nothing; corner by corner through projectPoint and triangle by triangle, the buffer must come
// out bit for bit the same.
TEST(Rasterizer, QuadsInFrontMatchTheirCornersProjectedOneByOne)
{
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> coordinate(0, 16);
    const struct
    {
        Vector3 eye;
        Vector3 target;
    } cameras[] = {{{8, 40, 8}, {8, 8, -40}}, {{-30, 20, 8}, {40, 4, 8}}, {{8, 8, 60}, {30, 8, 8}}};
    for (const auto& camera : cameras)
    {
        const ZEPH::Matrix4 matrix = cameraMatrix(camera.eye, camera.target, 0.1f, 400.0f);
        ZEPH::Frustum frustum;
        frustum.setFromViewProjection(matrix);
        ZEPH::TessRasterize mesh;
        for (int q = 0; q < 400; ++q)
        {
            ZEPH::TessRasterize::Corner c[4];
            for (auto& corner : c)
                corner = {float(coordinate(random)), float(coordinate(random)), float(coordinate(random))};
            mesh.addQuad(c[0], c[1], c[2], c[3], ZEPH::TessRasterize::FacePosY);
        }
        // An origin other than zero makes the test cover the section offset too.
        const Vector3 origin{0.0f, 0.0f, -32.0f};
        Rasterizer fast(128, 96);
        fast.resetFrame(matrix, 400.0f, 0.1f);
        fast.rasterizeQuads(mesh, origin, frustum.planes);
        Rasterizer slow(128, 96);
        slow.resetFrame(matrix, 400.0f, 0.1f);
        const auto& vertices = mesh.getVertices();
        // Each entry is the index of a quad's first vertex; its other corners are the next three.
        for (const std::uint16_t first : mesh.getQuads())
        {
            Vector3 p[4];
            bool inFront = true;
            for (int k = 0; k < 4; ++k)
            {
                const auto& v = vertices[first + k];
                p[k] = origin + Vector3{float(v.x), float(v.y), float(v.z)};
                // The projection stands before the && so that every corner is converted even after
                // one has failed.
                inFront = slow.projectPoint(p[k]) && inFront;
            }
            ASSERT_TRUE(inFront);
            // Random corners are seldom flat, so the split along the diagonal from corner 0 to 2
            // affects the depths.
            slow.rasterizeTriangle(p[0], p[1], p[2]);
            slow.rasterizeTriangle(p[0], p[2], p[3]);
        }
        // Rules out a match between two buffers that were never written.
        EXPECT_NE(fast.getDepthBuffer(), Rasterizer(128, 96).getDepthBuffer());
        EXPECT_EQ(fast.getDepthBuffer(), slow.getDepthBuffer());
    }
}
