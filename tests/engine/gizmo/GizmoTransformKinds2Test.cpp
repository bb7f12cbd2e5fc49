/*
 * Tests the move, scale and rotate gizmos from end to end: a world point on a handle is projected
 * to the screen, touched and dragged there, and the values reported to the listener are compared
 * with the world distance or angle that was meant. Distances are given in m_unit, the world length
 * of 64 pixels at the origin, so the points stay on the handles whatever the view. Drawing is
 * observed through a static render queue that collects the renderables a gizmo submits. That queue
 * outlives a test and so is cleared in TearDown.
 */
#include "tests/engine/gizmo/GizmoTestCamera.h"
#include "tests/support/CurrentTestCamera.h"

#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/gizmo/GizmoTransformMove2.h"
#include "engine/gizmo/GizmoTransformRenderable2.h"
#include "engine/gizmo/GizmoTransformRotate2.h"
#include "engine/gizmo/GizmoTransformScale2.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr float kDegrees = 0.01745329f;

// The gizmos at the origin under the test camera at (0, 0, 10) looking down -Z; points are
// picked on the screen where the handles' world points project.
class GizmoKinds2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::lookDownMinusZ(*m_camera);
        // pixelsToWorld is handed no camera, so the view has to be set up before it is called. For
        // this view the result is about 1.026 units.
        m_unit = GizmoTransformBase2::pixelsToWorld(Vector3(0, 0, 0), 64.0f);
    }
    void TearDown() override
    {
        // The tests install lambdas that refer to their own local vectors. Left in place, one of
        // them would write to a vector that is gone as soon as a later gizmo rendered.
        GizmoTransformBase2::setRenderQueue(nullptr);
    }
    static Vector2 screenOf(const Vector3& world)
    {
        // The projection returns three components; a touch needs only x and y.
        const Vector3 screen = GizmoTransformBase::worldToScreen(world);
        return {screen.x, screen.y};
    }
    void listen(GizmoTransformBase2& gizmo)
    {
        gizmo.setOnChanged([this](const std::string& property, Vector3* value) {
            // Name and value are appended together, so equal indices belong to the same step as
            // long as a test clears neither list or both.
            m_properties.push_back(property);
            m_values.push_back(*value);
        });
    }
    static void expectNear(const Vector3& actual, const Vector3& expected, float tolerance)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    TestSupport::CurrentTestCamera m_camera{Camera::Perspective, false};
    // The world length of 64 pixels at the gizmo: the handles' unit.
    float m_unit = 0.0f;
    std::vector<std::string> m_properties;
    std::vector<Vector3> m_values;
};

TEST_F(GizmoKinds2Test, MovingByTheMinusXHandleReportsSignedDistancesFromTheDragStart)
{
    std::unique_ptr<GizmoTransformMove2> gizmo(GizmoTransformMove2::create());
    ASSERT_NE(gizmo, nullptr);
    listen(*gizmo);
    // One unit out along -X, which puts the touch 64 pixels left of the centre.
    const Vector3 handle(-m_unit, 0.0f, 0.0f);
    ASSERT_TRUE(gizmo->touchBegin(screenOf(handle)));
    EXPECT_EQ(gizmo->getSelectedAxis(), 1) << "the -X handle drags the X axis";
    expectNear(gizmo->getGrabOffset(), handle, 1e-3f);

    gizmo->touchMove(screenOf(handle + Vector3(0.5f, 0.0f, 0.0f)));
    // The pointer travels -0.8 in this step, from 0.5 to -0.3. A gizmo that reported single steps
    // would send -0.8 here instead of -0.3.
    gizmo->touchMove(screenOf(handle + Vector3(-0.3f, 0.0f, 0.0f)));
    ASSERT_EQ(m_values.size(), 2u);
    EXPECT_EQ(m_properties[0], "position");
    expectNear(m_values[0], {0.5f, 0.0f, 0.0f}, 2e-3f);
    // Measured from where the drag began, not from the step before.
    expectNear(m_values[1], {-0.3f, 0.0f, 0.0f}, 2e-3f);
    expectNear(gizmo->getPosition(), {-0.3f, 0.0f, 0.0f}, 2e-3f);

    // Back on the start: no distance, nothing reported.
    gizmo->setPosition(Vector3(0, 0, 0));
    gizmo->touchMove(screenOf(handle));
    EXPECT_EQ(m_values.size(), 2u);
    gizmo->touchEnded(screenOf(handle));
    // INVALID stands for no grab: touchEnded drops what the drag recorded at its start.
    EXPECT_EQ(gizmo->getGrabOffset(), Vector3::INVALID);
    EXPECT_EQ(gizmo->getStartPosition(), Vector3(0, 0, 0));
}

