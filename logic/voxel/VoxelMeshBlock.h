#pragma once

#include "engine/math/Vector3.h"
#include "engine/math/Vector3i.h"
#include "engine/memory/Ref.h"

#include <cstdint>

namespace QUADRON
{
class VoxelBuffer;

// What the drawing keeps of one meshed terrain block: its place in world space and the type
// channel of the padded voxel area it was meshed from (the vertex materials are voted from it).
class VoxelMeshBlock
{
public:
    // Origin = position × (block size << LOD).
    static VoxelMeshBlock* create(const ZEPH::Vector3i& position, std::int32_t blockSize, std::int32_t lodIndex);
    ~VoxelMeshBlock();
    VoxelMeshBlock(const VoxelMeshBlock&) = delete;
    VoxelMeshBlock& operator=(const VoxelMeshBlock&) = delete;

    // Keeps the buffer's type channel: a pooled copy of its array, or its single value when
    // type and distance are both single-valued; a single type beside a distance array is an
    // "invalid state" and keeps no array.
    void saveTypeChannelWithPadding(const ZEPH::Ref<VoxelBuffer>& voxels);
    // The kept type of voxel p of the padded area; p must lie inside m_typeSize. A type channel
    // deeper than 8 bits gives its low byte (little-endian).
    std::uint8_t type_at(const ZEPH::Vector3i& p) const
    {
        return m_typeData != nullptr ? m_typeData[p.linear_index(m_typeSize) * m_nTypeElementBytes] : m_uniformType;
    }
    std::uint32_t type_element_bytes() const { return m_nTypeElementBytes; }

    ZEPH::Vector3i m_position;
    std::int32_t m_lodIndex = 0;
    ZEPH::Vector3i m_origin;
    // Mesh positions are relative to the padded area: minus the mesher's minimum padding.
    ZEPH::Vector3 m_meshOffset;
    ZEPH::Vector3i m_typeSize;
    std::uint8_t* m_typeData = nullptr;
    std::uint8_t m_uniformType = 0;
    std::uint32_t m_typeDataSize = 0;

private:
    VoxelMeshBlock() = default;
    void releaseTypeData();

    std::uint32_t m_nTypeElementBytes = 1;
};
}
