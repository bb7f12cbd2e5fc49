#pragma once

#include "engine/math/Vector3i.h"
#include "engine/memory/Ref.h"
#include "logic/voxel/VoxelBuffer.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
class VoxelDataMap;

// One loaded block of a terrain's voxel data: a buffer of exactly one block's size at a fixed
// block position. The viewer count and the modified flag belong to the terrain.
class VoxelDataBlock
{
public:
    // Null when the buffer is missing or not (block size)³.
    static std::unique_ptr<VoxelDataBlock> create(const ZEPH::Vector3i& position, ZEPH::Ref<VoxelBuffer> voxels,
                                                  std::int32_t blockSize);
    ~VoxelDataBlock();
    VoxelDataBlock(const VoxelDataBlock&) = delete;
    VoxelDataBlock& operator=(const VoxelDataBlock&) = delete;

    ZEPH::Ref<VoxelBuffer> m_voxels;
    const ZEPH::Vector3i m_position;
    std::int32_t m_viewerCount = 0;
    // Set by the map that stores the block; keeps that map alive while the block is stored.
    ZEPH::Ref<VoxelDataMap> m_map;
    bool m_bModified = false;

private:
    VoxelDataBlock(const ZEPH::Vector3i& position, ZEPH::Ref<VoxelBuffer> voxels);
};
}
