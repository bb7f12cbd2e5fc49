/*
 * Turns the rotate gizmo by touches aimed at chosen world points and checks the calls it makes on
 * its host, the renderables it prepares and the ring mesh it builds. A world point is projected to
 * the screen and handed to touchBegin, touchMove and touchEnded, and the host records each
 * resulting call as text that takeCalls returns. The camera has to be placed before a point is
 * projected or a pixel size is turned into a world length, as both depend on it. The last test
 * compares the ring mesh with the numbers printed by a separate Python model.
 */
#include "client/gizmo/GizmoTransformRotate.h"
#include "tests/client/gizmo/GizmoTestHost.h"

#include "engine/gizmo/GizmoTransformRenderable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;
using TestSupport::GizmoTestHost;

// Radians in one degree: 45 degrees times this is about 0.7854. The gizmo's angle getters return
// radians, so the tests divide by it to compare in degrees.
constexpr float kRadians = 0.01745329f;

// Holds a default gizmo at the origin, seen by a camera looking down -Z. In this view the Z ring
// faces the camera, while the X and Y rings are edge-on.
class GizmoTransformRotateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The camera goes first, because the radius below is measured through it.
        TestSupport::lookDownMinusZ(*Camera::getActiveCamera());
        m_gizmo.reset(GizmoTransformRotate::create());
        ASSERT_NE(m_gizmo, nullptr);
        // The world length that covers 64 pixels at the origin. Points of the unit circle are
        // multiplied by it to land on a ring, so it holds only for this camera.
        m_radius = GizmoTransformBase::pixelsToWorld(Vector3::ZERO, 64.0f);
    }

    static Vector2 over(const Vector3& world)
    {
        const Vector3 screen = GizmoTransformBase::worldToScreen(world);
        return {screen.x, screen.y};
    }
    // The point of the ring about Z (facing the camera) at the angle from +X.
    Vector2 onZRing(float degrees) const
    {
        // 0 degrees gives +X and 90 degrees gives +Y, so a growing angle runs counter-clockwise on
        // screen.
        return over(Vector3(std::cos(degrees * kRadians), std::sin(degrees * kRadians), 0.0f) * m_radius);
    }

    // Declared before the gizmo so that it is destroyed after it.
    GizmoTestHost m_host;
    std::unique_ptr<GizmoTransformRotate> m_gizmo;
    float m_radius = 0.0f;
};

