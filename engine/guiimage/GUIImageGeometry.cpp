#include "engine/guiimage/GUIImageGeometry.h"

#include "engine/math/Quaternion.h"

#include <cmath>

namespace ZEPH::GUIImageGeometry
{
namespace
{
constexpr float kDegreesToRadians = 0.01745329f;

Quaternion halfTurn(float degrees, const Vector3& axis)
{
    const float half = degrees * kDegreesToRadians * 0.5f;
    const float s = std::sin(half);
    return Quaternion(std::cos(half), axis.x * s, axis.y * s, axis.z * s);
}

Vector3 midpoint(const Vector3& a, const Vector3& b) { return (a + b) * 0.5f; }
}

float round(float x) { return x > 0.0f ? std::trunc(x + 0.5f) : std::trunc(x - 0.5f); }

Rect scaledDestination(const Rect& destination, const Vector2& scale)
{
    const float left = round(destination.left);
    const float top = round(destination.top);
    return Rect(left, top, round(left + destination.getWidth() * scale.x),
                round(top + destination.getHeight() * scale.y));
}

bool clip(const Rect& area, const Rect& uv, const Rect& clipRect, Rect& clipped, Rect& clippedUV)
{
    clipped = Rect::intersect(area, clipRect);
    if (clipped.getHeight() == 0.0f || clipped.getWidth() == 0.0f)
        return false;
    const float uPerPixel = uv.getWidth() / area.getWidth();
    const float vPerPixel = uv.getHeight() / area.getHeight();
    clippedUV = Rect(uv.left + (clipped.left - area.left) * uPerPixel, uv.top + (clipped.top - area.top) * vPerPixel,
                     uv.left + (clipped.right - area.left) * uPerPixel,
                     uv.top + (clipped.bottom - area.top) * vPerPixel);
    return true;
}

void rotate(const Rect& rect, const Vector3& pivot, const Vector3& rotation, QuadCorners& corners)
{
    corners[QC_TOP_LEFT] = Vector3(rect.left, rect.top, 0.0f);
    corners[QC_BOTTOM_RIGHT] = Vector3(rect.right, rect.bottom, 0.0f);
    corners[QC_BOTTOM_LEFT] = Vector3(rect.left, rect.bottom, 0.0f);
    corners[QC_TOP_RIGHT] = Vector3(rect.right, rect.top, 0.0f);
    if (rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f)
        return;
    const Quaternion turn = halfTurn(rotation.x, Vector3::UNIT_X) * halfTurn(rotation.y, Vector3::UNIT_Y) *
                            halfTurn(rotation.z, Vector3::UNIT_Z);
    for (Vector3& corner : corners)
        corner = turn.rotate(corner - pivot) + pivot;
}

std::size_t mirroredQuads(const QuadCorners& corners, const Rect& uv, std::int32_t mirrorType,
                          std::array<TexturedQuad, 2>& quads)
{
    const Vector3& tl = corners[QC_TOP_LEFT];
    const Vector3& br = corners[QC_BOTTOM_RIGHT];
    const Vector3& bl = corners[QC_BOTTOM_LEFT];
    const Vector3& tr = corners[QC_TOP_RIGHT];
    if (mirrorType == MWT_HORIZONTAL)
    {
        const Vector3 left = midpoint(tl, bl);
        const Vector3 right = midpoint(tr, br);
        quads[0] = {{tl, right, left, tr}, uv};
        quads[1] = {{left, br, bl, right}, Rect(uv.left, uv.bottom, uv.right, uv.top)};
        return 2;
    }
    if (mirrorType == MWT_VERTICAL)
    {
        const Vector3 top = midpoint(tl, tr);
        const Vector3 bottom = midpoint(bl, br);
        quads[0] = {{tl, bottom, bl, top}, uv};
        quads[1] = {{top, br, bottom, tr}, Rect(uv.right, uv.top, uv.left, uv.bottom)};
        return 2;
    }
    quads[0] = {corners, uv};
    return 1;
}
}
