#pragma once

#include "engine/tesspass/BlockVertexLayout.h"

#include <cstdint>

namespace ZEPH
{
// The 32-byte tess vertex of block faces, written by the block tessellator and read by the tess
// passes and the split upload:
//   bytes  0-7   position, four u16
//   bytes  8-11  texture coordinate, two u16
//   bytes 12-19  second colour, four u16 (the fourth is the alpha on 0..255)
//   bytes 20-23  colour, four u8
//   GL ES 3 and later: bytes 24-27 texture index (two u16), bytes 28-31 normal x, y, z and the
//   far-cull mark (u8 each; mark 1 = left out of the reduced buffer)
//   GL ES 2: no texture index; the normal and mark at bytes 24-27, bytes 28-31 padding
// The offsets are those of the one layout choice the block writers follow, fixed once at
// renderer start before any vertex is written.
struct TessVertexLayout
{
    static constexpr std::uint32_t VertexStride = 32;
    static constexpr std::uint32_t TextureIndexOffset = 24;

    // Byte offset of normal component 0..2, or of the far-cull mark for 3.
    static std::uint32_t normalOffset(std::uint32_t component)
    {
        return BlockVertexLayoutChoice::normalOffset(BlockVertexLayoutChoice::get()) + component;
    }
    static std::uint32_t farCullMarkOffset() { return normalOffset(3); }
    // Only GL ES 3 and later declare the texture index.
    static bool hasTextureIndex(std::int32_t glesMajorVersion) { return glesMajorVersion >= 3; }
};

// Exactly GL ES 2 packs the normal where the texture index would be.
inline void initTessVertexOffsets(std::int32_t glesMajorVersion)
{
    BlockVertexLayoutChoice::fix(glesMajorVersion);
}
}
