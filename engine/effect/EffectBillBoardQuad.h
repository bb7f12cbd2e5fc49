#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace ZEPH
{
class Box;
class EffectLayer;
class EffectRenderable;
struct EffectVertexFmt;

// What the quad-drawing layer kinds share: the renderable of the frame, the view direction,
// the texture corners and the bounding-box rule.

// A turn of the given degrees about a unit axis, with the effect data's degree constant.
Quaternion quadTurn(const Vector3& axis, float degrees);

// Active, visible and in an effect placed on a node.
bool isQuadDrawable(const EffectLayer& layer);

// One quad reserved in this frame's renderable; vertices null when the layer draws nothing.
struct LockedQuad
{
    EffectRenderable* renderable = nullptr;
    EffectVertexFmt* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    std::uint16_t first = 0;
};

// For a drawable layer: the renderable as requestQuadRenderable gives it, with 4 vertices and
// 6 indices locked; a renderable without room logs "<kind name>: Failed to getLockPtr".
LockedQuad lockQuad(const EffectLayer& layer, bool small, const char* kindName);

// The renderable for the vertices and indices (one quad unless told) keyed by the layer's
// material and render group, with the effect's special flag and the material's alpha and colour
// set; null without a material, an effect or a free renderable.
EffectRenderable* requestQuadRenderable(const EffectLayer& layer, bool small, std::uint32_t vertexCount = 4,
                                        std::uint32_t indexCount = 6);

// The vertices and indices locked in the renderable requestQuadRenderable gives, whatever the
// layer's state; a renderable without room logs "<kind name>: Failed to getLockPtr".
LockedQuad lockLayerVertices(const EffectLayer& layer, bool small, std::uint32_t vertexCount,
                             std::uint32_t indexCount, const char* kindName);

// From the effect's local camera toward the position: the camera's own forward axis when it is
// orthographic, else the difference, normalised unless it is too short to normalise.
Vector3 quadViewDirection(const EffectLayer& layer, const Vector3& position);

// The material's current rectangle on the corners bottom left, top left, bottom right, top
// right, turned a quarter with the uv-swap switch.
void writeQuadTextureCorners(const EffectLayer& layer, EffectVertexFmt* vertices);

// While the layer plays: a cube of half max(w s, h s) around the particle into the box.
void mergeQuadBoundingBox(const EffectLayer& layer, float width, float height, Box& box);
}
