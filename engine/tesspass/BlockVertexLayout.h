#pragma once

#include <atomic>
#include <cstdint>

namespace ZEPH
{
// Where the 32-byte block vertex keeps its normal, LOD-cull flag and texture layer. Fixed once
// when the renderer starts, from the OpenGL ES major version: ES 2 draws blocks from texture
// atlases (no layer, normal at 24), anything else from texture arrays (layer at 24, normal at
// 28). The block writers and the block renderables' vertex declaration both read this choice.
enum class BlockVertexLayout : std::uint8_t
{
    Atlas,
    TextureArray,
};

class BlockVertexLayoutChoice
{
public:
    static constexpr BlockVertexLayout forGlesVersion(std::int32_t major)
    {
        return major == 2 ? BlockVertexLayout::Atlas : BlockVertexLayout::TextureArray;
    }
    static constexpr std::uint32_t normalOffset(BlockVertexLayout layout)
    {
        return layout == BlockVertexLayout::Atlas ? 24u : 28u;
    }
    // The LOD-cull flag follows the three normal bytes.
    static constexpr std::uint32_t lodCullFlagOffset(BlockVertexLayout layout) { return normalOffset(layout) + 3u; }

    static void fix(std::int32_t glesMajor) { s_layout.store(forGlesVersion(glesMajor), std::memory_order_relaxed); }
    static BlockVertexLayout get() { return s_layout.load(std::memory_order_relaxed); }

private:
    // The root's own default is OpenGL ES 3.
    static inline std::atomic<BlockVertexLayout> s_layout{BlockVertexLayout::TextureArray};
};
}
