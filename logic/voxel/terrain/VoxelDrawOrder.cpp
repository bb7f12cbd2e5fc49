/*
 * Sorts a block list in place by pairing each pointer with its squared distance to the eye,
 * sorting the pairs in the scratch list and copying the pointers back.
 */
#include "logic/voxel/terrain/VoxelDrawOrder.h"

#include "logic/voxel/terrain/VoxelMeshBlock.h"

#include <algorithm>
#include <limits>

namespace QUADRON
{
void VoxelDrawOrder::sort(std::vector<VoxelMeshBlock*>& blocks, const ZEPH::Vector3& eye)
{
    // Each distance is computed once, not once per comparison.
    scratch.clear();
    scratch.reserve(blocks.size());
    for (VoxelMeshBlock* block : blocks)
    {
        float distance = std::numeric_limits<float>::infinity();
        if (block != nullptr)
        {
            const ZEPH::Vector3 d = block->render_center() - eye;
            distance = d.x * d.x + d.y * d.y + d.z * d.z;
        }
        scratch.push_back({distance, block});
    }
    std::stable_sort(scratch.begin(), scratch.end(), [](const Keyed& a, const Keyed& b) {
        // Null is tested before distance, so a null entry stays behind even a block at infinite
        // distance. Two nulls compare false both ways, which keeps the ordering valid for the
        // sort.
        if (a.block == nullptr || b.block == nullptr)
            return a.block != nullptr && b.block == nullptr;
        return a.distance < b.distance;
    });
    for (std::size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = scratch[i].block;
}
}
