/*
 * Merges a block's mesh surfaces into one sub-mesh in two passes: the first counts positions,
 * normals and the indices of colliding triangles, the second appends them to lists reserved at
 * those sizes. Both passes ask collides() about the same triangles, so the counts match what is
 * appended.
 */
#include "logic/voxel/terrain/TerrainCollisionSurface.h"

namespace QUADRON
{
namespace
{
// Whether triangle t of the surface collides. A water triangle without its mark is taken for
// the water's top.
bool collides(const VoxelMeshSurface& surface, std::size_t t)
{
    if (surface.kind != VoxelMeshSurface::KIND_WATER)
        return true;
    return t < surface.boundsSolid.size() && surface.boundsSolid[t] != 0;
}
}

TerrainSubMesh terrainCollisionSurface(const std::vector<VoxelMeshSurface>& surfaces)
{
    // Sized first: grown surface by surface, the lists were copied on every growth.
    std::size_t positions = 0;
    std::size_t normals = 0;
    std::size_t indices = 0;
    for (const VoxelMeshSurface& surface : surfaces)
    {
        positions += surface.positions.size();
        normals += surface.normals.size();
        const std::size_t triangles = surface.indices.size() / 3;
        for (std::size_t t = 0; t < triangles; ++t)
            indices += collides(surface, t) ? 3 : 0;
    }
    TerrainSubMesh collision;
    collision.positions.reserve(positions);
    collision.normals.reserve(normals);
    collision.indices.reserve(indices);
    for (const VoxelMeshSurface& surface : surfaces)
    {
        // Taken before this surface's positions are appended: after a first surface of 4
        // positions, base is 4 and the second surface's index 2 becomes 6.
        const auto base = static_cast<std::int32_t>(collision.positions.size());
        collision.positions.insert(collision.positions.end(), surface.positions.begin(), surface.positions.end());
        collision.normals.insert(collision.normals.end(), surface.normals.begin(), surface.normals.end());
        const std::size_t triangles = surface.indices.size() / 3;
        for (std::size_t t = 0; t < triangles; ++t)
        {
            // Skipping leaves out the indices alone; the triangle's positions stay, so the other
            // indices still point at the right ones.
            if (!collides(surface, t))
                continue;
            for (std::size_t c = 0; c < 3; ++c)
                collision.indices.push_back(base + surface.indices[3 * t + c]);
        }
    }
    return collision;
}
}
