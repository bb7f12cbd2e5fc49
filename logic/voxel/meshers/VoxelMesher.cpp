/*
 * Range-checks and stores the two paddings a derived mesher sets, each independently of the other.
 */
#include "logic/voxel/meshers/VoxelMesher.h"

#include <stdexcept>

namespace QUADRON
{
void VoxelMesher::set_minimum_padding(std::int32_t padding)
{
    // Tested before the assignment, so a throw leaves the old value; zero passes.
    if (padding < 0)
        throw std::invalid_argument("VoxelMesher: the minimum padding cannot be negative");
    m_nMinimumPadding = padding;
}

void VoxelMesher::set_maximum_padding(std::int32_t padding)
{
    if (padding < 0)
        throw std::invalid_argument("VoxelMesher: the maximum padding cannot be negative");
    m_nMaximumPadding = padding;
}
}
