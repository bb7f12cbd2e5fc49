#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace ZEPH
{
// What the tess passes read besides their renderables: the owner's first-person and
// enchantment matrices and the scene's fog and lights, filled by the owner once a frame.
struct TessFrameValues
{
    Matrix4 firstPersonMatrix = Matrix4::IDENTITY;
    Matrix4 enchantTextureMatrix1 = Matrix4::IDENTITY;
    Matrix4 enchantTextureMatrix2 = Matrix4::IDENTITY;
    Vector4 fog[3] = {};
    Vector3 mainLightDirection{0.0f, -1.0f, 0.0f};
    Color mainLightColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector3 subLightDirection{0.0f, -1.0f, 0.0f};
    Color subLightColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color ambient{0.0f, 0.0f, 0.0f, 1.0f};
};
}
