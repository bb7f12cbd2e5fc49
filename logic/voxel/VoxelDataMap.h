#pragma once

#include "engine/math/Vector3i.h"
#include "engine/memory/Ref.h"
#include "engine/memory/RefCounted.h"
#include "logic/voxel/VoxelBlockList.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/VoxelDataBlock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace QUADRON
{
// The loaded voxel blocks of a terrain by block position (a voxel position shifted right by
// the block-size exponent). Voxels of absent blocks read as the default voxel. Blocks live in
// a dense list, removed by moving the last into the hole; one cached block spares the hash
// look-up for repeated access. Used on the terrain's thread only, without locks.
//
// Held through a ZEPH::Ref: each stored block holds a reference to its map, so the owner
// clears the map before dropping it.
class VoxelDataMap : public ZEPH::RefCounted
{
public:
    using BlockCallback = std::function<void(VoxelDataBlock*)>;

    VoxelDataMap();
    ~VoxelDataMap() override;
    VoxelDataMap(const VoxelDataMap&) = delete;
    VoxelDataMap& operator=(const VoxelDataMap&) = delete;

    void reconfigure(std::uint32_t blockSizePow2);
    // 1 to 8; another value is logged and changes nothing. Stored blocks are not touched.
    void set_block_size_pow2(std::uint32_t blockSizePow2);
    std::int32_t get_block_size() const { return m_size.size; }
    std::uint32_t get_block_size_pow2() const { return m_size.pow2; }
    std::uint32_t get_block_size_mask() const { return m_size.mask; }
    ZEPH::Vector3i voxel_to_block(const ZEPH::Vector3i& voxel) const { return voxel >> m_size.pow2; }
    ZEPH::Vector3i to_local(const ZEPH::Vector3i& voxel) const { return voxel & m_size.mask; }

    void clear();
    VoxelDataBlock* find_block(const ZEPH::Vector3i& position);
    // As find_block, leaving the cached block as it is.
    VoxelDataBlock* peek_block(const ZEPH::Vector3i& position) const;
    bool contains_block(const ZEPH::Vector3i& position) const;
    // A null block is ignored; a block already stored at the position is replaced and deleted.
    void set_block(const ZEPH::Vector3i& position, std::unique_ptr<VoxelDataBlock> block);
    // The callback sees the block before it is deleted; an empty one throws std::bad_function_call.
    void erase_block(const ZEPH::Vector3i& position, const BlockCallback& beforeDelete);
    VoxelDataBlock* put_block_voxels(const ZEPH::Vector3i& position, ZEPH::Ref<VoxelBuffer> voxels);
    VoxelDataBlock* make_default_block(const ZEPH::Vector3i& position);
    VoxelDataBlock* block_for_voxel(const ZEPH::Vector3i& voxel);
    std::size_t get_block_count() const { return m_list.blocks().size(); }

    std::uint64_t read_voxel(const ZEPH::Vector3i& voxel, std::uint32_t channel) const;
    float read_voxel_f(const ZEPH::Vector3i& voxel, std::uint32_t channel) const;
    // Negative values wrap to 64 bits, so the buffer's clamp stores its depth's largest value.
    void write_voxel(std::int32_t value, const ZEPH::Vector3i& voxel, std::uint32_t channel);
    void write_voxel_f(float value, const ZEPH::Vector3i& voxel, std::uint32_t channel);

    // Fills dst with the area [min, min + dst size) for the channels of the mask (bit c for
    // channel c); absent blocks give the default voxel. Reads the blocks without their locks.
    void get_buffer_copy(const ZEPH::Vector3i& min, VoxelBuffer& dst, std::uint8_t channelMask);
    // Whether every block touched by the box of voxels exists.
    bool is_area_fully_loaded(const ZEPH::Vector3i& position, const ZEPH::Vector3i& size) const;
    void for_all_blocks(const BlockCallback& operation) const;

private:
    // The buffer of the block that holds the voxel, without touching the cache; null when absent.
    const VoxelBuffer* buffer_of_voxel(const ZEPH::Vector3i& voxel) const;
    void delete_blocks();
    // A reference that keeps the map alive through the release of its blocks; empty while no
    // holder counts the map (then no block does either).
    ZEPH::Ref<VoxelDataMap> keep_alive();

    std::array<std::uint64_t, VoxelBuffer::MAX_CHANNELS> m_defaultVoxel{};
    std::array<float, VoxelBuffer::MAX_CHANNELS> m_defaultVoxelF{};
    VoxelBlockList<VoxelDataBlock> m_list;
    VoxelBlockSize m_size;
};
}
