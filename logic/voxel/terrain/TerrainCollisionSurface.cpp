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
    TerrainSubMesh collision;
    for (const VoxelMeshSurface& surface : surfaces)
    {
        const auto base = static_cast<std::int32_t>(collision.positions.size());
        collision.positions.insert(collision.positions.end(), surface.positions.begin(), surface.positions.end());
        collision.normals.insert(collision.normals.end(), surface.normals.begin(), surface.normals.end());
        const std::size_t triangles = surface.indices.size() / 3;
        for (std::size_t t = 0; t < triangles; ++t)
        {
            if (!collides(surface, t))
                continue;
            for (std::size_t c = 0; c < 3; ++c)
                collision.indices.push_back(base + surface.indices[3 * t + c]);
        }
    }
    return collision;
}
}