TEST_F(GizmoKinds2Test, ScalingByTheMinusYHandleGrowsOutwardsAndShrinksInwards)
{
    struct Case
    {
        float pull;
        // The amount pulled on one handle then goes to all three axes: 0.4 outwards on Y is
        // reported as 0.2 on each.
        bool uniform;
        Vector3 expected;
    };
    // Pulled down (away from the centre) half the pull, pushed up the negative half.
    const Case cases[] = {
        {-0.4f, false, {0.0f, 0.2f, 0.0f}},
        {0.4f, false, {0.0f, -0.2f, 0.0f}},
        {-0.4f, true, {0.2f, 0.2f, 0.2f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "pull " << c.pull << " uniform " << c.uniform);
        // The fixture lives through the whole loop, so the values of the previous case must go
        // before entries 0 and 1 are checked again.
        m_values.clear();
        std::unique_ptr<GizmoTransformScale2> gizmo(GizmoTransformScale2::create());
        ASSERT_NE(gizmo, nullptr);
        listen(*gizmo);
        gizmo->setUniformScale(c.uniform);
        const Vector3 handle(0.0f, -m_unit, 0.0f);
        ASSERT_TRUE(gizmo->touchBegin(screenOf(handle)));
        EXPECT_EQ(gizmo->getSelectedAxis(), 2);
        gizmo->touchMove(screenOf(handle + Vector3(0.0f, c.pull, 0.0f)));
        ASSERT_EQ(m_values.size(), 1u);
        expectNear(m_values[0], c.expected, 2e-3f);
        // The offset is where the pointer now is relative to the gizmo, not how far it moved: with
        // a pull of -0.4 it is about -1.43 on Y.
        expectNear(gizmo->getCurrentOffset(), handle + Vector3(0.0f, c.pull, 0.0f), 2e-3f);
        // The scale gizmo reports a step with no change too, as zero.
        gizmo->touchMove(screenOf(handle));
        ASSERT_EQ(m_values.size(), 2u);
        expectNear(m_values[1], {0.0f, 0.0f, 0.0f}, 1e-4f);
        EXPECT_EQ(gizmo->getPosition(), Vector3(0, 0, 0)) << "the scale gizmo stays put";
    }
}

TEST_F(GizmoKinds2Test, HandlesArePickedWithinFivePixelsInTheOrderXYZ)
{
    struct Case
    {
        // Traced for two rows: (3, -3) lies 3 pixels from the X and Y lines and about 4.2 from the
        // centre, where Z is seen end-on, so all three qualify and the order decides. (2, -10) is
        // 10 pixels from X but 2 from Y. The handles reach a little over 100 pixels from the
        // centre, so -300 misses although it lies exactly on the X line.
        Vector2 offset;
        std::int32_t axis;
    };
    // Offsets from the screen centre, in pixels, y downwards.
    const Case cases[] = {
        {{3.0f, -3.0f}, 1},  // within 5 pixels of X, Y and the end-on Z: X first
        {{1.0f, -3.0f}, 1},  // nearer Y, still within 5 of X
        {{2.0f, -10.0f}, 2}, // only the Y handle
        {{40.0f, 4.0f}, 1},  // beside the X shaft
        {{40.0f, 7.0f}, 0},  // beyond the pick width
        {{-300.0f, 0.0f}, 0}, // beyond the handles' reach of 1.65 units
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        // A new gizmo for each row, so no highlight or drag carries over from the row before.
        std::unique_ptr<GizmoTransformMove2> gizmo(GizmoTransformMove2::create());
        ASSERT_NE(gizmo, nullptr);
        EXPECT_EQ(gizmo->touchBegin({640.0f + c.offset.x, 360.0f + c.offset.y}), c.axis != 0);
        EXPECT_EQ(gizmo->getSelectedAxis(), c.axis);
    }
}

TEST_F(GizmoKinds2Test, HandleKindsDrawOneHundredAndEightVerticesInSixHighlightedParts)
{
    std::vector<GizmoTransformRenderable2*> queued;
    // The queue receives bare pointers to renderables that the gizmo keeps, so they may be read
    // only while that gizmo exists.
    GizmoTransformBase2::setRenderQueue([&queued](GizmoTransformRenderable2* r) { queued.push_back(r); });
    std::unique_ptr<GizmoTransformBase2> gizmos[] = {std::unique_ptr<GizmoTransformBase2>(GizmoTransformMove2::create()),
                                                     std::unique_ptr<GizmoTransformBase2>(GizmoTransformScale2::create())};
    for (auto& gizmo : gizmos)
    {
        ASSERT_NE(gizmo, nullptr);
        SCOPED_TRACE(::testing::Message() << "kind " << gizmo->getKind());
        queued.clear();
        gizmo->setPosition({1.0f, 2.0f, 0.0f});
        // No touch has begun, so this move is a hover: it sets the highlight without starting a
        // drag.
        gizmo->touchMove(screenOf(Vector3(1.0f, 2.0f + m_unit, 0.0f))); // hover the +Y handle
        ASSERT_EQ(gizmo->getSelectedAxis(), 2);
        gizmo->render(0.016f);
        ASSERT_EQ(queued.size(), 1u);
        GizmoTransformRenderable2& r = *queued[0];
        EXPECT_EQ(r.kind, 0);
        EXPECT_EQ(r.vertexCount, 108);
        ASSERT_EQ(r.instanceCount(), 6u);
        EXPECT_NEAR(r.scale, GizmoTransformBase2::pixelsToWorld({1.0f, 2.0f, 0.0f}, 64.0f), 1e-5f);
        for (std::size_t part = 0; part < 6; ++part)
        {
            // Parts run +X, +Y, +Z, -X, -Y, -Z, so the remainder by 3 is the axis counted from 0.
            // Selected axis 2 is remainder 1, and parts 1 and 4, both ends of Y, light up
            // together.
            const bool selected = part % 3 == 1;
            EXPECT_EQ(r.partColour(part), GizmoTransformBase2::axisColour(static_cast<std::int32_t>(part % 3), selected));
            // Row vectors: the handle's +Z turned onto its direction, then moved to the gizmo.
            const Vector3 tip = r.getInstanceMatrix(part).transformAffine({0.0f, 0.0f, 1.0f});
            const Vector3 direction = gizmo->getPartOrientation(part).rotate({0.0f, 0.0f, 1.0f});
            // The tip lies exactly one unit from the gizmo, so the instance matrix holds only the
            // turn and the move; the pixel size travels separately in the renderable's scale.
            expectNear(tip, Vector3(1.0f, 2.0f, 0.0f) + direction, 1e-5f);
        }
    }
}

TEST_F(GizmoKinds2Test, MoveAxesFollowTheParentAndScaleAxesTheNode)
{
    SceneNode parent;
    SceneNode* node = parent.createChild();
    // Only the parent is turned. A quarter turn about Z takes local X (1, 0, 0) to world (0, 1,
    // 0), and the child gets it through its parent.
    parent.setWorldOrientation(Quaternion::fromAxisAngle({0.0f, 0.0f, 1.0f}, 90.0f * kDegrees));
    parent.update(true);
    // Local X of the node's parent is world +Y: the +Y screen handle is then the X axis.
    const Vector3 onY(0.0f, m_unit, 0.0f);
    std::unique_ptr<GizmoTransformMove2> move(GizmoTransformMove2::create());
    move->setNode(node);
    EXPECT_TRUE(move->touchBegin(screenOf(onY)));
    EXPECT_EQ(move->getSelectedAxis(), 2) << "without the node's orientation the axes are the world's";
    // The first touch is finished before the setting changes, so the next touchBegin starts afresh
    // with the new axes.
    move->touchEnded(screenOf(onY));
    move->setUseNodeOrientation(true);
    EXPECT_TRUE(move->touchBegin(screenOf(onY)));
    EXPECT_EQ(move->getSelectedAxis(), 1);

    std::unique_ptr<GizmoTransformScale2> scale(GizmoTransformScale2::create());
    // setUseNodeOrientation is not called here, unlike for the move gizmo, and the node's axes are
    // used all the same. The node has no turn of its own, so its world axes are those inherited
    // from the parent.
    scale->setNode(node);
    EXPECT_TRUE(scale->touchBegin(screenOf(onY)));
    EXPECT_EQ(scale->getSelectedAxis(), 1) << "the scale gizmo always takes the node's own axes";
}

TEST_F(GizmoKinds2Test, RingsArePickedOnTheirCircleOrEdgeOnAlongTheirLine)
{
    std::unique_ptr<GizmoTransformRotate2> gizmo(GizmoTransformRotate2::create());
    ASSERT_NE(gizmo, nullptr);
    const float r = m_unit;
    // With a radius of 64 pixels, the point inside every ring lies about 32 pixels from the Z
    // circle and about 22 from each of the two edge-on lines, well clear of all three. The points
    // on the lines sit halfway out, where the Z circle is also 32 pixels away and cannot win the
    // pick.
    struct Case
    {
        const char* what;
        Vector3 world;
        std::int32_t axis;
    };
    // Looking down -Z the Z ring faces the camera; X and Y are seen edge-on as the vertical and
    // horizontal lines through the centre.
    const Case cases[] = {
        {"on the Z circle at 45 degrees", {r * 0.7071068f, r * 0.7071068f, 0.0f}, 3},
        {"on the X ring's line", {0.0f, r * 0.5f, 0.0f}, 1},
        {"on the Y ring's line", {-r * 0.5f, 0.0f, 0.0f}, 2},
        {"inside every ring", {r * 0.35f, r * 0.35f, 0.0f}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gizmo->touchBegin(screenOf(c.world)), c.axis != 0);
        EXPECT_EQ(gizmo->getSelectedAxis(), c.axis);
        // highlightedPart uses the same numbering as the selected axis, with 0 for none, and is
        // set on each renderable, not just on the ring.
        for (GizmoTransformRenderable2* renderable : gizmo->getRenderables())
            EXPECT_EQ(renderable->highlightedPart, c.axis);
        // One gizmo serves all rows, so the touch is ended even after a miss; otherwise the next
        // row would begin inside an open touch.
        gizmo->touchEnded(screenOf(c.world));
    }
    ASSERT_TRUE(gizmo->touchBegin(screenOf(cases[0].world)));
    // On the Z ring the angle is counted from +X towards +Y, so equal x and y give 45 degrees.
    EXPECT_NEAR(gizmo->getStartAngle(), 45.0f * kDegrees, 2e-3f);
    expectNear(gizmo->getStartDirection(), {0.7071068f, 0.7071068f, 0.0f}, 2e-3f);
}

TEST_F(GizmoKinds2Test, RingPointCountStaysBetween32And128)
{
    struct Case
    {
        float radius;
        float distance;
        std::int32_t count;
    };
    // A far ring falls to the lower bound and a near one rises to the upper. The last two rows fix
    // the case of distance 0: a ring with a radius gets 128 points, one without gets 32.
    const Case cases[] = {{1.0f, 1e9f, 32}, {1.0f, 0.45f, 128}, {1.0f, 0.0f, 128}, {0.0f, 0.0f, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(GizmoTransformRotate2::ringPointCountFor(c.radius, c.distance), c.count)
            << c.radius << " at " << c.distance;

    std::vector<GizmoTransformRenderable2*> queued;
    GizmoTransformBase2::setRenderQueue([&queued](GizmoTransformRenderable2* r) { queued.push_back(r); });
    std::unique_ptr<GizmoTransformRotate2> gizmo(GizmoTransformRotate2::create());
    for (const float z : {0.5f, 10.0f, 80.0f})
    {
        SCOPED_TRACE(::testing::Message() << "camera at z " << z);
        m_camera->setPosition({0.0f, 0.0f, z});
        m_camera->update();
        // Each render submits its renderables anew, so without this the count of 3 would hold for
        // the first distance only.
        queued.clear();
        gizmo->render(0.016f);
        // The order is ring, needle, ticks. All three are submitted even when there is nothing to
        // draw, and a vertex count of 0 marks the empty ones.
        ASSERT_EQ(queued.size(), 3u);
        const std::int32_t count = gizmo->getRingPointCount();
        EXPECT_GE(count, 32);
        EXPECT_LE(count, 128);
        EXPECT_EQ(queued[0]->vertexCount, count);
        // A line loop closes itself, so the vertex count equals the ring's point count with no
        // repeated first point.
        EXPECT_EQ(queued[0]->topology, static_cast<std::uint32_t>(RenderInput::LineLoop));
        EXPECT_EQ(queued[1]->vertexCount, 0) << "no needle without a drag";
        EXPECT_EQ(queued[2]->vertexCount, 0) << "no ticks without a selected axis";
    }
}

TEST_F(GizmoKinds2Test, DraggingPastHalfATurnTurnsTheOtherWay)
{
    const float r = m_unit;
    // A point on the Z ring at an angle counted from +X; the drags below are differences between
    // two such angles.
    const auto onRing = [r](float degrees) {
        return Vector3(r * std::cos(degrees * kDegrees), r * std::sin(degrees * kDegrees), 0.0f);
    };
    std::vector<GizmoTransformRenderable2*> queued;
    GizmoTransformBase2::setRenderQueue([&queued](GizmoTransformRenderable2* q) { queued.push_back(q); });

    // World axes: the reported angles are those of the turn about world Z.
    std::unique_ptr<GizmoTransformRotate2> gizmo(GizmoTransformRotate2::create());
    listen(*gizmo);
    ASSERT_TRUE(gizmo->touchBegin(screenOf(onRing(45.0f))));
    ASSERT_EQ(gizmo->getSelectedAxis(), 3);
    // Relative to the start at 45 degrees the pointer is at 170, then 190, then 0. The result is
    // folded into half a turn either way, so 190 is reported as 190 - 360 = -170.
    for (const float degrees : {45.0f + 170.0f, 45.0f + 190.0f, 45.0f})
        gizmo->touchMove(screenOf(onRing(degrees)));
    ASSERT_EQ(m_values.size(), 3u);
    EXPECT_EQ(m_properties[0], "rotation");
    EXPECT_NEAR(m_values[0].z, 170.0f, 0.5f);
    EXPECT_NEAR(m_values[1].z, -170.0f, 0.5f);
    expectNear(m_values[2], {0.0f, 0.0f, 0.0f}, 0.5f);

    gizmo->render(0.016f);
    EXPECT_EQ(queued[1]->vertexCount, 9) << "the needle while dragging";
    // Each tick is its own pair of points in a line list, hence 2 * 12 = 24.
    EXPECT_EQ(queued[2]->vertexCount, 24) << "twelve ticks";
    EXPECT_EQ(queued[2]->topology, static_cast<std::uint32_t>(RenderInput::LineList));
    gizmo->touchEnded(screenOf(onRing(45.0f)));
    EXPECT_EQ(gizmo->getRenderables()[0]->highlightOnly, 0);

    // With the node's orientation the node itself turns, while someone listens.
    for (const bool listening : {true, false})
    {
        SCOPED_TRACE(listening ? "listening" : "no listener");
        SceneNode node;
        node.update(true);
        std::unique_ptr<GizmoTransformRotate2> follower(GizmoTransformRotate2::create());
        if (listening)
            listen(*follower);
        follower->setNode(&node);
        follower->setUseNodeOrientation(true);
        // The node and the setting have to be in place first, because resetOrientation reads both.
        follower->resetOrientation();
        ASSERT_TRUE(follower->touchBegin(screenOf(onRing(45.0f))));
        follower->touchMove(screenOf(onRing(45.0f + 190.0f)));
        const Vector3 x = node.getWorldOrientation().rotate({1.0f, 0.0f, 0.0f});
        // Without a listener the same drag must leave the node unturned. With one, its X axis ends
        // at -170 degrees, about (-0.985, -0.174, 0).
        const float expected = listening ? -170.0f : 0.0f;
        expectNear(x, {std::cos(expected * kDegrees), std::sin(expected * kDegrees), 0.0f}, 1e-2f);
        follower->touchEnded(screenOf(onRing(45.0f)));
        // After the drag the gizmo's orientation agrees with the node's again, turned or not; x
        // was read before touchEnded, so the end itself must not turn the node.
        expectNear(follower->getOrientation().rotate({1.0f, 0.0f, 0.0f}), x, 1e-5f);
    }
    // The second pass has no listener, so the last entry still comes from the first one, and
    // ending the touch added no further value.
    EXPECT_NEAR(m_values.back().z, -170.0f, 0.5f);
}
}
