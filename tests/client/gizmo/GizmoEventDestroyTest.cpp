// A script that holds a gizmo may destroy it from the handler of the gizmo's own event: the touch
// step that sent the event touches nothing of the gizmo after it, and the game's drag flag ends
// with a gizmo that goes in the middle of its drag.
#include "client/gizmo/GizmoTransformMove.h"
#include "client/gizmo/GizmoTransformRotate.h"
#include "client/gizmo/GizmoTransformScale.h"
#include "tests/client/gizmo/GizmoTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace ZEPH;

Vector2 over(const Vector3& world)
{
    const Vector3 screen = GizmoTransformBase::worldToScreen(world);
    return {screen.x, screen.y};
}

TEST(GizmoEventDestroy, EveryKindSurvivesItsScriptsDestroyingItInBeginMoveOrEnd)
{
    TestSupport::lookDownMinusZ(*Camera::getActiveCamera());
    // Where each kind is grabbed and where the drag goes: along X for the handles, a twelfth of
    // the Z ring for the rotate gizmo.
    const float ring = GizmoTransformBase::pixelsToWorld(Vector3::ZERO, 64.0f);
    const Vector3 turned = Vector3(std::cos(0.5236f), std::sin(0.5236f), 0.0f) * ring;
    struct Kind
    {
        const char* name;
        std::function<GizmoTransformBase*()> make;
        Vector3 grab;
        Vector3 drag;
    };
    const Kind kinds[] = {
        {"move", [] { return GizmoTransformMove::create(); }, {1.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}},
        {"scale", [] { return GizmoTransformScale::create(); }, {1.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}},
        {"rotate", [] { return GizmoTransformRotate::create(); }, {ring, 0.0f, 0.0f}, turned},
    };
    for (const Kind& kind : kinds)
        for (const char* event : {"gizmo_event_begin", "gizmo_event_move", "gizmo_event_end"})
        {
            SCOPED_TRACE(::testing::Message() << kind.name << " " << event);
            TestSupport::GizmoTestHost host;
            GizmoTransformBase* gizmo = kind.make();
            ASSERT_NE(gizmo, nullptr);
            host.destroyOnEvent(event, gizmo);
            EXPECT_TRUE(gizmo->touchBegin(over(kind.grab)));
            if (GizmoTransformBase::isLive(gizmo))
                gizmo->touchMove(over(kind.drag));
            if (GizmoTransformBase::isLive(gizmo))
                gizmo->touchEnded(over(kind.drag));
            EXPECT_FALSE(GizmoTransformBase::isLive(gizmo));
            EXPECT_FALSE(host.dragging());
            EXPECT_TRUE(host.current.empty());
            if (GizmoTransformBase::isLive(gizmo))
                delete gizmo;
        }
}
}
