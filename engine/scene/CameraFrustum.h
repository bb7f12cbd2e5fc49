/*
 * Copies a camera's six planes and eight corners, as its last update left them, into a Frustum
 * that later camera changes do not touch.
 */
#pragma once

#include "engine/math/Frustum.h"
#include "engine/scene/Camera.h"

#include <algorithm>

namespace ZEPH
{
// The camera's frustum as the culling tests take it.
inline Frustum frustumOf(const Camera& camera)
{
    Frustum frustum;
    const std::array<Plane, 6>& planes = camera.getFrustumPlanes();
    std::copy(planes.begin(), planes.end(), frustum.planes);
    const std::array<Vector3, 8>& corners = camera.getFrustumCorners();
    std::copy(corners.begin(), corners.end(), frustum.corners);
    return frustum;
}
}
