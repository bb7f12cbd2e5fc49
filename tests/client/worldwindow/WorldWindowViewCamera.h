#pragma once

#include "engine/math/Frustum.h"
#include "engine/scene/Camera.h"

namespace QUADRON
{
// The view the world-window tests look through: a 1280 x 720 perspective camera at the origin
// looking down -z (a quarter turn of field of view, 0.1 to 256), and its frustum.
inline ZEPH::Frustum lookDownMinusZ(ZEPH::Camera& camera)
{
    camera.setWidth(1280);
    camera.setHeight(720);
    camera.setNearClip(0.1f);
    camera.setFarClip(256.0f);
    camera.setFov(0.7853982f);
    camera.setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    camera.setTarget(ZEPH::Vector3(0.0f, 0.0f, -1.0f));
    camera.update();
    ZEPH::Frustum frustum;
    frustum.setFromViewProjection(camera.getViewProjectionMatrix());
    return frustum;
}
}
