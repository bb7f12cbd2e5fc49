#pragma once

#include "logic/voxel/server/VoxelMeshFinisher.h"
#include "logic/voxel/terrain/TerrainBlockShape.h"

namespace QUADRON
{
// The editor's collision shape of a block's collision surface, as the terrain mesh manager would
// make it for the block's collider.
struct PremadeBlockShape : VoxelMeshProduct
{
    TerrainBlockShape shape;
};

// Makes each re-meshed block's collision shape on the meshing worker while editing: the editor
// gives every such block its collider at once, and the collision surface and the shape's own copy
// of it are made here instead of on the main thread (the shape's tree waits for its first query).
// Outside editing, or for a surface with an index past its positions, it makes none and the
// manager works as without it.
class TerrainShapeFinisher : public VoxelMeshFinisher
{
public:
    std::shared_ptr<const VoxelMeshProduct> finish(const std::vector<VoxelMeshSurface>& surfaces) const override;

    // Whether the calling thread may run on more than one CPU. On one, a shape made on a worker
    // waits for the main thread's turns and an edit's mesh comes later than if the main thread
    // made it while applying.
    static bool pays();
};
}
