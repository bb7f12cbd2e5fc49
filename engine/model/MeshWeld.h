#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ZEPH
{
// One source vertex as the weld sees it (68 bytes, every byte not listed zero):
//   0..11 position 3 x f32 | 12..23 normal 3 x f32 (zero without one) | 24..27 colour bytes
//   28..35 texcoord 0 2 x f32 | 36..39 zero | 40..47 texcoord 1 2 x f32 | 48..51 zero
//   52..55 blend indices | 56..67 blend weights 3 x f32
struct MeshWeldVertex
{
    std::uint8_t bytes[68];
};
static_assert(sizeof(MeshWeldVertex) == 68, "the weld vertex is 68 bytes");

// Mode 1 keys a vertex by position and both texture coordinates; mode 2 adds the normal.
enum class MeshWeldMode
{
    PositionAndUV = 1,
    PositionNormalAndUV = 2,
};

// The key bytes of a vertex in a mode (36 or 48 bytes), in the order they are compared.
std::uint32_t meshWeldKey(const MeshWeldVertex& vertex, MeshWeldMode mode, std::uint8_t (&key)[48]);

// The work of welding one sub-mesh: its triangles and vertices, then what the weld made of
// them. Identical keys merge into the first vertex with that key; a triangle whose index triple
// (in its order) was seen before is dropped; degenerate triangles stay.
struct MeshWeldWork
{
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<MeshWeldVertex> vertices;
    // Old index -> new index, one a source vertex.
    std::vector<std::uint32_t> remap;

    void weld(MeshWeldMode mode);
};
}
