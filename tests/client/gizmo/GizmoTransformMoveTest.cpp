/*
 * Drives the move gizmo with touches placed over world points and checks the script events, the
 * position, the selected handle and the drag flag. A drag runs from touchBegin through touchMove
 * to touchEnded, and takeCalls between the steps both reads and empties the recorded events. The
 * remaining tests cover the factories, the colours shared by all gizmos, the vectors handed to
 * scripts and the arrow mesh, which is compared with a Python model.
 */
#include "client/gizmo/GizmoTransformMove.h"
#include "tests/client/gizmo/GizmoTestHost.h"

#include "engine/gizmo/GizmoTransformRenderable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;
using TestSupport::GizmoTestHost;

class GizmoTransformMoveTest : public ::testing::Test
{
protected:
    // The projection in over depends on the active camera, so the camera is placed before any
    // touch point is worked out.
    void SetUp() override { TestSupport::lookDownMinusZ(*Camera::getActiveCamera()); }

    // The screen point over a world point.
    static Vector2 over(const Vector3& world)
    {
        const Vector3 screen = GizmoTransformBase::worldToScreen(world);
        return {screen.x, screen.y};
    }

    GizmoTestHost m_host;
};

TEST_F(GizmoTransformMoveTest, AnAxisDragMovesInSnappedStepsMeasuredFromTheStart)
{
    struct Case
    {
        // Each entry is the distance from the first touch point, not from the entry before it.
        std::vector<float> drags; // along X from the touch, in world units
        const char* calls;
        float endX;
    };
    // With the interval of 0.2, a drag of 0.29 is 1.45 steps and gives 0.2, while 0.31 is 1.55
    // steps and gives 0.4. In the long row 0.31 is only 0.11 past the applied 0.2 and is held
    // back; 0.41 is 0.21 past it and moves on to 0.4. A drag of 0.1 never gets beyond one
    // interval, so it sends nothing.
    const Case cases[] = {
        {{0.29f}, "move (0.200,0.000,0.000)", 0.2f},
        {{0.31f}, "move (0.400,0.000,0.000)", 0.4f},
        // The one-interval threshold against the applied step: 0.31 and 0.39 lie within it.
        {{0.29f, 0.31f, 0.39f, 0.41f}, "move (0.200,0.000,0.000);move (0.400,0.000,0.000)", 0.4f},
        {{0.1f}, "", 0.0f},
        {{-0.5f}, "move (-0.600,0.000,0.000)", -0.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.calls);
        std::unique_ptr<GizmoTransformMove> gizmo(GizmoTransformMove::create());
        ASSERT_NE(gizmo, nullptr);
        const Vector3 touch(1.0f, 0.0f, 0.0f);
        ASSERT_TRUE(gizmo->touchBegin(over(touch)));
        // Selected axes count from 1 and 0 means none, whereas getWorldAxisDirection counts from
        // 0.
        EXPECT_EQ(gizmo->getSelectedAxis(), 1);
        EXPECT_EQ(m_host.takeCalls(), "begin0");
        EXPECT_TRUE(m_host.dragging());
        EXPECT_TRUE(gizmo->isDragging());
        for (float drag : c.drags)
            gizmo->touchMove(over(touch + Vector3(drag, 0.0f, 0.0f)));
        EXPECT_EQ(m_host.takeCalls(), c.calls);
        EXPECT_NEAR(gizmo->getPosition().x, c.endX, 1e-5f);
        gizmo->touchEnded(over(touch));
        EXPECT_EQ(m_host.takeCalls(), "end (0.000,0.000,0.000) (0.000,0.000,0.000)");
        EXPECT_FALSE(m_host.dragging());
        EXPECT_FALSE(gizmo->isDragging());
        EXPECT_FALSE(gizmo->isTouching());
        EXPECT_EQ(gizmo->getSelectedAxis(), 0);
    }
}

TEST_F(GizmoTransformMoveTest, APlaneDragSnapsBothAxesHalvesAwayFromZero)
{
    GizmoTransformMove::Parameters parameters;
    parameters.planeHandles = true;
    std::unique_ptr<GizmoTransformMove> gizmo(GizmoTransformMove::createWithParameter(parameters));
    ASSERT_NE(gizmo, nullptr);
    ASSERT_EQ(gizmo->getRenderables().size(), 4u);
    const Vector3 touch(1.0f, 1.0f, 0.0f);
    ASSERT_TRUE(gizmo->touchBegin(over(touch)));
    EXPECT_EQ(gizmo->getSelectedAxis(), 0);
    EXPECT_EQ(gizmo->getSelectedPlane(), 3);
    // Drops the begin event, so that the next take holds only the moves.
    m_host.takeCalls();
    // 0.33 is 1.65 steps and snaps to 0.4; in the second move -0.13 is -0.65 steps and snaps to
    // -0.2. That move is sent although the finger went only 0.03 further, so a plane drag is not
    // held back by the one-interval threshold of an axis drag. Both events give the total from the
    // start.
    gizmo->touchMove(over(touch + Vector3(0.33f, -0.1f, 0.0f)));
    gizmo->touchMove(over(touch + Vector3(0.33f, -0.13f, 0.0f)));
    EXPECT_EQ(m_host.takeCalls(), "move (0.400,0.000,0.000);move (0.400,-0.200,0.000)");
    EXPECT_NEAR((gizmo->getPosition() - Vector3(0.4f, -0.2f, 0.0f)).length(), 0.0f, 1e-5f);
}

