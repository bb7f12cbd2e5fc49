// The world editor's move handle: its arrow mesh against the model, arrow and box picks by the
// averaged mouse position, arrow drags in whole units with the step and height limits, the box
// drag that moves nothing, the hidden handle, a second press, and a drag whose ray misses its
// plane.
#include "client/editor/GizmoRenderer.h"
#include "tests/client/editor/EditorWidgetTestScene.h"

#include <vector>

namespace
{
using QUADRON::GizmoRenderer;
using ZEPH::Vector3;

// Drives the move handle through whole drags and checks both its state and the calls it reports.
// The base scene supplies the camera, the mouse and the conversion from world points to window
// points; takeCalls returns the reports since it was last asked and empties them. Picks go by the
// mouse set with mouseOver, while the touch methods are given a window point, so a test sets both
// to the same spot before it presses. A drag runs from touchBegin through touchMove to touchEnd.
class GizmoRendererTest : public TestSupport::EditorWidgetTestScene
{
protected:
    // The shown handle at (0, 10, 0), pressed on its X arrow.
    void pressXArrow()
    {
        m_gizmo.setVisible(true);
        m_gizmo.setPosition({0, 10, 0});
        lookAt({0, 10, 0});
        const Vector3 touch(3, 10, 0);
        mouseOver(touch);
        ASSERT_TRUE(m_gizmo.touchBegin(over(touch).x, over(touch).y));
        EXPECT_EQ(takeCalls(), "begin");
    }

