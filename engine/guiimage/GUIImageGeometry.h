#pragma once

#include "engine/guiimage/ImageBuffer.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// The arithmetic that turns GUI images into quads: pixel rounding, scaling, clipping with
// texture coordinates, rotation about a pivot and the mirrored halves of a quad.
namespace GUIImageGeometry
{
// Half away from zero: the integer part of x + 0.5 above 0, else of x - 0.5.
float round(float x);
// Left and top rounded, then the scaled width and height added and rounded.
Rect scaledDestination(const Rect& destination, const Vector2& scale);
// The part of area inside clip, its texture coordinates interpolated from uv over area; false
// when nothing of it is left.
bool clip(const Rect& area, const Rect& uv, const Rect& clipRect, Rect& clipped, Rect& clippedUV);
// The corners of rect turned by rotation (degrees about x, y and z, applied as the quaternion
// product x y z) about pivot; all zero angles leave them exactly in place.
void rotate(const Rect& rect, const Vector3& pivot, const Vector3& rotation, QuadCorners& corners);

struct TexturedQuad
{
    QuadCorners corners;
    Rect uv;
};
// The quads a mirror type draws for one quad: itself, or two halves whose second shows the
// image mirrored. Answers how many were written.
std::size_t mirroredQuads(const QuadCorners& corners, const Rect& uv, std::int32_t mirrorType,
                          std::array<TexturedQuad, 2>& quads);
}
}
