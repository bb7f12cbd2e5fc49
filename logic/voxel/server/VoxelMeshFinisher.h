#pragma once

#include "logic/voxel/meshers/VoxelMesher.h"

#include <memory>
#include <vector>

namespace QUADRON
{
// What a volume makes of a block's mesh, of the volume's own kind.
class VoxelMeshProduct
{
public:
    virtual ~VoxelMeshProduct() = default;
};

// Work a volume does with each block mesh on the worker that built it, so that the main thread
// only takes the product with the mesh result. Runs on several workers at once: it keeps no
// state of its own.
class VoxelMeshFinisher
{
public:
    virtual ~VoxelMeshFinisher() = default;

    // Null when there is nothing to make.
    virtual std::shared_ptr<const VoxelMeshProduct> finish(const std::vector<VoxelMeshSurface>& surfaces) const = 0;
};
}
