#pragma once

#include <cstdint>

namespace ZEPH
{
class GPUBuffer;

// The render support's one 16-bit index buffer for quad lists: quad q is drawn from vertices
// 4q .. 4q + 3 as the triangles (0, 1, 2) and (0, 2, 3) of its corners. Everything that draws
// four vertices a quad reuses it instead of writing indices of its own. Main thread only.
class QuadIndexBuffer
{
public:
    // As many quads as 16-bit indices can address.
    static constexpr std::uint32_t MaxQuads = 16384;
    static constexpr std::uint32_t IndicesPerQuad = 6;

    // Made by the current renderer on first use; null without a renderer.
    static GPUBuffer* get();
    // Before the renderer goes: the next get makes a new one.
    static void release();
};
}
