#pragma once

#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/scene/Camera.h"
#include "tests/engine/gizmo/GizmoTestCamera.h"

namespace TestSupport
{
// The active camera from above and to the side of the target: 10 units along +X, 30 up and 40
// along +Z, unless told otherwise; 60 degrees over 1280 x 720 pixels.
inline void lookAtFrom(const ZEPH::Vector3& target, const ZEPH::Vector3& from = {10.0f, 30.0f, 40.0f})
{
    ZEPH::Camera& camera = *ZEPH::Camera::getActiveCamera();
    lookDownMinusZ(camera);
    camera.setPosition(target + from);
    camera.setDirection(-from);
    camera.setFarClip(1000.0f);
    camera.update();
}

// The window point over a world point, with the active camera.
inline ZEPH::Vector2 screenOver(const ZEPH::Vector3& world)
{
    const ZEPH::Vector3 screen = ZEPH::GizmoTransformBase::worldToScreen(world);
    return {screen.x, screen.y};
}
}
