/*
 * Drags the scale gizmo's handles through projected world points and checks the recorded host
 * calls, the gizmo's own position and the vertices of its handle mesh. A touch that hits a handle
 * stores the hit point, and each later move is measured from that point until touchEnded sets it
 * back to INVALID. The gizmo itself moves by the exact half of the drag, while the host is told a
 * snapped half and a flag for growth. The camera is placed before any point is projected.
 */
#include "client/gizmo/GizmoTransformScale.h"
#include "tests/client/gizmo/GizmoTestHost.h"

#include "engine/gizmo/GizmoTransformRenderable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;
using TestSupport::GizmoTestHost;

// Holds a default gizmo at the origin under a camera looking down -Z, so the X and Y handles lie
// flat across the screen.
class GizmoTransformScaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::lookDownMinusZ(*Camera::getActiveCamera());
        m_gizmo.reset(GizmoTransformScale::create());
        ASSERT_NE(m_gizmo, nullptr);
    }

    static Vector2 over(const Vector3& world)
    {
        const Vector3 screen = GizmoTransformBase::worldToScreen(world);
        return {screen.x, screen.y};
    }

    // Outlives the gizmo, since members are destroyed in reverse order.
    GizmoTestHost m_host;
    std::unique_ptr<GizmoTransformScale> m_gizmo;
};

