#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"

namespace ZEPH
{
class CameraMain;
}

namespace QUADRON
{
// The camera the player sees through: the engine scene manager's, else the camera manager's
// "mainCamera" (before the scene manager is initialised); null without either.
ZEPH::CameraMain* findMainCamera();
// The main camera's picking ray through a screen point in pixels; false without a camera.
bool mainCameraRay(const ZEPH::Vector2& screenPos, ZEPH::Ray& ray);
}
