// The scale gizmo drawn through the transform gizmo pass.
#include "client/gizmo/GizmoTransformScale.h"
#include "tests/client/gizmo/GizmoDrawTestSupport.h"

#include <memory>

namespace ZEPH
{
namespace
{
using GizmoTransformScaleDraw = GizmoDrawTest;

// Compares one rendered frame with a stored image, after checking the values that went into the
// frame.
TEST_F(GizmoTransformScaleDraw, ThreeAxesSeenFromAboveRightMatchTheirGolden)
{
    lookAtOriginFrom({3, 4, 10});
    GizmoTransformScale::Parameters parameters;
    parameters.axisCount = 3;
    std::unique_ptr<GizmoTransformScale> gizmo(GizmoTransformScale::createWithParameter(parameters));
    ASSERT_NE(gizmo, nullptr);
    gizmo->render(0.0f);
    ASSERT_EQ(m_host.queued(), 1u);
    const GizmoTransformRenderable& handles = *gizmo->getRenderables().front();
    EXPECT_EQ(handles.vertexCount, GizmoTransformScale::HandleVertexCount);
    // The mesh holds a single handle, which is drawn once for each axis.
    EXPECT_EQ(handles.instanceCount(), 3u);
    // Three axes are sized to 128 pixels here, while the default gizmo with its six is sized to
    // 64.
    EXPECT_NEAR(handles.scale, GizmoTransformBase::pixelsToWorld(Vector3::ZERO, 128.0f), 1e-6f);
    expectQueuedMatchGolden("scale-three-axes");
}
}
}
