#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace QUADRON
{
// A world point through a row-vector view-projection: x and y in [0, 1] from the left and the
// top of the screen, the clip z and w, and the distance c from the camera.
struct ScreenProjection
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    float c = 0.0f;
};

inline ScreenProjection projectToScreen(const ZEPH::Matrix4& viewProjection, const ZEPH::Vector3& cameraPosition,
                                        const ZEPH::Vector3& point)
{
    const ZEPH::Vector4 clip = viewProjection.transform(ZEPH::Vector4(point.x, point.y, point.z, 1.0f));
    return {(clip.x / clip.w + 1.0f) * 0.5f, 0.5f - clip.y / clip.w * 0.5f, clip.z, clip.w,
            (point - cameraPosition).length()};
}
}
