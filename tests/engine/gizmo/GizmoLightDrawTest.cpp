// The light gizmo's spot and area shapes drawn through the transform gizmo pass on the GL
// context of the tests; the goldens are golden/light-spot.png and golden/light-area.png, written
// from the drawn pictures after a look at them.
#include "engine/gizmo/GizmoLight.h"
#include "tests/client/gizmo/GizmoTestHost.h"
#include "tests/engine/gizmo/GizmoLightTestSupport.h"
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
// The frame, the camera and the golden comparison all take this size and have to agree on it.
constexpr std::int32_t kSide = 256;
constexpr std::int64_t kLightId = 41;

class GizmoLightDraw : public HelperDrawTest
{
protected:
    void SetUp() override
    {
        HelperDrawTest::SetUp();
        // Without a renderer the frame is not created. drawAgainstGolden() makes the same check
        // and reports the failure before it touches the frame.
        if (m_pRenderer == nullptr)
            return;
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(kSide);
        Camera& camera = *Camera::getActiveCamera();
        const Vector3 eye(4.0f, 3.0f, 7.0f);
        camera.setPosition(eye);
        // The eye position negated points at the origin, so the shapes have to stay near it to be
        // in view.
        camera.setDirection((-eye).normalisedCopy());
        camera.setUp(Vector3::UNIT_Y);
        // The factor is pi / 180, which turns 60 degrees into radians.
        camera.setFov(60.0f * 0.01745329f);
        camera.setNearClip(0.1f);
        camera.setFarClip(100.0f);
        camera.setWidth(kSide);
        camera.setHeight(kSide);
        camera.update();
    }
    void TearDown() override
    {
        // The frame is released before the base class tears down what it set up for drawing.
        m_pFrame.reset();
        HelperDrawTest::TearDown();
    }

    // One frame of a gizmo on the light, drawn and compared with the golden of that name.
    void drawAgainstGolden(const GizmoLightState& light, const std::string& name)
    {
        if (m_pRenderer == nullptr)
            GTEST_FAIL() << "no GL context";
        GizmoTransformRenderQueue pass;
        prepareGizmoPass(pass, program("Tess_Gizmo"), true);
        // Stores the state as the caller left it after add(), under the id the gizmo is given
        // below.
        m_lights.lights[kLightId] = light;
        std::unique_ptr<GizmoLight> gizmo(GizmoLight::create(&m_lights));
        gizmo->setLightInstanceId(kLightId);
        gizmo->render(0.0f);
        // The gizmo's render() draws nothing by itself: it queues one renderable with the host,
        // which is then handed to the pass by hand.
        ASSERT_EQ(m_host.queued(), 1u);
        pass.addRenderable(m_host.queuedRenderables().front());

        m_pFrame->begin(0.1f, 0.1f, 0.1f, 1.0f);
        m_pRenderer->restoreDefaultStates();
        // Bound again after the state reset, so that the pass draws into the offscreen frame.
        m_pFrame->bind();
        pass.render(std::uint8_t(0));
        // GL returns the bottom row first, while the pictures are compared from the top row down.
        const std::vector<std::uint8_t> rgb = TestSupport::rgbRowsFromTop(m_pFrame->read(), kSide, kSide);
        EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GIZMO_GOLDENS) + "/" + name + ".png",
                                               std::string(PELORIN_GIZMO_DRAWN) + "/" + name + ".ppm", rgb, kSide,
                                               kSide, "1%", 0));
    }

    TestSupport::GizmoTestHost m_host;
    TestSupport::LightDoubles m_lights;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
};

TEST_F(GizmoLightDraw, ASpotConeWithItsRingAxisAndHandlesMatchesItsGolden)
{
    GizmoLightState& spot = m_lights.add(kLightId, GizmoLight::Spot, 3.0f, 50.0f);
    spot.position = {0.0f, 1.5f, 0.0f};
    drawAgainstGolden(spot, "light-spot");
}

TEST_F(GizmoLightDraw, AnAreaFrustumWithItsFourHandlesMatchesItsGolden)
{
    GizmoLightState& area = m_lights.add(kLightId, GizmoLight::Area, 2.0f, 30.0f, 2.0f, 1.0f);
    // The rotation set next holds the half angle, as quaternions do: cos(10 degrees) = 0.9848 and
    // sin(10 degrees) = 0.1736 on Y.
    area.position = {0.0f, 1.0f, 0.0f};
    // Turned 20 degrees about Y.
    area.rotation = Quaternion(0.98480775f, 0.0f, 0.17364818f, 0.0f);
    drawAgainstGolden(area, "light-area");
}
}
}
