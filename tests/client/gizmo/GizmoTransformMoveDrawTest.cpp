// The move gizmo drawn through the transform gizmo pass on the GL context of the tests; the
// golden is golden/move-facing-axes.png, written from the drawn picture after a look at it.
#include "client/gizmo/GizmoTransformMove.h"
#include "tests/client/gizmo/GizmoTestHost.h"
#include "tests/engine/gizmo/GizmoPassTestSupport.h"
#include "tests/engine/helpergeometry/HelperDrawTestSupport.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "engine/gizmo/GizmoTransformRenderQueue.h"

#include <memory>

namespace ZEPH
{
namespace
{
// Wide enough for handles of 128 pixels with their cones.
constexpr std::int32_t kSide = 512;

class GizmoTransformMoveDraw : public HelperDrawTest
{
protected:
    void SetUp() override
    {
        HelperDrawTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(kSide);
    }
    void TearDown() override
    {
        m_pFrame.reset();
        HelperDrawTest::TearDown();
    }

    static void lookAtOriginFrom(const Vector3& eye)
    {
        Camera& camera = *Camera::getActiveCamera();
        camera.setPosition(eye);
        camera.setDirection((-eye).normalisedCopy());
        camera.setUp(Vector3::UNIT_Y);
        camera.setFov(60.0f * 0.01745329f);
        camera.setNearClip(0.1f);
        camera.setFarClip(100.0f);
        camera.setWidth(kSide);
        camera.setHeight(kSide);
        camera.update();
    }

    // The six-axis gizmo that shows only the halves facing the camera.
    static std::unique_ptr<GizmoTransformMove> facingGizmo()
    {
        GizmoTransformMove::Parameters parameters;
        parameters.axisCount = 6;
        parameters.showFacingAxesOnly = true;
        return std::unique_ptr<GizmoTransformMove>(GizmoTransformMove::createWithParameter(parameters));
    }

    TestSupport::GizmoTestHost m_host;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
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
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no GL context";
    GizmoTransformRenderQueue pass;
    prepareGizmoPass(pass, program("Tess_Gizmo"), true);
    lookAtOriginFrom({3, 4, 10});
    std::unique_ptr<GizmoTransformMove> gizmo = facingGizmo();
    gizmo->render(0.0f);
    ASSERT_EQ(m_host.queued(), 1u);
    for (GizmoTransformRenderable* renderable : m_host.queuedRenderables())
        pass.addRenderable(renderable);

    m_pFrame->begin(0.1f, 0.1f, 0.1f, 1.0f);
    m_pRenderer->restoreDefaultStates();
    m_pFrame->bind();
    pass.render(std::uint8_t(0));
    const std::vector<std::uint8_t> rgb = TestSupport::rgbRowsFromTop(m_pFrame->read(), kSide, kSide);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GIZMO_GOLDENS) + "/move-facing-axes.png",
                                           std::string(PELORIN_GIZMO_DRAWN) + "/move-facing-axes.ppm", rgb, kSide,
                                           kSide, "1%", 0));
}
}
}
