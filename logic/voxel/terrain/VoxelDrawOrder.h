#pragma once

#include "engine/math/Vector3.h"

#include <vector>

namespace QUADRON
{
class VoxelMeshBlock;

// Orders the blocks nearest first by the squared distance from the eye to each draw centre;
// blocks at the same distance keep their order and null entries go last. The scratch list keeps
// its capacity between frames.
struct VoxelDrawOrder
{
    void sort(std::vector<VoxelMeshBlock*>& blocks, const ZEPH::Vector3& eye);

    struct Keyed
    {
        float distance;
        VoxelMeshBlock* block;
    };
    std::vector<Keyed> scratch;
};
}
