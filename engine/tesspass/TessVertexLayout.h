#pragma once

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
// The normal's offsets are fixed once at renderer start, before any vertex is written.
struct TessVertexLayout
{
    static constexpr std::uint32_t VertexStride = 32;
    static constexpr std::uint32_t TextureIndexOffset = 24;

    // Byte offsets of normal x, y, z and the far-cull mark within a vertex.
    static inline std::uint32_t normalOffsets[4] = {28, 29, 30, 31};

    static std::uint32_t farCullMarkOffset() { return normalOffsets[3]; }
    // Only GL ES 3 and later declare the texture index.
    static bool hasTextureIndex(std::int32_t glesMajorVersion) { return glesMajorVersion >= 3; }
};

// Exactly GL ES 2 packs the normal where the texture index would be.
inline void initTessVertexOffsets(std::int32_t glesMajorVersion)
{
    const std::uint32_t first = glesMajorVersion == 2 ? 24 : 28;
    for (std::uint32_t i = 0; i < 4; ++i)
        TessVertexLayout::normalOffsets[i] = first + i;
}
}
