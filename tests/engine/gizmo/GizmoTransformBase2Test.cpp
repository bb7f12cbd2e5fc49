/*
 * Drives the actor-editor gizmo base through a minimal kind with a single spherical handle and
 * checks the touch protocol, the pixel scale, the part directions, the colours, the orientation
 * reset and the release of members. In the fixture a touch goes from a screen point to a ray and
 * to pickAxis, and on a hit to startDrag and then dragStep, while the callbacks record what they
 * are told in the order it arrives. The camera must be in place before a touch, since picking and
 * sizes both depend on it. The later tests need no view and build their gizmos without the
 * fixture.
 */
#include "tests/engine/gizmo/GizmoTestCamera.h"
#include "tests/support/CurrentTestCamera.h"
#include "tests/engine/gizmo/GizmoTestKind2.h"

#include "engine/gizmo/GizmoTransformRenderable2.h"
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
using TestSupport::GizmoTestKind2;

// The gizmo at the origin under the test camera at (0, 0, 10): the screen centre is on its
// handle, the top left corner far off it.
class GizmoTransformBase2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::lookDownMinusZ(*m_camera);
        // All three callbacks append to one list, so a test can compare the order across the
        // different events.
        m_gizmo.setOnBegin([this] { m_events.push_back("begin"); });
        m_gizmo.setOnEnded([this] { m_events.push_back("ended"); });
        m_gizmo.setOnChanged([this](const std::string& property, Vector3* value) {
            m_events.push_back(property);
            m_changed = *value;
        });
    }
    void TearDown() override
    {
    }

    const Vector2 onHandle{640.0f, 360.0f};
    const Vector2 offHandle{100.0f, 100.0f};
    TestSupport::CurrentTestCamera m_camera{Camera::Perspective, false};
    GizmoTestKind2 m_gizmo;
    std::vector<std::string> m_events;
    Vector3 m_changed{0.0f, 0.0f, 0.0f};
};

TEST_F(GizmoTransformBase2Test, ATouchOffEveryHandleOnlyMovesTheHighlight)
{
    // A miss returns false yet leaves the gizmo active: the touch is tracked, but as a hover.
    // Whether it drags is settled here at the start, so passing over the handle later, or even
    // ending on it, starts no drag.
    EXPECT_FALSE(m_gizmo.touchBegin(offHandle));
    EXPECT_TRUE(m_gizmo.isActive());
    EXPECT_FALSE(m_gizmo.isDragging());
    m_gizmo.touchMove(onHandle);
    EXPECT_EQ(m_gizmo.getSelectedAxis(), 1) << "the highlight follows the pointer";
    EXPECT_FALSE(m_gizmo.isDragging());
    m_gizmo.touchMove(offHandle);
    EXPECT_EQ(m_gizmo.getSelectedAxis(), 0);
    m_gizmo.touchMove(onHandle);
    m_gizmo.touchEnded(onHandle);
    EXPECT_TRUE(m_events.empty()) << "no begin, change or end for a touch that picked nothing";
    EXPECT_EQ(m_gizmo.getSelectedAxis(), 0);
    EXPECT_FALSE(m_gizmo.isActive());
    EXPECT_EQ(m_gizmo.starts, 0);
}

TEST_F(GizmoTransformBase2Test, ATouchOnAHandleBeginsReportsEachStepAndEnds)
{
    EXPECT_TRUE(m_gizmo.touchBegin(onHandle));
    EXPECT_TRUE(m_gizmo.isDragging());
    EXPECT_EQ(m_gizmo.getSelectedAxis(), 1);
    // Well right of the handle: a drag keeps going where a hover would lose the handle.
    m_gizmo.touchMove(Vector2(1000.0f, 360.0f));
    EXPECT_EQ(m_gizmo.getSelectedAxis(), 1);
    // 1000 is 360 pixels right of the centre, half the view height, which at 10 units is 10 *
    // tan(30 degrees): the reported x is near 5.77. The bound of 1 is loose and only shows that
    // the step followed the pointer.
    EXPECT_GT(m_changed.x, 1.0f);
    EXPECT_NEAR(m_changed.y, 0.0f, 1e-4f);
    EXPECT_NEAR(m_changed.z, 0.0f, 1e-4f);
    m_gizmo.touchEnded(Vector2(1000.0f, 360.0f));
    EXPECT_EQ(m_events, (std::vector<std::string>{"begin", "position", "ended"}));
    EXPECT_FALSE(m_gizmo.isActive());
    EXPECT_FALSE(m_gizmo.isDragging());
    EXPECT_EQ(m_gizmo.getSelectedAxis(), 0);
    EXPECT_EQ(m_gizmo.forgets, 1) << "the recorded start is forgotten";
}

