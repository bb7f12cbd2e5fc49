// The rotate gizmo drawn through the transform gizmo pass with its Y ring held.
#include "client/gizmo/GizmoTransformRotate.h"
#include "tests/client/gizmo/GizmoDrawTestSupport.h"

#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"

#include <cmath>
#include <memory>

namespace ZEPH
{
namespace
{
using GizmoTransformRotateDraw = GizmoDrawTest;

// The point over a world point in the renderer's own viewport, through which the camera's rays
// go while a renderer is current.
Vector2 over(const Vector3& world)
{
    const Vector3 screen = GizmoTransformBase::worldToScreen(world);
    const Viewport* viewport = Renderer::current()->getDefaultViewport();
    const float side = static_cast<float>(GizmoDrawTest::Side);
    return {screen.x * static_cast<float>(viewport->getWidth()) / side,
            screen.y * static_cast<float>(viewport->getHeight()) / side};
}

TEST_F(GizmoTransformRotateDraw, TheYRingHeldAtFortyFiveDegreesShowsItsTicksAndMarker)
{
    ASSERT_NE(m_pRenderer, nullptr) << "no GL context";
    lookAtOriginFrom({3, 4, 10});
    std::unique_ptr<GizmoTransformRotate> gizmo(GizmoTransformRotate::create());
    ASSERT_NE(gizmo, nullptr);
    const float r = GizmoTransformBase::pixelsToWorld(Vector3::ZERO, 64.0f);
    // Grabbed between +X and +Z, then turned a further 45 degrees about +Y.
    const Vector3 grab(0.6f, 0.0f, 0.8f);
    const float turn = 45.0f * 0.01745329f;
    const Vector3 turned(grab.x * std::cos(turn) + grab.z * std::sin(turn), 0.0f,
                         -grab.x * std::sin(turn) + grab.z * std::cos(turn));
    ASSERT_TRUE(gizmo->touchBegin(over(grab * r)));
    ASSERT_EQ(gizmo->getSelectedAxis(), 2);
    gizmo->touchMove(over(turned * r));
    EXPECT_EQ(m_host.takeCalls(), "begin0;move 2.000 45.000");
    gizmo->render(0.0f);
    ASSERT_EQ(m_host.queued(), 3u);
    const auto& renderables = gizmo->getRenderables();
    EXPECT_EQ(renderables[1]->vertexCount, GizmoTransformRotate::MarkerVertexCount);
    EXPECT_EQ(renderables[2]->vertexCount, 16u);
    expectQueuedMatchGolden("rotate-y-ring-held");
    gizmo->touchEnded({});
}
}
}
