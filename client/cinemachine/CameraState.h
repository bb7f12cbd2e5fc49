#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Cinemachine
{
// What a virtual camera shows: projection values, the raw pose its mutators write with the
// corrections on top, the world up they keep and the point the camera is about. 25 floats,
// copied as one block.
struct CameraState
{
    float fov = 40.0f;
    float orthographicSize = 10.0f;
    float nearClip = 0.1f;
    float farClip = 5000.0f;
    float aspectRatio = 16.0f / 9.0f;
    ZEPH::Vector3 rawPosition{0.0f, 0.0f, 0.0f};
    ZEPH::Quaternion rawOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 positionCorrection{0.0f, 0.0f, 0.0f};
    ZEPH::Quaternion orientationCorrection{1.0f, 0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 referenceUp{0.0f, 1.0f, 0.0f};
    ZEPH::Vector3 referenceLookAt{0.0f, 0.0f, 0.0f};

    ZEPH::Vector3 finalPosition() const { return rawPosition + positionCorrection; }
    ZEPH::Quaternion finalOrientation() const { return rawOrientation * orientationCorrection; }
    // The camera looks along its local -Z axis.
    ZEPH::Vector3 forward() const { return finalOrientation() * ZEPH::Vector3{0.0f, 0.0f, -1.0f}; }
    ZEPH::Vector3 up() const { return finalOrientation() * ZEPH::Vector3{0.0f, 1.0f, 0.0f}; }

    // t clamped to [0, 1]; orientations by the shortest slerp; the look-at point is not blended
    // and is (0, 0, 0) in the result.
    static CameraState lerp(const CameraState& a, const CameraState& b, float t);
};
static_assert(sizeof(CameraState) == 25 * sizeof(float), "the state is copied as one block of 25 floats");
}
