#pragma once

#include "engine/math/Math.h"
#include "engine/tesspass/BlockVertexLayout.h"

#include <bit>
#include <cmath>
#include <cstdint>

// The block vertex, 32 bytes, little-endian, uploaded to the GPU as it is:
//
//   offset  type    field
//   0       uint16  x: position minus the section origin in 1/2048 block, trunc(d * 2048 + 0.5),
//                   clamped to 0..36864 (0 to 18 blocks)
//   2       uint16  y, likewise
//   4       uint16  z, likewise
//   6       uint8   colour scale: clamp(trunc(colorScale * 10), 0, 127) * 2; bit 0 is set on
//                   cube faces of a block that reflects the sky box
//   7       uint8   emission: clamp(trunc(emissionScale * 10), 0, 127) * 2, raised by the
//                   lighting pass (5 on maps with light data)
//   8       uint16  u: trunc(u * 2048 + 0.5), clamped to 0..2048
//   10      uint16  v, likewise
//   12      uint16  red: trunc(c * 255 + 0.5), clamped to 0..65535 (above 1 is kept)
//   14      uint16  green, likewise
//   16      uint16  blue, likewise
//   18      uint16  alpha, likewise
//   20      uint8   block light red: trunc(c * 255 + 0.5), clamped to 0..255
//   21      uint8   block light green, likewise
//   22      uint8   block light blue, likewise
//   23      uint8   zero
//   atlas layout (OpenGL ES 2):
//   24      uint8   normal x, y, z at 24, 25, 26: clamp(trunc(n * 127 + 127.5), 0, 255)
//   27      uint8   LOD-cull flag
//   28      uint8   zero (28-31)
//   texture-array layout (otherwise):
//   24      uint16  texture-array layer
//   26      uint16  zero
//   28      uint8   normal x, y, z at 28, 29, 30
//   31      uint8   LOD-cull flag
//
// The section origin is floor(block / 16) * 16 on each axis of the block being written. The
// mask vertex is the first six bytes alone: x, y, z as above.
namespace QUADRON
{
static_assert(std::endian::native == std::endian::little, "block vertices are written in host order");

struct BlockVertex
{
    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t z;
    std::uint8_t colourScale;
    std::uint8_t emission;
    std::uint16_t u;
    std::uint16_t v;
    std::uint16_t red;
    std::uint16_t green;
    std::uint16_t blue;
    std::uint16_t alpha;
    std::uint8_t blockLightR;
    std::uint8_t blockLightG;
    std::uint8_t blockLightB;
    std::uint8_t zero;
    // Layer, normal and LOD-cull flag, placed by the vertex layout.
    std::uint8_t tail[8];

    std::uint8_t* normal(ZEPH::BlockVertexLayout layout)
    {
        return reinterpret_cast<std::uint8_t*>(this) + ZEPH::BlockVertexLayoutChoice::normalOffset(layout);
    }
    const std::uint8_t* normal(ZEPH::BlockVertexLayout layout) const
    {
        return reinterpret_cast<const std::uint8_t*>(this) + ZEPH::BlockVertexLayoutChoice::normalOffset(layout);
    }
    void setLodCullFlag(ZEPH::BlockVertexLayout layout, std::uint8_t flag)
    {
        reinterpret_cast<std::uint8_t*>(this)[ZEPH::BlockVertexLayoutChoice::lodCullFlagOffset(layout)] = flag;
    }
    // Texture-array layout only.
    void setTextureLayer(std::uint16_t layer)
    {
        tail[0] = static_cast<std::uint8_t>(layer);
        tail[1] = static_cast<std::uint8_t>(layer >> 8);
    }
};
static_assert(sizeof(BlockVertex) == 32);

struct BlockQuad
{
    BlockVertex vertices[4];
};
static_assert(sizeof(BlockQuad) == 128);

struct MaskVertex
{
    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t z;
};
static_assert(sizeof(MaskVertex) == 6);

struct MaskQuad
{
    MaskVertex vertices[4];
};
static_assert(sizeof(MaskQuad) == 24);

// Quads written by the block writers, counted in quads. The two companion counters follow the
// count whenever a block is added.
template <typename Quad>
struct QuadBuffer
{
    Quad* quads = nullptr;
    std::uint16_t capacity = 0;
    std::uint16_t count = 0;
    std::uint16_t companionCounts[2] = {0, 0};
};
using BlockQuadBuffer = QuadBuffer<BlockQuad>;
using MaskQuadBuffer = QuadBuffer<MaskQuad>;

// The field encodings; every value is truncated and clamped, never wrapped (NaN gives the
// low end).
namespace BlockVertexCodes
{
inline std::int32_t truncClamped(float value, std::int32_t lo, std::int32_t hi)
{
    if (!(value > float(lo)))
        return lo;
    if (value >= float(hi))
        return hi;
    return static_cast<std::int32_t>(value);
}
// Positions, block-relative offsets included, against the section that holds the block.
inline std::uint16_t position(float coordinate, float sectionOrigin)
{
    return static_cast<std::uint16_t>(truncClamped((coordinate - sectionOrigin) * 2048.0f + 0.5f, 0, 36864));
}
// Floored, shifted right by 4 and multiplied by 16. Inside the int range the floor is the
// truncation, one less for a negative fraction; the rest (and NaN) as FloorToInt answers.
inline float sectionOrigin(float blockCoordinate)
{
    std::int32_t floored = 0;
    if (blockCoordinate > -2147483648.0f && blockCoordinate < 2147483648.0f)
    {
        floored = static_cast<std::int32_t>(blockCoordinate);
        floored -= float(floored) > blockCoordinate ? 1 : 0;
    }
    else
    {
        floored = ZEPH::Math::FloorToInt(blockCoordinate);
    }
    return static_cast<float>((floored >> 4) * 16);
}
inline std::uint16_t textureCoord(float t)
{
    return static_cast<std::uint16_t>(truncClamped(t * 2048.0f + 0.5f, 0, 2048));
}
inline std::uint16_t colourWord(float value)
{
    return static_cast<std::uint16_t>(truncClamped(value * 255.0f + 0.5f, 0, 65535));
}
inline std::uint8_t blockLightByte(float value)
{
    return static_cast<std::uint8_t>(truncClamped(value * 255.0f + 0.5f, 0, 255));
}
// Colour scale and emission: doubled, bit 0 left free.
inline std::uint8_t scaleCode(float scale)
{
    return static_cast<std::uint8_t>(truncClamped(scale * 10.0f, 0, 127) * 2);
}
inline std::uint8_t normalByte(float n)
{
    return static_cast<std::uint8_t>(truncClamped(n * 127.0f + 127.5f, 0, 255));
}
}
}
