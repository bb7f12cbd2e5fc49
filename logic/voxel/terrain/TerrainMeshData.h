#pragma once

#include "engine/math/Vector3.h"
#include "engine/math/Vector3i.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace QUADRON
{
// One surface of a terrain block, relative to the block key. It is stored in a file when its
// normals are not empty and counts as a mesh (for loading and collision) when its positions are
// not empty.
struct TerrainSubMesh
{
    std::vector<ZEPH::Vector3> positions;
    std::vector<ZEPH::Vector3> normals;
    // Three a triangle, into positions.
    std::vector<std::int32_t> indices;

    bool operator==(const TerrainSubMesh&) const = default;
};

// Sub-mesh 0 is the block's collision surface; 1 to 3 are further surfaces that only the drawn
// meshes carry.
using TerrainBlockMeshes = std::array<TerrainSubMesh, 4>;

// What a terrain keeps of its block meshes between sessions ("collision.xcs"). A block key is the
// voxel position of a block mesh's origin (its corner minus the mesher's padding of 2).
struct TerrainMeshData
{
    bool dirty = false;
    // The version byte of the last file read; 0 until one is read.
    std::uint8_t version = 0;
    std::map<ZEPH::Vector3i, TerrainBlockMeshes> blocks;
    // The merged and simplified collision mesh, in world coordinates.
    std::vector<ZEPH::Vector3> collisionVertices;
    std::vector<std::int32_t> collisionIndices;

    bool operator==(const TerrainMeshData&) const = default;
};
}
