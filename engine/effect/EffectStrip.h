#pragma once

#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace ZEPH
{
class EffectLayer;

// What the strip-drawing layer kinds (trail, lightning, rope) share:
// camera-facing pairs of vertices along a line, their colours, texture
// coordinates and indices.

// The 16-bit index range of a renderable: a strip whose counts, formed in 64
// bits, exceed it is not built at all.
constexpr std::uint64_t kMaxStripCount = 0xFFFF;
inline bool stripFits(std::uint64_t vertexCount, std::uint64_t indexCount)
{
    return vertexCount <= kMaxStripCount && indexCount <= kMaxStripCount;
}

// normalise(v x X) for a nearly vertical v, else normalise(v x Y).
Vector3 stripPerpendicular(const Vector3& v);

// The colour with all four channels scaled by the factor, packed red lowest.
inline std::uint32_t stripColour(const Color& colour, float factor)
{
    return Color(colour.r * factor, colour.g * factor, colour.b * factor, colour.a * factor).getAsABGR();
}

// Vertex 0 at centre - side, vertex 1 at centre + side, both of the colour.
inline void writeStripPair(EffectVertexFmt* pair, const Vector3& centre, const Vector3& side, std::uint32_t colour)
{
    const Vector3 low = centre - side;
    const Vector3 high = centre + side;
    pair[0].x = low.x;
    pair[0].y = low.y;
    pair[0].z = low.z;
    pair[0].colour = colour;
    pair[1].x = high.x;
    pair[1].y = high.y;
    pair[1].z = high.z;
    pair[1].colour = colour;
}

// Along the strip at t in [0, 1] with the rectangle's V (or U when swapped) shifted by offset.
inline void writeStripTexture(EffectVertexFmt* pair, const EffectMaterial::UVRect& rect, bool swap, float t,
                              float offset)
{
    if (!swap)
    {
        const float v = (rect.topV + offset) + (rect.bottomV - rect.topV) * t;
        pair[0].u = rect.leftU;
        pair[0].v = v;
        pair[1].u = rect.rightU;
        pair[1].v = v;
    }
    else
    {
        const float u = rect.leftU + (rect.rightU - rect.leftU) * t;
        pair[0].u = u;
        pair[0].v = rect.bottomV + offset;
        pair[1].u = u;
        pair[1].v = rect.topV + offset;
    }
}

// For each quad j of the strip, first + 2j as b: b + 2, b, b + 1, b + 3, b + 2,
// b + 1.
void writeStripIndices(std::uint16_t* indices, std::uint16_t first, std::uint32_t quadCount);

// The camera position of the layer's effect, or zero without a camera.
Vector3 stripCameraPosition(const EffectLayer& layer);
}
