/*
 * Blends two camera states field by field, linearly except for the orientations.
 */
#include "client/cinemachine/CameraState.h"

#include <algorithm>

namespace Cinemachine
{
namespace
{
// From 40 to 60 at t = 0.25 this gives 45.
float mix(float a, float b, float t) { return a + (b - a) * t; }
ZEPH::Vector3 mix(const ZEPH::Vector3& a, const ZEPH::Vector3& b, float t) { return a + (b - a) * t; }
}

CameraState CameraState::lerp(const CameraState& a, const CameraState& b, float t)
{
    // A weight of 1.2 counts as 1, so the result never runs past b.
    t = std::clamp(t, 0.0f, 1.0f);
    CameraState out;
    out.fov = mix(a.fov, b.fov, t);
    out.orthographicSize = mix(a.orthographicSize, b.orthographicSize, t);
    out.nearClip = mix(a.nearClip, b.nearClip, t);
    out.farClip = mix(a.farClip, b.farClip, t);
    out.aspectRatio = mix(a.aspectRatio, b.aspectRatio, t);
    out.rawPosition = mix(a.rawPosition, b.rawPosition, t);
    out.rawOrientation = ZEPH::Quaternion::Slerp(a.rawOrientation, b.rawOrientation, t, true);
    out.positionCorrection = mix(a.positionCorrection, b.positionCorrection, t);
    out.orientationCorrection = ZEPH::Quaternion::Slerp(a.orientationCorrection, b.orientationCorrection, t, true);
    // Not normalised: halfway between two perpendicular unit vectors the length is about 0.71.
    out.referenceUp = mix(a.referenceUp, b.referenceUp, t);
    out.referenceLookAt = ZEPH::Vector3{0.0f, 0.0f, 0.0f};
    return out;
}
}
