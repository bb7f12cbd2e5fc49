// The move gizmo drawn through the transform gizmo pass on the GL context of the tests.
#include "client/gizmo/GizmoTransformMove.h"
#include "tests/client/gizmo/GizmoDrawTestSupport.h"

#include <memory>

namespace ZEPH
{
namespace
{
class GizmoTransformMoveDraw : public GizmoDrawTest
{
protected:
    // The six-axis gizmo that shows only the halves facing the camera.
    static std::unique_ptr<GizmoTransformMove> facingGizmo()
    {
        GizmoTransformMove::Parameters parameters;
        parameters.axisCount = 6;
        parameters.showFacingAxesOnly = true;
        return std::unique_ptr<GizmoTransformMove>(GizmoTransformMove::createWithParameter(parameters));
    }
};

TEST_F(GizmoTransformMoveDraw, SixAxesShowTheHalfOfEachAxisTowardTheCamera)
{
    struct Case
    {
        Vector3 eye;
        std::vector<bool> shown; // +X, +Y, +Z, -X, -Y, -Z
    };
    const Case cases[] = {
        {{3, 4, 10}, {true, true, true, false, false, false}},
        {{-3, 4, -10}, {false, true, false, true, false, true}},
    };
    std::unique_ptr<GizmoTransformMove> gizmo = facingGizmo();
    ASSERT_NE(gizmo, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.eye.x << " " << c.eye.y << " " << c.eye.z);
        lookAtOriginFrom(c.eye);
        gizmo->render(0.0f);
        const GizmoTransformRenderable& arrows = *gizmo->getRenderables().front();
        std::vector<bool> shown;
        for (std::size_t part = 0; part < 6; ++part)
            shown.push_back(arrows.isPartVisible(part));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(arrows.vertexCount, GizmoTransformMove::ArrowVertexCount);
        EXPECT_EQ(arrows.instanceCount(), 6u);
        // 64 pixels of handle at the gizmo's distance.
        EXPECT_NEAR(arrows.scale, GizmoTransformBase::pixelsToWorld(Vector3::ZERO, 128.0f), 1e-6f);
        m_host.clearQueue();
    }
}

TEST_F(GizmoTransformMoveDraw, SixFacingAxesSeenFromAboveRightMatchTheirGolden)
{
    lookAtOriginFrom({3, 4, 10});
    std::unique_ptr<GizmoTransformMove> gizmo = facingGizmo();
    gizmo->render(0.0f);
    ASSERT_EQ(m_host.queued(), 1u);
    expectQueuedMatchGolden("move-facing-axes");
}
}
}
