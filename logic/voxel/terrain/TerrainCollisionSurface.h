#pragma once

#include "logic/voxel/meshers/VoxelMesher.h"
#include "logic/voxel/terrain/TerrainMeshData.h"

#include <vector>

namespace QUADRON
{
// What a meshed terrain block collides with, kept as its sub-mesh 0: every triangle of its
// terrain surface and the triangles of its water surface that bound a solid voxel, so the ground
// under water holds wherever the mesher files it, beside a shore as in mid-sea, and the water's
// top holds nothing up. The positions and normals are those of every surface in turn, the
// water's unused ones too: a block whose only triangles are the water's top still has a mesh to
// load and draw. A block with a terrain surface alone gets that surface unchanged.
TerrainSubMesh terrainCollisionSurface(const std::vector<VoxelMeshSurface>& surfaces);
}
