#pragma once

#include "tests/client/gizmo/GizmoTestHost.h"
#include "tests/engine/gizmo/GizmoPassTestSupport.h"
#include "tests/engine/helpergeometry/HelperDrawTestSupport.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "engine/gizmo/GizmoTransformRenderQueue.h"

#include <memory>
#include <string>

namespace ZEPH
{
// The gizmos drawn through the transform gizmo pass on the GL context of the tests, into a
// square frame wide enough for handles of 128 pixels; the goldens are in golden/, written from
// the drawn pictures after a look at them.
class GizmoDrawTest : public HelperDrawTest
{
public:
    static constexpr std::int32_t Side = 512;

protected:

    void SetUp() override
    {
        HelperDrawTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(Side);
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
        camera.setWidth(Side);
        camera.setHeight(Side);
        camera.update();
    }

    // Draws what the host queued through the pass and compares it with golden/<name>.png.
    void expectQueuedMatchGolden(const char* name)
    {
        ASSERT_NE(m_pRenderer, nullptr) << "no GL context";
        GizmoTransformRenderQueue pass;
        prepareGizmoPass(pass, program("Tess_Gizmo"), true);
        for (GizmoTransformRenderable* renderable : m_host.queuedRenderables())
            pass.addRenderable(renderable);
        m_pFrame->begin(0.1f, 0.1f, 0.1f, 1.0f);
        m_pRenderer->restoreDefaultStates();
        m_pFrame->bind();
        pass.render(std::uint8_t(0));
        const std::vector<std::uint8_t> rgb = TestSupport::rgbRowsFromTop(m_pFrame->read(), Side, Side);
        EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GIZMO_GOLDENS) + "/" + name + ".png",
                                               std::string(PELORIN_GIZMO_DRAWN) + "/" + name + ".ppm", rgb, Side,
                                               Side, "1%", 0));
    }

    TestSupport::GizmoTestHost m_host;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
};
}