TEST_F(GizmoTransformRotateTest, ATurnReportsTheSignedAngleFromTheGrabSnappedToTheStep)
{
    struct Case
    {
        float step;
        float turn; // degrees from the grab at +X
        const char* move;
    };
    // The turn is rounded to the nearest multiple of the step: 30 / 45 is 0.67 and gives one step,
    // 20 / 45 is 0.44 and gives none. A turn of 200 becomes 200 - 360 = -160, and with a step of
    // 45 that is -3.56 steps, rounded to -4, or -180.
    const Case cases[] = {
        {45.0f, 30.0f, "move 3.000 45.000"},
        {45.0f, 20.0f, "move 3.000 0.000"},
        {45.0f, -30.0f, "move 3.000 -45.000"},
        // Past half a turn the angle is measured the other way round.
        {10.0f, 200.0f, "move 3.000 -160.000"},
        {45.0f, 200.0f, "move 3.000 -180.000"},
        // A step too fine for tick marks still snaps.
        {4.0f, 31.0f, "move 3.000 32.000"},
    };
    // One gizmo and one host serve all the cases, so each case has to end its touch and empty the
    // recorded calls before the next begins.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.step << " " << c.turn);
        ASSERT_TRUE(m_gizmo->setDegreeInterval(c.step));
        ASSERT_TRUE(m_gizmo->touchBegin(onZRing(0.0f)));
        EXPECT_EQ(m_gizmo->getSelectedAxis(), 3);
        EXPECT_NEAR((m_gizmo->getGrabDirection() - Vector3::UNIT_X).length(), 0.0f, 1e-4f);
        EXPECT_EQ(m_host.takeCalls(), "begin0");
        EXPECT_TRUE(m_host.dragging());
        // The angle is the total since the grab, not a sum of steps.
        m_gizmo->touchMove(onZRing(c.turn / 2.0f));
        // Throws away the halfway report, so that the comparison below sees the final move alone.
        m_host.takeCalls();
        m_gizmo->touchMove(onZRing(c.turn));
        EXPECT_EQ(m_host.takeCalls(), c.move);

        m_gizmo->render(0.0f);
        const auto& renderables = m_gizmo->getRenderables();
        EXPECT_EQ(renderables[1]->vertexCount, GizmoTransformRotate::MarkerVertexCount);
        // Each tick is a line of two vertices: a step of 45 gives 8 ticks and 16 vertices, a step
        // of 10 gives 36 ticks and 72. Below a step of 5 no ticks are drawn.
        const std::uint16_t ticks = c.step >= 5.0f ? static_cast<std::uint16_t>(2 * std::ceil(360.0f / c.step)) : 0;
        EXPECT_EQ(renderables[2]->vertexCount, ticks);
        if (ticks != 0)
        {
            EXPECT_EQ(renderables[2]->topology, RenderInput::LineList);
        }
        for (const GizmoTransformRenderable* renderable : renderables)
            EXPECT_EQ(renderable->highlightedPart, 3);
        EXPECT_EQ(renderables[0]->highlightOnly, 1);
        // partColour counts from zero while the axis numbers count from one, so index 2 is the
        // held Z ring.
        EXPECT_EQ(renderables[0]->partColour(2), GizmoTransformBase::getColour(GizmoTransformBase::HighlightColour));

        m_gizmo->touchEnded(onZRing(c.turn));
        EXPECT_EQ(m_host.takeCalls(), "end");
        EXPECT_FALSE(m_host.dragging());
        EXPECT_EQ(m_gizmo->getSelectedAxis(), 0);
        // No frame is rendered after touchEnded, so the touch's end must itself reset the
        // highlight in the renderables.
        EXPECT_EQ(renderables[0]->highlightOnly, 0);
        EXPECT_EQ(renderables[2]->highlightedPart, 0);
        m_host.clearQueue();
    }
}

TEST_F(GizmoTransformRotateTest, TheStartAngleIsTheGrabPointsAngleInItsRingsOwnFrame)
{
    // Seen from a corner no ring is edge-on.
    Camera& camera = *Camera::getActiveCamera();
    camera.setPosition({6.0f, 5.0f, 7.0f});
    camera.setDirection(Vector3(-6.0f, -5.0f, -7.0f).normalisedCopy());
    camera.update();
    // The fixture's radius was measured with the camera on the Z axis, so the length is taken
    // again for this camera.
    const float r = GizmoTransformBase::pixelsToWorld(Vector3::ZERO, 64.0f);
    struct Case
    {
        Vector3 grab;
        std::int32_t axis;
        float startDegrees;
    };
    // X ring: from +Y toward +Z plus a quarter turn; Y ring: from +Z toward +X; Z ring: from +X
    // toward +Y.
    const Case cases[] = {
        {{0.0f, 0.6f, 0.8f}, 1, 90.0f + 53.130f},
        {{0.0f, 0.6f, -0.8f}, 1, 90.0f + 360.0f - 53.130f},
        {{0.8f, 0.0f, 0.6f}, 2, 53.130f},
        {{0.6f, 0.8f, 0.0f}, 3, 53.130f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.axis);
        ASSERT_TRUE(m_gizmo->touchBegin(over(c.grab * r)));
        EXPECT_EQ(m_gizmo->getSelectedAxis(), c.axis);
        EXPECT_NEAR(m_gizmo->getStartAngle() / kRadians, c.startDegrees, 0.05f);
        m_gizmo->touchEnded({});
    }
}

TEST_F(GizmoTransformRotateTest, ARingSeenEdgeOnIsPickedAlongItsProjectedDiameter)
{
    // From (0, 0, 10) the X and Y rings stand exactly edge-on: the X ring is the vertical
    // diameter on screen, the Y ring the horizontal one.
    struct Case
    {
        Vector3 point;
        std::int32_t axis;
    };
    // The points lie at half or 0.8 of the radius, not on the outline, so they are found only if
    // the whole projected diameter can be picked.
    const Case cases[] = {{{0.0f, 0.5f, 0.0f}, 1}, {{0.0f, -0.8f, 0.0f}, 1}, {{0.5f, 0.0f, 0.0f}, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.axis);
        ASSERT_TRUE(m_gizmo->touchBegin(over(c.point * m_radius)));
        EXPECT_EQ(m_gizmo->getSelectedAxis(), c.axis);
        m_gizmo->touchEnded({});
    }
    // Off the diameter and inside the ring: nothing.
    EXPECT_FALSE(m_gizmo->touchBegin(over(Vector3(0.5f, 0.5f, 0.0f) * m_radius)));
    m_gizmo->touchEnded({});
    // Three pairs for the three cases. The missed touch adds neither a begin nor an end, even
    // though touchEnded was called for it.
    EXPECT_EQ(m_host.takeCalls(), "begin0;end;begin0;end;begin0;end");
}

