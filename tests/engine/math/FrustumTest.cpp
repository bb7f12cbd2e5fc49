/*
 * Builds one camera frustum and checks its planes, corners, box tests and separating axes against
 * values that can be worked out by hand. The same boxes go through the plane tests, the exact test
 * and the box's own culling calls, so the routes are held to matching answers. Degenerate boxes
 * have a case of their own, because the routes treat them differently.
 */
#include "engine/math/Frustum.h"

#include "engine/math/Box.h"
#include "engine/math/Matrix4.h"
#include "tests/engine/math/MathTestUtil.h"

#include <algorithm>
#include <array>

using namespace ZEPH;
using MathTest::near;

namespace
{
// A camera at the origin looking down -Z: 90 degree field of view, square aspect, near 1,
// far 100. The projection is adapted to the -w..w clip depth, as the renderer does.
Frustum cameraFrustum()
{
    return MathTest::cameraFrustum(Vector3::ZERO, Vector3::NEGATIVE_UNIT_Z, 3.14159265f / 2, 1.0f, 1.0f, 100.0f);
}
}

TEST(Frustum, PlanesAndCornersFromViewProjection)
{
    const Frustum f = cameraFrustum();
    // Normals point into the volume and d is the normal's dot product with a point on the plane.
    // Near: (0,0,-1) with (0,0,-1) gives 1; far: (0,0,1) with (0,0,-100) gives -100.
    EXPECT_TRUE(near(f.planes[Frustum::PLANE_NEAR].normal, Vector3::NEGATIVE_UNIT_Z));
    EXPECT_NEAR(f.planes[Frustum::PLANE_NEAR].d, 1.0f, 1e-4f);
    EXPECT_TRUE(near(f.planes[Frustum::PLANE_FAR].normal, Vector3::UNIT_Z));
    EXPECT_NEAR(f.planes[Frustum::PLANE_FAR].d, -100.0f, 1e-2f);
    // At 90 degrees the side planes lean by 45 degrees, so their inward normals are diagonals.
    EXPECT_TRUE(near(f.planes[Frustum::PLANE_LEFT].normal, Vector3(1, 0, -1).normalisedCopy()));
    EXPECT_TRUE(near(f.planes[Frustum::PLANE_TOP].normal, Vector3(0, -1, -1).normalisedCopy()));

    // Near corners come first, then the far ones in the same order, so i and i + 4 share an edge.
    // The half extent equals the distance: 1 at near, 100 at far.
    const Vector3 expected[8] = {{-1, 1, -1},      {1, -1, -1},     {-1, -1, -1},     {1, 1, -1},
                                 {-100, 100, -100}, {100, -100, -100}, {-100, -100, -100}, {100, 100, -100}};
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(near(f.corners[i], expected[i], 1e-2f));
    }
}

TEST(Frustum, BoxTests)
{
    const Frustum f = cameraFrustum();
    struct Case
    {
        const char* name;
        Box box;
        Frustum::BoxClass classified;
        bool exact;
    };
    // The last box passes the left plane through its corner x -150, z -300 and the far plane
    // through z -90. Yet at depth 100 the view reaches only to x -100, so the two never touch;
    // hence BOX_INTERSECTS with exact false.
    const Case cases[] = {
        {"inside", Box({-1, -1, -11}, {1, 1, -9}), Frustum::BOX_INSIDE, true},
        {"straddles near", Box({-0.2f, -0.2f, -2}, {0.2f, 0.2f, -0.5f}), Frustum::BOX_INTERSECTS, true},
        {"straddles right", Box({9, -1, -11}, {12, 1, -9}), Frustum::BOX_INTERSECTS, true},
        {"contains the frustum", Box(Vector3(-500), Vector3(500)), Frustum::BOX_INTERSECTS, true},
        {"beyond far", Box({-1, -1, -120}, {1, 1, -110}), Frustum::BOX_OUTSIDE, false},
        {"behind the camera", Box({-1, -1, 1}, {1, 1, 3}), Frustum::BOX_OUTSIDE, false},
        {"left of the view", Box({-30, -1, -11}, {-20, 1, -9}), Frustum::BOX_OUTSIDE, false},
        // Passes every plane test but misses the volume: only the separating axes see it.
        {"outside beyond a far corner", Box({-200, -1, -300}, {-150, 1, -90}), Frustum::BOX_INTERSECTS, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.classifyBox(c.box), c.classified);
        const bool planesPass = c.classified != Frustum::BOX_OUTSIDE;
        EXPECT_EQ(f.intersectsBox(c.box), planesPass);
        // planesMeetBox is given a std::array, so the frustum's built-in array is copied over
        // first.
        std::array<Plane, 6> kept;
        std::copy(std::begin(f.planes), std::end(f.planes), kept.begin());
        EXPECT_EQ(Frustum::planesMeetBox(kept, c.box), planesPass);
        EXPECT_EQ(f.testBoxSides(c.box), planesPass);
        EXPECT_EQ(f.intersectsBoxExact(c.box), c.exact);
        // The box's own culling answers agree with the frustum's.
        EXPECT_EQ(c.box.isVisible(f), planesPass);
        EXPECT_EQ(c.box.isFullyInside(f), c.classified == Frustum::BOX_INSIDE);
        // A call through the base class must give the same answer as the direct one.
        const Cullable& cullable = c.box;
        EXPECT_EQ(cullable.isVisible(f), planesPass);
    }
}

TEST(Frustum, EmptyAndInvertedBoxes)
{
    // The minimum lies above the maximum although the flag says valid. testBoxSides rejects
    // neither this box nor an empty one, so a caller that must skip empty boxes needs isVisible.
    const Frustum f = cameraFrustum();
    Box inverted;
    inverted.vMin = Vector3(1);
    inverted.vMax = Vector3(-1);
    inverted.isValid = true;
    EXPECT_TRUE(f.testBoxSides(inverted));
    EXPECT_TRUE(f.testBoxSides(Box()));
    // The empty box holds nothing to draw.
    EXPECT_FALSE(Box().isVisible(f));
    EXPECT_FALSE(Box().isFullyInside(f));
}

TEST(Frustum, AxesForSeparation)
{
    const Frustum f = cameraFrustum();
    const auto normals = f.getFaceNormals();
    EXPECT_EQ(normals[0], f.planes[Frustum::PLANE_NEAR].normal);
    EXPECT_EQ(normals[4], f.planes[Frustum::PLANE_BOTTOM].normal);
    const auto edges = f.getEdgeDirections();
    // Edge 0 runs from a near corner to the far corner behind it; edges 4 and 5 run along the
    // frustum's width and height.
    EXPECT_TRUE(near(edges[0], (f.corners[4] - f.corners[0]).normalisedCopy()));
    EXPECT_TRUE(near(edges[4], Vector3::UNIT_X));
    EXPECT_TRUE(near(edges[5], Vector3(0, -1, 0), 1e-3f));
    // The pair is the smallest and largest projection of the volume: z from the far plane at -100
    // to the near plane at -1.
    const auto range = f.projectOnAxis(Vector3::UNIT_Z);
    EXPECT_NEAR(range.first, -100.0f, 1e-2f);
    EXPECT_NEAR(range.second, -1.0f, 1e-4f);
}
