#pragma once

#include "engine/render/BlendState.h"

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
class GPUBuffer;
class Renderable;
class Renderer;
class ShaderProgram;
class Texture;
}

namespace QUADRON
{
// Steps and values both static batch renderers share.

// The vertex semantics of the batch vertices.
constexpr std::uint16_t BatchPosition = 0;
constexpr std::uint16_t BatchNormal = 1;
constexpr std::uint16_t BatchColour = 2;
constexpr std::uint16_t BatchTexCoord = 4;
constexpr std::uint16_t BatchTexCoord1 = 5;
// 16-bit indices.
constexpr std::uint32_t BatchIndexSize = 2;
// How the render queues tell a batch renderable.
constexpr std::int32_t BatchRenderKind = 3;

// A static buffer over the batch's own array, not copied: the device copies it while it makes
// the buffer.
ZEPH::GPUBuffer* createStaticBatchBuffer(ZEPH::Renderer& renderer, std::uint32_t type, const void* data,
                                         std::size_t bytes);
// Source alpha over its inverse in colour, the alpha factors as given, both added, every channel
// written; blending on or off.
ZEPH::BlendState::BlendDesc batchBlendDesc(bool enable, ZEPH::BlendState::BlendFactor srcAlpha,
                                           ZEPH::BlendState::BlendFactor dstAlpha);
// Draws the renderable's input alone, with the program bound; nothing without an input.
void drawBatchInput(ZEPH::Renderer& renderer, const ZEPH::Renderable* renderable);
// The scene manager's shadow map depth texture, or null without a scene or a shadow map.
ZEPH::Texture* batchShadowDepthTexture();
// The program manager's program of the name, or null.
ZEPH::ShaderProgram* batchProgramNamed(const char* name);
// "glesVersion" 3 or more with "enableNewLighting" on.
bool batchES3NewLighting();
}
