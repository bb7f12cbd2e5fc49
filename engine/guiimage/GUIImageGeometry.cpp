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

void rotate(const Rect& rect, const Vector3& pivot, const Vector3& rotation, QuadCorners& corners)
{
    corners = cornersOf(rect);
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