TEST_F(GizmoTransformBase2Test, AnEndWithoutABeginDoesNothing)
{
    m_gizmo.touchMove(onHandle);
    // An ASSERT, because without a highlight to start from the check after the end would prove
    // nothing.
    ASSERT_EQ(m_gizmo.getSelectedAxis(), 1);
    m_gizmo.touchEnded(onHandle);
    EXPECT_EQ(m_gizmo.getSelectedAxis(), 1) << "the hover highlight stays";
    EXPECT_EQ(m_gizmo.forgets, 0);
    EXPECT_TRUE(m_events.empty());
}

TEST_F(GizmoTransformBase2Test, PixelsToWorldGrowsWithTheCameraDistance)
{
    const float near = GizmoTransformBase2::pixelsToWorld(Vector3(0, 0, 0), 64.0f);
    // 10 units away, 60 degrees over 720 pixels.
    EXPECT_NEAR(near, 10.0f * 2.0f * std::tan(30.0f * 0.01745329f) * 64.0f / 720.0f, 1e-4f);
    // Twice the distance makes the same 720 pixels cover twice the height, so 64 pixels grow from
    // about 1.03 units to about 2.05.
    m_camera->setPosition({0.0f, 0.0f, 20.0f});
    m_camera->update();
    EXPECT_NEAR(GizmoTransformBase2::pixelsToWorld(Vector3(0, 0, 0), 64.0f), 2.0f * near, 1e-4f);
}

TEST(GizmoTransformBase2, PartOrientationsTurnPlusZOntoEachDirection)
{
    struct Case
    {
        std::size_t count;
        std::vector<Vector3> directions;
    };
    const Case cases[] = {
        {6, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
        // Any other count: the first three, the rest left at the identity.
        {4, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}}},
        {2, {{1, 0, 0}, {0, 1, 0}}},
    };
    for (const Case& c : cases)
    {
        GizmoTestKind2 gizmo(c.count);
        ASSERT_EQ(gizmo.getPartCount(), c.count);
        for (std::size_t i = 0; i < c.count; ++i)
        {
            SCOPED_TRACE(::testing::Message() << "count " << c.count << " part " << i);
            // Only the turned direction is compared, so a part's roll about its own direction
            // stays free.
            const Vector3 turned = gizmo.getPartOrientation(i).rotate(Vector3(0, 0, 1));
            EXPECT_NEAR(turned.x, c.directions[i].x, 1e-6f);
            EXPECT_NEAR(turned.y, c.directions[i].y, 1e-6f);
            EXPECT_NEAR(turned.z, c.directions[i].z, 1e-6f);
        }
    }
}

TEST(GizmoTransformBase2, ColoursGoByAxisAndTheSelectedOneIsHighlighted)
{
    struct Case
    {
        // Counts from 0, whereas getSelectedAxis keeps 0 for no axis and counts the handles from
        // 1.
        std::int32_t axis;
        bool selected;
        Vector3 colour;
    };
    const Case cases[] = {
        {0, false, {1.0f, 0.271f, 0.306f}},
        {1, false, {0.231f, 0.839f, 0.596f}},
        {2, false, {0.349f, 0.502f, 1.0f}},
        {1, true, {1.0f, 0.847f, 0.086f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.axis);
        EXPECT_EQ(GizmoTransformBase2::axisColour(c.axis, c.selected), c.colour);
    }
}

TEST(GizmoTransformBase2, ResetOrientationFollowsTheNodeOnlyWhenAsked)
{
    SceneNode node;
    node.setLocalOrientation(Quaternion::fromAxisAngle({0, 1, 0}, 1.0f));
    node.update(false);
    GizmoTestKind2 gizmo;
    gizmo.setNode(&node);
    // A half turn about X, which matches neither the identity nor the node's turn, so both results
    // below must come from resetOrientation and not from a value left standing.
    gizmo.setOrientation(Quaternion(0, 1, 0, 0));
    gizmo.resetOrientation();
    EXPECT_EQ(gizmo.getOrientation(), Quaternion::IDENTITY);
    gizmo.setUseNodeOrientation(true);
    gizmo.resetOrientation();
    EXPECT_NEAR(gizmo.getOrientation().dot(node.getWorldOrientation()), 1.0f, 1e-6f);
    gizmo.setNode(nullptr);
    gizmo.resetOrientation();
    EXPECT_EQ(gizmo.getOrientation(), Quaternion::IDENTITY);
}

TEST(GizmoTransformBase2, AKindDeletedThroughTheBaseReleasesItsMembersAndRenderables)
{
    auto* kind = new GizmoTestKind2();
    // The kind holds the only strong reference, so the weak one expires exactly when the derived
    // class's member is destroyed.
    const std::weak_ptr<int> member = kind->member;
    kind->adopt(GizmoTransformRenderable2::create(0));
    kind->adopt(GizmoTransformRenderable2::create(1));
    // Held by the base type on purpose: the derived members are released only if the base
    // destructor is virtual.
    std::unique_ptr<GizmoTransformBase2> held(kind);
    held.reset();
    // The renderables' release shows as no leak in the sanitizer build.
    EXPECT_TRUE(member.expired());
}
}
