#pragma once

#include "engine/scene/Camera.h"

namespace TestSupport
{
// The gizmo tests' view: at (0, 0, 10) looking down -Z, a vertical field of 60 degrees over
// 1280 x 720 pixels.
inline void lookDownMinusZ(ZEPH::Camera& camera)
{
    camera.setPosition({0.0f, 0.0f, 10.0f});
    camera.setDirection({0.0f, 0.0f, -1.0f});
    camera.setUp({0.0f, 1.0f, 0.0f});
    camera.setFov(60.0f * 0.01745329f);
    camera.setNearClip(0.1f);
    camera.setFarClip(100.0f);
    camera.setWidth(1280);
    camera.setHeight(720);
    camera.update();
}
}
