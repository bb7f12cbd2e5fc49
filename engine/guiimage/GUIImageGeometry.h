#pragma once

#include "engine/guiimage/ImageBuffer.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

namespace ZEPH
{
// The arithmetic that turns GUI images into quads: pixel rounding, scaling, clipping with
// texture coordinates, rotation about a pivot and the mirrored halves of a quad.
namespace GUIImageGeometry
{
// Inline: every glyph of every text runs these several times.

// Half away from zero: the integer part of x + 0.5 above 0, else of x - 0.5.
inline float round(float x) { return x > 0.0f ? std::trunc(x + 0.5f) : std::trunc(x - 0.5f); }
// round of each lane, bit for bit, SSE2 having no rounding instruction: two lanes cost what one
// did. Truncated through integers with the sign put back (a zero keeps it); from 2^23 on, and for
// not-a-number, a float is whole already and is kept.
inline __m128 roundLanes(__m128 x)
{
    // Above zero and below 2^23 in every lane, as pixels mostly are: x + 0.5 truncated, which
    // integers do exactly there.
    const __m128 whole = _mm_set1_ps(8388608.0f);
    if (_mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(x, _mm_setzero_ps()), _mm_cmplt_ps(x, whole))) == 0xF) [[likely]]
        return _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(x, _mm_set1_ps(0.5f))));
    const __m128 sign = _mm_set1_ps(-0.0f);
    // +0.5 above zero, -0.5 for the rest, zero and not-a-number included.
    const __m128 half = _mm_or_ps(_mm_set1_ps(0.5f), _mm_andnot_ps(_mm_cmpgt_ps(x, _mm_setzero_ps()), sign));
    const __m128 shifted = _mm_add_ps(x, half);
    const __m128 truncated = _mm_or_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(shifted)), _mm_and_ps(shifted, sign));
    const __m128 kept = _mm_cmpnlt_ps(_mm_andnot_ps(sign, shifted), whole);
    return _mm_or_ps(_mm_and_ps(kept, shifted), _mm_andnot_ps(kept, truncated));
}
// Left and top rounded, then the scaled width and height added and rounded.
inline Rect scaledDestination(const Rect& destination, const Vector2& scale)
{
    const float left = round(destination.left);
    const float top = round(destination.top);
    return Rect(left, top, round(left + destination.getWidth() * scale.x),
                round(top + destination.getHeight() * scale.y));
}
// As clip, given uv's width over area's and its height over area's. Always inlined: called, its
// results went through memory and were read back before they had landed, on every glyph.
[[gnu::always_inline]] inline bool clipWithRatios(const Rect& area, const Rect& uv, float uPerPixel,
                                                  float vPerPixel, const Rect& clipRect, Rect& clipped,
                                                  Rect& clippedUV)
{
    clipped = Rect::intersect(area, clipRect);
    if (clipped.getHeight() == 0.0f || clipped.getWidth() == 0.0f)
        return false;
    clippedUV = Rect(uv.left + (clipped.left - area.left) * uPerPixel, uv.top + (clipped.top - area.top) * vPerPixel,
                     uv.left + (clipped.right - area.left) * uPerPixel,
                     uv.top + (clipped.bottom - area.top) * vPerPixel);
    return true;
}
// The part of area inside clip, its texture coordinates interpolated from uv over area; false
// when nothing of it is left.
inline bool clip(const Rect& area, const Rect& uv, const Rect& clipRect, Rect& clipped, Rect& clippedUV)
{
    return clipWithRatios(area, uv, uv.getWidth() / area.getWidth(), uv.getHeight() / area.getHeight(), clipRect,
                          clipped, clippedUV);
}
// The corners of rect in the quad corner order, at z 0.
inline QuadCorners cornersOf(const Rect& rect)
{
    return {Vector3(rect.left, rect.top, 0.0f), Vector3(rect.right, rect.bottom, 0.0f),
            Vector3(rect.left, rect.bottom, 0.0f), Vector3(rect.right, rect.top, 0.0f)};
}
// Builds an unturned glyph's buffer straight into its list's storage (a converted prvalue is
// not copied). One built beside it and copied in was read back before its piecewise stores had
// landed, a stall on every glyph; the rectangles are held as values for the same reason.
struct UnturnedGlyph
{
    Rect area;
    Rect uv;
    const ColourRect& colours;
    std::int32_t codePoint;
    GUIImageset* imageset;

    operator FontBuffer() const { return FontBuffer{cornersOf(area), uv, colours, codePoint, imageset}; }
};
// The same for an unturned image quad.
struct UnturnedQuad
{
    Rect area;
    Rect uv;
    const ColourRect& colours;
    GUIImageset* imageset;
    const ColourRect& brightness;
    std::int32_t mirrorType;

    operator ImageBuffer() const { return ImageBuffer{cornersOf(area), uv, colours, imageset, brightness, mirrorType}; }
};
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
