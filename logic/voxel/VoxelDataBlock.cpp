/*
 * Hands out blocks only through a factory that checks the buffer, since the private constructor
 * takes whatever it is given.
 */
#include "logic/voxel/VoxelDataBlock.h"

#include "engine/debug/SwitchableProfiler.h"
#include "logic/voxel/VoxelDataMap.h"

namespace QUADRON
{
VoxelDataBlock::VoxelDataBlock(const ZEPH::Vector3i& position, ZEPH::Ref<VoxelBuffer> voxels)
    : m_voxels(std::move(voxels))
    , m_position(position)
{
}

VoxelDataBlock::~VoxelDataBlock() = default;

std::unique_ptr<VoxelDataBlock> VoxelDataBlock::create(const ZEPH::Vector3i& position, ZEPH::Ref<VoxelBuffer> voxels,
                                                       std::int32_t blockSize)
{
    ZEPH_PROFILE_SCOPE(ZEPH::SwitchableProfiler::Function, "QUADRON::VoxelDataBlock::create");
    // With a block size of 16, a 16×16×16 buffer passes and an 18×18×18 one gives null.
    if (!voxels || voxels->get_size() != ZEPH::Vector3i(blockSize))
        return nullptr;
    return std::unique_ptr<VoxelDataBlock>(new VoxelDataBlock(position, std::move(voxels)));
}
}
