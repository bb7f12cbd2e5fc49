#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// One vertex of a smooth-terrain triangle, 20 bytes, little-endian, no padding. The triangles
// are de-indexed: each of a triangle's three records carries the materials, projection
// directions and noise bytes of all three corners, so the shader can blend across it.
//
//   bytes   field          type        meaning
//   0-5     position x y z uint16 each mesh position (inside the padded voxel area) × 3276.75,
//                                      truncated, low 16 bits
//   6-7     corner         uint16      this vertex's corner in its triangle: 0, 1 or 2
//   8-10    normal x y z   uint8 each  (n + 1) × 127.5 truncated, n normalised
//   11      noise 0        uint8       noise byte of corner 0
//   12-14   materials      uint8 each  material of corners 0, 1, 2
//   15      noise 1        uint8       noise byte of corner 1
//   16-18   directions     uint8 each  projection direction (0..25) of corners 0, 1, 2
//   19      noise 2        uint8       noise byte of corner 2
namespace QUADRON
{
struct TerrainVertexDataInfo
{
    std::uint16_t position[3];
    std::uint16_t corner;
    std::uint8_t normal[3];
    std::uint8_t noise0;
    std::uint8_t materials[3];
    std::uint8_t noise1;
    std::uint8_t directions[3];
    std::uint8_t noise2;
};

// The records go to the GPU and into the vertex files as they lie in memory.
static_assert(std::endian::native == std::endian::little, "terrain vertices are stored little-endian");
static_assert(sizeof(TerrainVertexDataInfo) == 20);
static_assert(std::is_trivially_copyable_v<TerrainVertexDataInfo> && std::is_standard_layout_v<TerrainVertexDataInfo>);
static_assert(offsetof(TerrainVertexDataInfo, corner) == 6 && offsetof(TerrainVertexDataInfo, normal) == 8 &&
              offsetof(TerrainVertexDataInfo, noise0) == 11 && offsetof(TerrainVertexDataInfo, materials) == 12 &&
              offsetof(TerrainVertexDataInfo, noise1) == 15 && offsetof(TerrainVertexDataInfo, directions) == 16 &&
              offsetof(TerrainVertexDataInfo, noise2) == 19);
}