// A ring that is not shown can still be the selected axis after a touch, but the touch fails and
// the host hears nothing of it. A caller must therefore go by touchBegin's result and not by
// getSelectedAxis.
TEST_F(GizmoTransformRotateTest, OnlyTheShownRingIsPicked)
{
    m_gizmo->setShowAxis(1);
    for (const GizmoTransformRenderable* renderable : m_gizmo->getRenderables())
        EXPECT_EQ(renderable->soloPart, 1);
    // The Z ring is under the finger: the pick finds it, then fails.
    EXPECT_FALSE(m_gizmo->touchBegin(onZRing(30.0f)));
    EXPECT_EQ(m_gizmo->getSelectedAxis(), 3);
    m_gizmo->touchMove(onZRing(80.0f));
    m_gizmo->touchEnded(onZRing(80.0f));
    EXPECT_EQ(m_host.takeCalls(), "");
    EXPECT_FALSE(m_host.dragging());
    m_gizmo->setShowAxis(3);
    EXPECT_TRUE(m_gizmo->touchBegin(onZRing(30.0f)));
    m_gizmo->touchEnded({});
}

TEST_F(GizmoTransformRotateTest, ARayAlongTheHeldRingsPlaneKeepsTheLastAngle)
{
    ASSERT_TRUE(m_gizmo->touchBegin(onZRing(0.0f)));
    m_gizmo->touchMove(onZRing(30.0f));
    EXPECT_EQ(m_host.takeCalls(), "begin0;move 3.000 45.000");
    // The camera moved into the held ring's plane: a ray through the middle row runs in it.
    Camera& camera = *Camera::getActiveCamera();
    camera.setPosition({0.0f, -10.0f, 0.0f});
    camera.setDirection(Vector3::UNIT_Y);
    camera.setUp(Vector3::UNIT_Z);
    camera.update();
    m_gizmo->touchMove({900.0f, 360.0f});
    EXPECT_EQ(m_host.takeCalls(), "");
    // The kept angle is the unsnapped 30 degrees, not the 45 that was reported to the host.
    EXPECT_NEAR(m_gizmo->getCurrentAngle() / kRadians, 30.0f, 0.01f);
    m_gizmo->touchEnded({});
}

TEST_F(GizmoTransformRotateTest, FactoriesAndTheStepRefuseNonPositiveValues)
{
    EXPECT_EQ(GizmoTransformRotate::createWithParameter(0.0f, 64.0f), nullptr);
    EXPECT_EQ(GizmoTransformRotate::createWithParameter(5.0f, -1.0f), nullptr);
    // NaN compares false with everything, so a plain "value <= 0" test would let it through. The
    // factory has to refuse it as well.
    EXPECT_EQ(GizmoTransformRotate::createWithParameter(5.0f, NAN), nullptr);
    EXPECT_FALSE(m_gizmo->setDegreeInterval(0.0f));
    EXPECT_FALSE(m_gizmo->setDegreeInterval(-5.0f));
    // A refused step leaves the earlier one in force, here the default of 45.
    EXPECT_EQ(m_gizmo->getDegreeInterval(), 45.0f);
    EXPECT_EQ(m_gizmo->getType(), GizmoTransformBase::KindRotate);
    EXPECT_EQ(m_gizmo->getId(), 0);
    EXPECT_EQ(m_gizmo->getAxisCount(), 0u);
    // The order is relied on by the other tests: the ring first, then the marker, then the ticks.
    ASSERT_EQ(m_gizmo->getRenderables().size(), 3u);
    EXPECT_EQ(m_gizmo->getRenderables()[0]->kind, 1);
    EXPECT_EQ(m_gizmo->getRenderables()[1]->kind, 3);
    EXPECT_EQ(m_gizmo->getRenderables()[2]->kind, 4);
    m_gizmo->setVisible(false);
    EXPECT_FALSE(m_gizmo->touchBegin(onZRing(0.0f)));
    EXPECT_FALSE(m_gizmo->isTouching());
}