TEST_F(GizmoTransformMoveTest, AHandlePointingAtTheCameraIsNotDragged)
{
    std::unique_ptr<GizmoTransformMove> gizmo(GizmoTransformMove::create());
    // X turned onto +Z, toward the camera: it projects to a point.
    gizmo->setRotationXYZ({0.0f, -90.0f, 0.0f});
    // The world directions follow the rotation at the next frame.
    gizmo->render(0.0f);
    EXPECT_NEAR((gizmo->getWorldAxisDirection(0) - Vector3::UNIT_Z).length(), 0.0f, 1e-6f);
    ASSERT_TRUE(gizmo->touchBegin(over(Vector3::ZERO)));
    EXPECT_EQ(gizmo->getSelectedAxis(), 1);
    m_host.takeCalls();
    // The handle is held, but it has no direction on the screen along which to measure, so even a
    // drag of several intervals sends no event and moves nothing.
    gizmo->touchMove(over(Vector3(0.6f, 0.6f, 0.0f)));
    EXPECT_EQ(m_host.takeCalls(), "");
    EXPECT_EQ(gizmo->getPosition(), Vector3::ZERO);
}

TEST_F(GizmoTransformMoveTest, ACancelledTouchLeavesTheDragRunning)
{
    std::unique_ptr<GizmoTransformMove> gizmo(GizmoTransformMove::create());
    const Vector3 touch(0.0f, 1.0f, 0.0f);
    ASSERT_TRUE(gizmo->touchBegin(over(touch)));
    EXPECT_EQ(gizmo->getSelectedAxis(), 2);
    m_host.takeCalls();
    gizmo->touchCancel(over(touch));
    EXPECT_TRUE(m_host.dragging());
    EXPECT_TRUE(gizmo->isTouching());
    // Still measured from the original touch after the cancel: 0.45 is 2.25 steps, which snaps to
    // 0.4.
    gizmo->touchMove(over(touch + Vector3(0.0f, 0.45f, 0.0f)));
    EXPECT_EQ(m_host.takeCalls(), "move (0.000,0.400,0.000)");
    gizmo->touchEnded(over(touch));
    EXPECT_EQ(m_host.takeCalls(), "end (0.000,0.000,0.000) (0.000,0.000,0.000)");
    EXPECT_FALSE(m_host.dragging());
}

TEST_F(GizmoTransformMoveTest, HiddenOrMisplacedGizmosAndMissesPickNothing)
{
    std::unique_ptr<GizmoTransformMove> gizmo(GizmoTransformMove::create());
    // Projected while the gizmo is at the origin; the same point is used for all the refusals
    // below.
    const Vector2 onX = over({1.0f, 0.0f, 0.0f});
    gizmo->setVisible(false);
    EXPECT_FALSE(gizmo->touchBegin(onX));
    EXPECT_FALSE(gizmo->isTouching());
    gizmo->setVisible(true);
    gizmo->setPosition(Vector3::INVALID);
    EXPECT_FALSE(gizmo->touchBegin(onX));
    // Ending a touch that never began must send no event, which the empty take at the end of the
    // test confirms.
    gizmo->touchEnded(onX);
    gizmo->setPosition(Vector3::ZERO);
    // Far from every handle: touching, nothing held, no event and no drag flag.
    EXPECT_FALSE(gizmo->touchBegin(over({5.0f, 3.0f, 0.0f})));
    EXPECT_TRUE(gizmo->isTouching());
    gizmo->touchMove(onX);
    EXPECT_EQ(gizmo->getSelectedAxis(), 1) << "a move without a held handle highlights the one under it";
    EXPECT_EQ(gizmo->getPosition(), Vector3::ZERO);
    gizmo->touchEnded(onX);
    EXPECT_EQ(m_host.takeCalls(), "");
    EXPECT_FALSE(m_host.dragging());
}