TEST_F(GizmoTransformScaleTest, ADragSlidesTheCentreByHalfAndReportsTheSnappedHalfAndGrowth)
{
    const Vector3 touch(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(m_gizmo->touchBegin(over(touch)));
    EXPECT_EQ(m_gizmo->getSelectedAxis(), 1);
    EXPECT_NEAR((m_gizmo->getStartHit() - touch).length(), 0.0f, 1e-4f);
    EXPECT_EQ(m_host.takeCalls(), "begin0");
    EXPECT_TRUE(m_host.dragging());

    struct Step
    {
        float x; // the finger on the X axis
        const char* move;
    };
    // Out by 3 (1.5, halves away from zero), then back in, each inward step not growing,
    // and out again past the start.
    const Step steps[] = {
        {4.0f, "move 1.000 (2.000,0.000,0.000) 1"},
        {3.0f, "move 1.000 (1.000,0.000,0.000) 0"},
        {1.5f, "move 1.000 (0.000,0.000,0.000) 0"},
        {-1.0f, "move 1.000 (-1.000,0.000,0.000) 0"},
        {0.0f, "move 1.000 (-1.000,0.000,0.000) 1"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.x);
        m_gizmo->touchMove(over({step.x, 0.0f, 0.0f}));
        EXPECT_EQ(m_host.takeCalls(), step.move);
        // The unsnapped half is applied.
        EXPECT_NEAR(m_gizmo->getPosition().x, (step.x - touch.x) * 0.5f, 1e-4f);
    }
    m_gizmo->touchEnded({});
    EXPECT_EQ(m_host.takeCalls(), "end");
    EXPECT_FALSE(m_host.dragging());
    EXPECT_EQ(m_gizmo->getStartHit(), Vector3::INVALID);
}

TEST_F(GizmoTransformScaleTest, OnATurnedGizmoEachComponentIsSnappedOnItsOwn)
{
    m_gizmo->setRotationXYZ({0.0f, 30.0f, 0.0f});
    const Vector3 axis = m_gizmo->getRotation().rotate(Vector3::UNIT_X);
    // Fixes the direction of the turn, on which the signs expected below depend: +30 degrees about
    // Y takes +X towards -Z.
    ASSERT_NEAR((axis - Vector3(0.8660254f, 0.0f, -0.5f)).length(), 0.0f, 1e-5f);
    ASSERT_TRUE(m_gizmo->touchBegin(over(axis)));
    EXPECT_EQ(m_gizmo->getSelectedAxis(), 1);
    m_host.takeCalls();
    // A half offset of (1.299, 0, -0.75): snapped along the axis it would be (1.732, 0, -1).
    m_gizmo->touchMove(over(axis * 4.0f));
    EXPECT_EQ(m_host.takeCalls(), "move 1.000 (1.000,0.000,-1.000) 1");
    EXPECT_NEAR((m_gizmo->getPosition() - axis * 1.5f).length(), 0.0f, 1e-4f);
    // The new step takes effect within the running drag. In steps of 0.5 the offset 1.299 is 2.6
    // steps, rounded to 3 and so 1.5, and -0.75 is -1.5 steps, rounded away from zero to -2 and so
    // -1.
    EXPECT_TRUE(m_gizmo->setScaleInterval(0.5f));
    m_gizmo->touchMove(over(axis * 4.0f));
    // The finger has not moved since the last report, and an equal offset does not count as
    // growth.
    EXPECT_EQ(m_host.takeCalls(), "move 1.000 (1.500,0.000,-1.000) 0");
    m_gizmo->touchEnded({});
}

// A touch that misses is still a touch, but without a start hit it can only highlight. Picking up
// a handle on the way does not turn it into a drag.
TEST_F(GizmoTransformScaleTest, WithoutAPickedHandleMovesOnlyHighlight)
{
    EXPECT_FALSE(m_gizmo->touchBegin(over({3.0f, 2.0f, 0.0f})));
    EXPECT_TRUE(m_gizmo->isTouching());
    EXPECT_EQ(m_gizmo->getStartHit(), Vector3::INVALID);
    m_gizmo->touchMove(over({0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(m_gizmo->getSelectedAxis(), 2) << "the handle under the finger is highlighted";
    // The Y handle is selected by now, so this move would shift the gizmo if selection alone were
    // enough for a drag.
    m_gizmo->touchMove(over({0.0f, 1.5f, 0.0f}));
    EXPECT_EQ(m_gizmo->getPosition(), Vector3::ZERO);
    m_gizmo->touchEnded({});
    EXPECT_EQ(m_host.takeCalls(), "");
    EXPECT_FALSE(m_host.dragging());
    // Hidden or misplaced: no pick at all.
    m_gizmo->setVisible(false);
    EXPECT_FALSE(m_gizmo->touchBegin(over({1.0f, 0.0f, 0.0f})));
    EXPECT_FALSE(m_gizmo->isTouching());
    m_gizmo->setVisible(true);
    m_gizmo->setPosition(Vector3::INVALID);
    EXPECT_FALSE(m_gizmo->touchBegin(over({1.0f, 0.0f, 0.0f})));
    // INVALID has to survive the move, as arithmetic on it would produce a position that no longer
    // compares equal to it.
    m_gizmo->touchMove(over({2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(m_gizmo->getPosition(), Vector3::INVALID);
    EXPECT_EQ(m_host.takeCalls(), "");
}

TEST_F(GizmoTransformScaleTest, TheHandleIsTheShaftThenTheCubeWithItsFaceNormals)
{
    GizmoTransformScale::Parameters parameters;
    parameters.shaftRadius = 0.03f;
    parameters.shaftStart = 0.25f;
    parameters.shaftEnd = 1.25f;
    parameters.cubeHalfSize = 0.1f;
    std::unique_ptr<GizmoTransformScale> gizmo(GizmoTransformScale::createWithParameter(parameters));
    ASSERT_NE(gizmo, nullptr);
    // The caller supplies the buffer, with six floats for each vertex: position, then normal. The
    // handle runs along its own +Z axis.
    std::vector<float> handle(GizmoTransformScale::HandleVertexCount * 6);
    gizmo->writeHandleMesh(handle.data());
    // The cube: six faces of two triangles, every vertex on its face's plane with its normal.
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}};
    const Vector3 centre(0.0f, 0.0f, 1.25f);
    // The shaft takes vertices 0 to 71 and the cube the next 36, six to a face. Vertex 84 is
    // therefore on face (84 - 72) / 6 = 2, whose normal is -Z.
    for (std::size_t v = 72; v < 108; ++v)
    {
        const float* f = &handle[v * 6];
        const Vector3 position(f[0], f[1], f[2]), normal(f[3], f[4], f[5]);
        EXPECT_EQ(normal, normals[(v - 72) / 6]) << v;
        EXPECT_NEAR((position - centre).dot(normal), 0.1f, 1e-6f) << v;
        EXPECT_NEAR(std::fabs(position.x), 0.1f, 1e-6f);
        EXPECT_NEAR(std::fabs(position.y), 0.1f, 1e-6f);
        EXPECT_NEAR(std::fabs(position.z - 1.25f), 0.1f, 1e-6f);
    }
    // Each face's two triangles (a, b, c), (a, c, d) cover its four corners.
    for (std::size_t face = 0; face < 6; ++face)
    {
        const float* t = &handle[(72 + face * 6) * 6];
        // Floats 0 and 18 begin the face's vertices 0 and 3, which are both corner a; floats 12
        // and 24 begin vertices 2 and 4, both corner c.
        EXPECT_EQ(Vector3(t[0], t[1], t[2]), Vector3(t[18], t[19], t[20])) << face;
        EXPECT_EQ(Vector3(t[12], t[13], t[14]), Vector3(t[24], t[25], t[26])) << face;
    }
    // The shaft is the move gizmo's: side quads from 0.25 to 1.25 at radius 0.03.
    for (std::size_t v = 0; v < 72; ++v)
    {
        const float* f = &handle[v * 6];
        EXPECT_NEAR(std::hypot(f[0], f[1]), 0.03f, 1e-6f);
        // Compared exactly, since 0.25 and 1.25 have exact float values and the ends are expected
        // to be written without any arithmetic error.
        EXPECT_TRUE(f[2] == 0.25f || f[2] == 1.25f);
    }
}

TEST_F(GizmoTransformScaleTest, FactoryValuesAndRefusals)
{
    EXPECT_EQ(m_gizmo->getType(), GizmoTransformBase::KindScale);
    EXPECT_EQ(m_gizmo->getAxisCount(), 6u);
    EXPECT_EQ(m_gizmo->getScaleInterval(), 1.0f);
    GizmoTransformScale::Parameters parameters;
    // Everything else keeps its default, so the count alone causes the refusal. Three and six are
    // the counts that the tests see accepted.
    for (std::int64_t count : {0, 4, -3})
    {
        parameters.axisCount = count;
        EXPECT_EQ(GizmoTransformScale::createWithParameter(parameters), nullptr) << count;
    }
    EXPECT_FALSE(m_gizmo->setScaleInterval(0.0f));
    EXPECT_FALSE(m_gizmo->setScaleInterval(-1.0f));
    EXPECT_EQ(m_gizmo->getScaleInterval(), 1.0f);
    m_gizmo->render(0.0f);
    const GizmoTransformRenderable& handles = *m_gizmo->getRenderables().front();
    EXPECT_EQ(handles.instanceCount(), 6u);
    EXPECT_NEAR(handles.scale, GizmoTransformBase::pixelsToWorld(Vector3::ZERO, 64.0f), 1e-6f);
}
}
