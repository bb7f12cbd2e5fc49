/*
 * Small geometry helpers for the item classes: two rotations as quaternions, and a visibility test
 * against the active camera.
 */
#include "client/item/ItemTwinSupport.h"

#include "client/scene/CameraFrustum.h"
#include "engine/scene/Camera.h"

#include <cmath>
#include <numbers>

namespace QUADRON::ItemTwinSupport
{
ZEPH::Quaternion turnAbout(const ZEPH::Vector3& axis, float degrees)
{
    // Half the angle in radians, hence 360 and not 180: 90 degrees give pi / 4, about 0.785.
    const float half = degrees * std::numbers::pi_v<float> / 360.0f;
    const float s = std::sin(half);
    return ZEPH::Quaternion(std::cos(half), axis.x * s, axis.y * s, axis.z * s);
}

ZEPH::Quaternion spinAboutY(float radians)
{
    return ZEPH::Quaternion(std::cos(radians / 2.0f), 0.0f, std::sin(radians / 2.0f), 0.0f);
}

bool inActiveCameraView(const ZEPH::Box& box)
{
    const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    if (camera == nullptr)
        return true;
    return QUADRON::frustumOfCamera(*camera).intersectsBox(box);
}
}