    GizmoRenderer m_gizmo{&settings};
};

TEST_F(GizmoRendererTest, AnArrowDragMovesInWholeUnitsWithinTheLimits)
{
    struct Case
    {
        const char* name;
        std::int32_t axis;
        Vector3 start;
        float drag; // along the arrow, in world units
        // What touchMove reports: the stepped drag before the height limit. The end position below
        // has the limit applied, so the two differ in the Y cases.
        Vector3 offset;
        Vector3 end;
    };
    // Steps round up, not to the nearest unit: 2.2 gives 3, -2.2 gives -2 and -150.4 gives -150.
    // The limit of 100 holds in the positive direction only. In Y the handle is kept between 0.5
    // and 254.5.
    const Case cases[] = {
        {"X by 2.2", 0, {0, 10, 0}, 2.2f, {3, 0, 0}, {3, 10, 0}},
        {"X back by 2.2", 0, {0, 10, 0}, -2.2f, {-2, 0, 0}, {-2, 10, 0}},
        {"X by 150 stops at 100", 0, {0, 10, 0}, 150.0f, {100, 0, 0}, {100, 10, 0}},
        {"X by -150 is not limited", 0, {0, 10, 0}, -150.4f, {-150, 0, 0}, {-150, 10, 0}},
        {"Z by 2.2", 2, {5, 10, 5}, 2.2f, {0, 0, 3}, {5, 10, 8}},
        {"Y below the ground", 1, {0, 10, 0}, -20.0f, {0, -20, 0}, {0, 0.5f, 0}},
        {"Y above 255", 1, {0, 200, 0}, 60.0f, {0, 60, 0}, {0, 254.5f, 0}},
    };
    m_gizmo.setVisible(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_gizmo.setPosition(c.start);
        lookAt(c.start);
        Vector3 along = Vector3::ZERO;
        along[c.axis] = 1.0f;
        const Vector3 touch = c.start + along * 3.0f;
        mouseOver(touch);
        for (std::int32_t axis = 0; axis < 3; ++axis)
            EXPECT_EQ(m_gizmo.pickAxis(axis), axis == c.axis) << "axis " << axis;
        ASSERT_TRUE(m_gizmo.touchBegin(over(touch).x, over(touch).y));
        EXPECT_EQ(m_gizmo.getPickedAxis(), c.axis);
        EXPECT_TRUE(m_gizmo.m_bDragging);
        EXPECT_EQ(takeCalls(), "begin");
        const Vector3 to = touch + along * c.drag;
        EXPECT_TRUE(m_gizmo.touchMove(over(to).x, over(to).y));
        EXPECT_EQ(m_gizmo.getPosition(), c.end);
        EXPECT_EQ(takeCalls(), "move " + text(c.start) + " " + text(c.offset));
        EXPECT_TRUE(m_gizmo.touchEnd(0, 0));
        // The end reports the way really moved, not the last offset: in the case below the ground
        // that is 0.5 - 10 = -9.5, where the move had said -20.
        EXPECT_EQ(takeCalls(), "end " + text(c.start) + " " + text(c.end - c.start));
        EXPECT_FALSE(m_gizmo.m_bDragging);
        EXPECT_EQ(m_gizmo.getPickedAxis(), -1);
    }
}

TEST_F(GizmoRendererTest, APressOnTheBoxStartsADragThatMovesNothing)
{
    m_gizmo.setVisible(true);
    m_gizmo.setPosition({0, 10, 0});
    // The box is given relative to the handle. At (0, 10, 0) it covers (-3, 8, -3) to (-1, 10,
    // -1), so the touched point lies on its top face, away from the arrows.
    m_gizmo.setBox({-3, -2, -3}, {-1, 0, -1});
    lookAt({0, 10, 0});
    const Vector3 onBox(-2, 10, -2);
    mouseOver(onBox);
    EXPECT_TRUE(m_gizmo.pickBox().hit);
    for (std::int32_t axis = 0; axis < 3; ++axis)
        EXPECT_FALSE(m_gizmo.pickAxis(axis)) << "axis " << axis;
    ASSERT_TRUE(m_gizmo.touchBegin(over(onBox).x, over(onBox).y));
    EXPECT_EQ(m_gizmo.getPickedAxis(), -1);
    EXPECT_TRUE(m_gizmo.getBoxHit().hit);
    // With the box held and no axis picked, a move is still accepted and reported, but its offset
    // is zero.
    for (const Vector3 to : {Vector3(4, 10, -2), Vector3(-2, 10, 3)})
        EXPECT_TRUE(m_gizmo.touchMove(over(to).x, over(to).y));
    EXPECT_EQ(takeCalls(), "begin;move (0,10,0) (0,0,0);move (0,10,0) (0,0,0)");
    EXPECT_EQ(m_gizmo.getPosition(), Vector3(0, 10, 0));
    m_gizmo.touchEnd(0, 0);
    // The box hit stays after the end; the next press replaces it.
    EXPECT_TRUE(m_gizmo.getBoxHit().hit);
    EXPECT_EQ(takeCalls(), "end (0,10,0) (0,0,0)");
}

TEST_F(GizmoRendererTest, HiddenNothingPicksYetAPressStillBegins)
{
    // The handle is not made visible here, as it starts out hidden.
    m_gizmo.setPosition({0, 10, 0});
    m_gizmo.setBox({-1, -1, -1}, {1, 1, 1});
    lookAt({0, 10, 0});
    for (const Vector3 at : {Vector3(0, 10, 0), Vector3(3, 10, 0), Vector3(0, 13, 0), Vector3(0, 10, 3)})
    {
        mouseOver(at);
        EXPECT_FALSE(m_gizmo.pickBox().hit);
        for (std::int32_t axis = 0; axis < 3; ++axis)
            EXPECT_FALSE(m_gizmo.pickAxis(axis));
    }
    EXPECT_TRUE(m_gizmo.touchBegin(1, 1));
    EXPECT_TRUE(m_gizmo.m_bDragging);
    // The press set the dragging flag but holds neither an arrow nor the box, so the move is
    // refused and no call follows the begin.
    EXPECT_FALSE(m_gizmo.touchMove(5, 5));
    EXPECT_EQ(takeCalls(), "begin");
}

TEST_F(GizmoRendererTest, ASecondPressWhileAnArrowIsHeldIsRefusedAndKeepsTheDrag)
{
    pressXArrow();
    EXPECT_FALSE(m_gizmo.touchBegin(over(Vector3(9, 10, 0)).x, over(Vector3(9, 10, 0)).y));
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(m_gizmo.getPickedAxis(), 0);
    // Still measured from the first press.
    const Vector3 to(5.5f, 10, 0);
    // The first press was at x = 3, so the drag is 5.5 - 3 = 2.5 and steps up to 3. Had the
    // refused press at x = 9 replaced the start, the offset would be negative.
    EXPECT_TRUE(m_gizmo.touchMove(over(to).x, over(to).y));
    EXPECT_EQ(takeCalls(), "move (0,10,0) (3,0,0)");
}

TEST_F(GizmoRendererTest, ADragWhoseRayMissesItsPlaneMovesNothingAndSendsNothing)
{
    pressXArrow();
    // The camera goes below the X arrow's plane (y = 10), looking down: every ray leaves it.
    lookAt({0, -30, 0});
    // An arrow is still held from the press, so the refusal comes from the ray alone.
    EXPECT_FALSE(m_gizmo.touchMove(640, 360));
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(m_gizmo.getPosition(), Vector3(0, 10, 0));
}

TEST_F(GizmoRendererTest, TheArrowMeshIsTheModels)
{
    ASSERT_TRUE(m_gizmo.prepare());
    std::vector<float> mesh;
    // The parts are joined in the order in which the model lists them, shaft before head and
    // vertices before quads; another order would fail the comparison even with the same mesh.
    appendVertices(mesh, m_gizmo.getShaftVertices().data(), m_gizmo.getShaftNormals().data(), 24);
    appendQuads(mesh, m_gizmo.getShaftQuads());
    appendVertices(mesh, m_gizmo.getHeadVertices().data(), m_gizmo.getHeadNormals().data(), 13);
    appendQuads(mesh, m_gizmo.getHeadQuads());
    expectModel(mesh, meshModel("gizmo 0.007 0.5 0.055 0.13"));
    // Vertex 12 is the last of the head's 13, and its z is the sum of two numbers given to the
    // model, 0.5 + 0.13.
    EXPECT_FLOAT_EQ(m_gizmo.getHeadVertices()[12].z, 0.63f);
}
}