TEST_F(GizmoTransformMoveTest, FactoriesRefuseOtherAxisCountsAndNonPositiveIntervals)
{
    GizmoTransformMove::Parameters parameters;
    // The tests build gizmos with 3 and 6 axes; each of these counts must give null instead of a
    // gizmo.
    for (std::int64_t count : {0, 4, -3, 7})
    {
        parameters.axisCount = count;
        EXPECT_EQ(GizmoTransformMove::createWithParameter(parameters), nullptr) << count;
    }
    parameters.axisCount = 3;
    std::unique_ptr<GizmoTransformMove> gizmo(GizmoTransformMove::createWithParameter(parameters));
    ASSERT_NE(gizmo, nullptr);
    EXPECT_EQ(gizmo->getType(), GizmoTransformBase::KindMove);
    EXPECT_EQ(gizmo->getAxisCount(), 3u);
    // A refused interval returns false and leaves the earlier value of 0.2 in place.
    EXPECT_FALSE(gizmo->setMoveInterval(0.0f));
    EXPECT_FALSE(gizmo->setMoveInterval(-1.0f));
    EXPECT_EQ(gizmo->getMoveInterval(), 0.2f);
    EXPECT_TRUE(gizmo->setMoveInterval(0.5f));
    EXPECT_EQ(gizmo->getMoveInterval(), 0.5f);
}

TEST_F(GizmoTransformMoveTest, ColoursSetOnOneGizmoDrawOnEvery)
{
    std::unique_ptr<GizmoTransformMove> one(GizmoTransformMove::create()), other(GizmoTransformMove::create());
    // The colour outlives both gizmos, so it is saved here and put back at the end; otherwise the
    // changed one would carry over into later tests.
    const Vector3 x = GizmoTransformBase::getColour(0);
    one->setAxisColor(0, {0.5f, 0.25f, 0.125f});
    EXPECT_FALSE(one->setAxisColor(7, {1.0f, 1.0f, 1.0f}));
    other->render(0.0f);
    const GizmoTransformRenderable& arrows = *other->getRenderables().front();
    EXPECT_EQ(arrows.partColour(0), Vector3(0.5f, 0.25f, 0.125f));
    // Part 3 is the negative half of X and takes the same colour as part 0.
    EXPECT_EQ(arrows.partColour(3), Vector3(0.5f, 0.25f, 0.125f));
    EXPECT_EQ(arrows.instanceCount(), 6u);
    EXPECT_EQ(m_host.queued(), 1u);
    GizmoTransformBase::setAxisColor(0, x);
}

TEST_F(GizmoTransformMoveTest, AVectorHoldingTheLargestFloatArrivesAsNil)
{
    // A local kind of gizmo whose using-declaration makes callScriptEvent public, so the test can
    // send vectors without a drag.
    class Speaker : public GizmoTransformBase
    {
    public:
        bool touchBegin(const Vector2&) override { return false; }
        void render(float) override {}
        using GizmoTransformBase::callScriptEvent;
    };
    // One component with the largest float is enough to turn the whole vector into nil, though the
    // other two are ordinary numbers.
    EXPECT_TRUE(Speaker::callScriptEvent("gizmo_event_move", Vector3(1.0f, 3.4028235e38f, 0.0f)));
    EXPECT_TRUE(Speaker::callScriptEvent("gizmo_event_end", Vector3(1.0f, 2.0f, 3.0f), Vector3::INVALID));
    EXPECT_EQ(m_host.takeCalls(), "move nil;end (1.000,2.000,3.000) nil");
}

TEST_F(GizmoTransformMoveTest, TheArrowIsTheModelsShaftAndOpenCone)
{
    GizmoTransformMove::Parameters parameters;
    parameters.shaftRadius = 0.03f;
    parameters.shaftStart = 0.25f;
    parameters.shaftEnd = 1.25f;
    parameters.coneRadius = 0.1f;
    parameters.coneLength = 0.3f;
    std::unique_ptr<GizmoTransformMove> gizmo(GizmoTransformMove::createWithParameter(parameters));
    // Six floats for each vertex.
    std::vector<float> arrow(GizmoTransformMove::ArrowVertexCount * 6);
    gizmo->writeArrowMesh(arrow.data());
    // The arguments repeat the parameters above in the same order, so a change to one must be made
    // to the other.
    std::FILE* pipe = ::popen((std::string("python3 ") + PELORIN_MOVE_ARROW_MODEL + " 0.03 0.25 1.25 0.1 0.3").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<float> model;
    float value = 0.0f;
    while (std::fscanf(pipe, "%f", &value) == 1)
        model.push_back(value);
    // Waits for the model to finish; an exit with an error fails the test before any output is
    // compared.
    ASSERT_EQ(::pclose(pipe), 0);
    // Equal sizes are needed before the loop, which indexes the model by the arrow's length.
    // There, float 20 is reported as vertex 3, float 2.
    ASSERT_EQ(model.size(), arrow.size());
    for (std::size_t i = 0; i < arrow.size(); ++i)
        EXPECT_NEAR(arrow[i], model[i], 1e-6f) << "vertex " << i / 6 << " float " << i % 6;
}
}
