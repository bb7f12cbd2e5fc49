#pragma once

#include "engine/math/Frustum.h"
#include "engine/scene/Camera.h"

#include <algorithm>

namespace QUADRON
{
// The camera's current culling volume: its planes and corners as the camera last computed them.
inline ZEPH::Frustum frustumOfCamera(const ZEPH::Camera& camera)
{
    ZEPH::Frustum frustum;
    const auto& planes = camera.getFrustumPlanes();
    std::copy(planes.begin(), planes.end(), frustum.planes);
    const auto& corners = camera.getFrustumCorners();
    std::copy(corners.begin(), corners.end(), frustum.corners);
    return frustum;
}
}
