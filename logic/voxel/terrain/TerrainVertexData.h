#pragma once

#include "engine/math/Vector3.h"
#include "logic/voxel/terrain/TerrainVertexDataInfo.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
class VoxelMeshBlock;
struct VoxelMeshSurface;

// The de-indexed render vertices of one mesher surface of the block: three records a
// triangle. A surface whose indices or normals do not match its positions (a damaged vertex
// file) gives an error and no records.
std::vector<TerrainVertexDataInfo> build_render_vertices(const VoxelMeshBlock& block, const VoxelMeshSurface& surface);

// The material voted by the eight voxels around p (padded-area voxel coordinates) of the
// block's kept type channel, weighted by nearness; 0 when none is kept and non-empty.
std::uint8_t pick_material(const VoxelMeshBlock& block, const ZEPH::Vector3& p);
// Grass (1) and its slope form (2), and material 16 and its slope form (10), by the normal's y.
std::uint8_t slope_material(const ZEPH::Vector3& normal, std::uint8_t material);
// The projection table's entry for the vector's component signs.
std::uint8_t direction_index(const ZEPH::Vector3& v);
// A hash byte of a world position, the same for -0.0 and +0.0.
std::uint8_t vertex_noise(const ZEPH::Vector3& worldPosition);
}
