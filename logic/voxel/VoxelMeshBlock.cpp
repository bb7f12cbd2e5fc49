/*
 * Places a meshed block in the world and keeps the voxel types it was built from. The types are
 * held either as a pooled array owned by the block or as one uniform value, and a null m_typeData
 * tells type_at to use the latter.
 */
#include "logic/voxel/VoxelMeshBlock.h"

#include "engine/log/Log.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/VoxelMemoryPool.h"

#include <cstring>
#include <span>

namespace QUADRON
{
VoxelMeshBlock* VoxelMeshBlock::create(const ZEPH::Vector3i& position, std::int32_t blockSize, std::int32_t lodIndex)
{
    auto* block = new VoxelMeshBlock();
    block->m_position = position;
    block->m_lodIndex = lodIndex;
    // Each LOD step doubles the extent: position (2, 0, -1) with block size 16 at LOD 1 gives
    // origin (64, 0, -32).
    block->m_origin = position * static_cast<std::int32_t>(static_cast<std::uint32_t>(blockSize)
                                                           << static_cast<std::uint32_t>(lodIndex));
    return block;
}

VoxelMeshBlock::~VoxelMeshBlock()
{
    releaseTypeData();
}

void VoxelMeshBlock::releaseTypeData()
{
    if (m_typeData != nullptr)
        releaseVoxelArray(m_typeData, m_typeDataSize);
    m_typeData = nullptr;
    m_typeDataSize = 0;
}

void VoxelMeshBlock::saveTypeChannelWithPadding(const ZEPH::Ref<VoxelBuffer>& voxels)
{
    // Comes before the null check, so a null buffer still drops the old copy.
    releaseTypeData();
    if (!voxels)
        return;
    m_typeSize = voxels->get_size();
    const std::uint64_t length =
        VoxelBuffer::bytes_for_volume(m_typeSize, voxels->channel_depth(VoxelBuffer::TYPE_CHANNEL));
    std::span<std::uint8_t> data;
    if (voxels->channel_data(VoxelBuffer::TYPE_CHANNEL, data))
    {
        auto* copy = static_cast<std::uint8_t*>(allocateVoxelArray(length));
        if (copy == nullptr)
            return;
        std::memcpy(copy, data.data(), static_cast<std::size_t>(length));
        // Set only once the copy is complete, so a failed allocation leaves no array behind.
        m_typeData = copy;
        // The pool files arrays by exact size, so the release must pass the length allocated here.
        m_typeDataSize = static_cast<std::uint32_t>(length);
        m_nTypeElementBytes = VoxelBuffer::depth_bits(voxels->channel_depth(VoxelBuffer::TYPE_CHANNEL)) / 8;
    }
    else if (voxels->are_type_and_distance_compressed())
        m_uniformType = static_cast<std::uint8_t>(voxels->channel_default(VoxelBuffer::TYPE_CHANNEL));
    else
        ZEPH_LOG_ERROR("invalid state");
}
}
