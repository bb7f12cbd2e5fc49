#pragma once

#include <cstdint>

namespace ZEPH
{
class Renderer;
class Texture;

// The sampleable texture of a depth-stencil view: the depth formats are tried in the engine's
// order (D24, D32F, D24S8, D16 OES, D16) and the first one the device creates is kept, with a
// reference taken; null after five refusals. The view's back end calls it from its
// createTexture (the render layer cannot see textures).
Texture* createDepthStencilTexture(Renderer& renderer, std::uint32_t width, std::uint32_t height,
                                   std::int32_t contextMajorVersion);
}