TEST_F(GizmoTransformRotateTest, TheRingMeshIsTheModelsAtEachDistanceAndSize)
{
    struct Case
    {
        float distance;
        float radiusPx;
    };
    // The ring is kept the same size on screen, so the segment count follows its size in pixels,
    // not the distance.
    const Case cases[] = {{10.0f, 64.0f}, {2.5f, 64.0f}, {40.0f, 64.0f}, {10.0f, 400.0f}, {6.0f, 800.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.distance << " " << c.radiusPx);
        std::unique_ptr<GizmoTransformRotate> gizmo(GizmoTransformRotate::createWithParameter(5.0f, c.radiusPx));
        // The camera stands at z = 10, so a distance of 40 puts the gizmo at z = -30.
        gizmo->setPosition({0.0f, 0.0f, 10.0f - c.distance});
        GizmoTransformRenderable& ring = *gizmo->getRenderables().front();
        // The mesh is filled by hand between beginVertices and endVertices, because render()
        // empties it again and would leave nothing to compare.
        ring.beginVertices();
        gizmo->updateRenderable(0.0f, ring);
        ring.endVertices();

        const Camera& camera = *Camera::getActiveCamera();
        // Nine significant digits are enough to carry a float through text unchanged, so the model
        // works from the very values the gizmo uses.
        char command[256];
        std::snprintf(command, sizeof command, "python3 %s %.9g %u %.9g %.9g 5", PELORIN_ROTATE_RING_MODEL,
                      static_cast<double>(camera.getFov()), static_cast<unsigned>(camera.getHeight()),
                      static_cast<double>(c.distance), static_cast<double>(c.radiusPx));
        std::FILE* pipe = ::popen(command, "r");
        ASSERT_NE(pipe, nullptr);
        int segments = 0;
        ASSERT_EQ(std::fscanf(pipe, "%d", &segments), 1);
        // The model prints the segment count, then six floats for each vertex (position and
        // normal), then indices up to the end of its output. With 64 segments there are 65 * 13 =
        // 845 vertices.
        const std::size_t vertices = static_cast<std::size_t>(segments + 1) * 13;
        std::vector<float> model(vertices * 6);
        for (float& value : model)
            ASSERT_EQ(std::fscanf(pipe, "%f", &value), 1);
        std::vector<std::uint16_t> indices;
        unsigned index = 0;
        while (std::fscanf(pipe, "%u", &index) == 1)
            indices.push_back(static_cast<std::uint16_t>(index));
        // pclose gives the script's exit status, so a script that fails after printing its numbers
        // is noticed too.
        ASSERT_EQ(::pclose(pipe), 0);

        EXPECT_EQ(gizmo->getRingSegments(), segments);
        ASSERT_EQ(gizmo->getRingPositions().size(), vertices);
        EXPECT_EQ(ring.vertexCount, vertices);
        EXPECT_EQ(gizmo->getRingIndices(), indices);
        // The ring's world size grows with the distance, and its rounding error with it: 4e-4 is
        // allowed at 40 but 2.5e-5 at 2.5. Normals have unit length at any distance and keep a
        // fixed tolerance.
        const float tolerance = 1e-5f * c.distance;
        for (std::size_t v = 0; v < vertices; ++v)
        {
            const Vector3& p = gizmo->getRingPositions()[v];
            const Vector3& n = gizmo->getRingNormals()[v];
            const float* m = &model[v * 6];
            EXPECT_NEAR((p - Vector3(m[0], m[1], m[2])).length(), 0.0f, tolerance) << "vertex " << v;
            EXPECT_NEAR((n - Vector3(m[3], m[4], m[5])).length(), 0.0f, 1e-5f) << "vertex " << v;
        }
        // The mesh of a frame goes once the frame is queued.
        gizmo->render(0.0f);
        EXPECT_TRUE(gizmo->getRingPositions().empty());
    }
}
}
