/*
 * Builds a block's collision shape from the mesher's surfaces while editing; a null result leaves
 * TerrainMeshManager to make the shape itself.
 */
#include "logic/voxel/terrain/TerrainShapeFinisher.h"

#include "logic/voxel/VoxelEditingMode.h"
#include "logic/voxel/terrain/TerrainCollisionSurface.h"

#include <sched.h>

namespace QUADRON
{
std::shared_ptr<const VoxelMeshProduct> TerrainShapeFinisher::finish(const std::vector<VoxelMeshSurface>& surfaces) const
{
    if (surfaces.empty() || !isVoxelEditingMode())
        return nullptr;
    const TerrainSubMesh collision = terrainCollisionSurface(surfaces);
    if (!TerrainBlockShape::hasValidIndices(collision))
        return nullptr;
    auto made = std::make_shared<PremadeBlockShape>();
    // The editor's shapes keep the mesher's winding.
    made->shape = TerrainBlockShape::create(collision, false);
    return made;
}

bool TerrainShapeFinisher::pays()
{
    cpu_set_t usable;
    CPU_ZERO(&usable);
    // The 0 names the calling thread; a failed query gives false, the same answer as for a single
    // CPU.
    return sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) > 1;
}
}
