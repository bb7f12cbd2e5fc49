/*
 * Maps voxel positions to blocks and keeps the reference counts between the map and its blocks in
 * balance. Reads never create a block and fall back to the default voxel, while writes make a
 * default-filled block where none exists. Since each stored block counts its map, methods that
 * release blocks first take a reference of their own, so the map cannot be deleted in the middle
 * of a call. Area queries turn a box of voxels into a half-open range of blocks and visit each
 * one.
 */
#include "logic/voxel/VoxelDataMap.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "logic/voxel/VoxelFatalError.h"

namespace QUADRON
{
VoxelDataMap::VoxelDataMap()
{
    // Channels not set here stay zero from the member initialisers. The integer table serves
    // read_voxel, new default blocks and area copies, the float table only read_voxel_f, so the
    // two must be changed together.
    m_defaultVoxel[VoxelBuffer::DISTANCE_CHANNEL] = 254;
    m_defaultVoxelF[VoxelBuffer::DISTANCE_CHANNEL] = 1.0f;
}

VoxelDataMap::~VoxelDataMap()
{
    delete_blocks();
}

void VoxelDataMap::reconfigure(std::uint32_t blockSizePow2)
{
    // Blocks go first, because their positions and buffers fit the old exponent and would be
    // looked up wrongly under the new one. The map ends up empty even when the new exponent is
    // refused.
    clear();
    set_block_size_pow2(blockSizePow2);
}

void VoxelDataMap::set_block_size_pow2(std::uint32_t blockSizePow2)
{
    m_size.set_pow2(blockSizePow2);
}

void VoxelDataMap::clear()
{
    ZEPH_PROFILE_SCOPE(ZEPH::SwitchableProfiler::Function, "QUADRON::VoxelDataMap::clear");
    // Must outlive delete_blocks: the last block to go may hold the last reference, and the loop
    // would then run on a deleted map.
    ZEPH::Ref<VoxelDataMap> self = keep_alive();
    delete_blocks();
}

void VoxelDataMap::delete_blocks()
{
    for (std::unique_ptr<VoxelDataBlock>& block : m_list.blocks())
    {
        if (!block)
        {
            ZEPH_LOG_ERROR("Unexpected nullptr in VoxelMap::clear()");
            continue;
        }
        block->m_map.reset();
        block->m_voxels.reset();
        block.reset();
    }
    // The loop leaves null entries behind, so the list is emptied before anyone can look a block
    // up again.
    m_list.reset();
}

ZEPH::Ref<VoxelDataMap> VoxelDataMap::keep_alive()
{
    // A map nobody counts, such as a plain local, must not get a temporary reference, whose
    // release would bring the count back to zero and delete it.
    if (getRefCount() == 0)
        return {};
    addRef();
    return ZEPH::Ref<VoxelDataMap>(this);
}

VoxelDataBlock* VoxelDataMap::find_block(const ZEPH::Vector3i& position)
{
    return m_list.find(position);
}

VoxelDataBlock* VoxelDataMap::peek_block(const ZEPH::Vector3i& position) const
{
    return m_list.lookup(position);
}

bool VoxelDataMap::contains_block(const ZEPH::Vector3i& position) const
{
    return m_list.contains(position);
}

void VoxelDataMap::set_block(const ZEPH::Vector3i& position, std::unique_ptr<VoxelDataBlock> block)
{
    ZEPH_PROFILE_SCOPE(ZEPH::SwitchableProfiler::Function, "QUADRON::VoxelDataMap::set_block");
    if (!block)
        return;
    // Taken before the move, which leaves the unique pointer empty.
    VoxelDataBlock* stored = block.get();
    // A second block at one position would leave the first unreachable: it is replaced.
    std::unique_ptr<VoxelDataBlock> previous = m_list.store(position, std::move(block));
    // The new block's reference is taken before the replaced block leaves scope and drops its own,
    // so a replacement cannot bring the count to zero.
    addRef();
    stored->m_map = ZEPH::Ref<VoxelDataMap>(this);
}

void VoxelDataMap::erase_block(const ZEPH::Vector3i& position, const BlockCallback& beforeDelete)
{
    m_list.forget_cached(position);
    VoxelDataBlock* block = m_list.at(position);
    if (block == nullptr)
        return;
    // Runs while the block is still stored, so the callback can read its voxels and its modified
    // flag; it is not called for an absent position.
    beforeDelete(block);
    // The callback may have changed the map.
    std::unique_ptr<VoxelDataBlock> removed = m_list.take(position);
    // If the callback erased the position itself, nothing is left to release. If it stored another
    // block there, that one is removed.
    if (!removed)
        return;
    // Without this, releasing the block's m_map could delete the map inside its own method.
    ZEPH::Ref<VoxelDataMap> self = keep_alive();
    removed->m_voxels.reset();
    removed->m_map.reset();
    removed.reset();
}

VoxelDataBlock* VoxelDataMap::put_block_voxels(const ZEPH::Vector3i& position, ZEPH::Ref<VoxelBuffer> voxels)
{
    if (!voxels)
        return nullptr;
    if (VoxelDataBlock* existing = find_block(position))
    {
        // Only the buffer changes: the block's address, viewer count and modified flag stay, so
        // pointers held by callers remain valid.
        existing->m_voxels = std::move(voxels);
        return existing;
    }
    std::unique_ptr<VoxelDataBlock> block = VoxelDataBlock::create(position, std::move(voxels), m_size.size);
    VoxelDataBlock* stored = block.get();
    // A buffer of the wrong size gives a null block, which set_block ignores, so the map is
    // unchanged and the caller gets null.
    set_block(position, std::move(block));
    return stored;
}

// Does not look for an existing block: one already at the position would be replaced and deleted.
// block_for_voxel therefore calls it only after its look-up fails.
VoxelDataBlock* VoxelDataMap::make_default_block(const ZEPH::Vector3i& position)
{
    ZEPH::Ref<VoxelBuffer> voxels(new VoxelBuffer());
    voxels->create(ZEPH::Vector3i(m_size.size));
    voxels->restore_default_values(m_defaultVoxel);
    std::unique_ptr<VoxelDataBlock> block = VoxelDataBlock::create(position, std::move(voxels), m_size.size);
    VoxelDataBlock* stored = block.get();
    set_block(position, std::move(block));
    return stored;
}

VoxelDataBlock* VoxelDataMap::block_for_voxel(const ZEPH::Vector3i& voxel)
{
    // The shift rounds down, also below zero. With an exponent of 4, voxel (-1, 17, 32) lies in
    // block (-1, 1, 2) at local position (15, 1, 0).
    const ZEPH::Vector3i position = voxel_to_block(voxel);
    if (VoxelDataBlock* block = find_block(position))
        return block;
    return make_default_block(position);
}

const VoxelBuffer* VoxelDataMap::buffer_of_voxel(const ZEPH::Vector3i& voxel) const
{
    const VoxelDataBlock* block = peek_block(voxel_to_block(voxel));
    return block != nullptr ? block->m_voxels.get() : nullptr;
}

std::uint64_t VoxelDataMap::read_voxel(const ZEPH::Vector3i& voxel, std::uint32_t channel) const
{
    // Guards the index into the default table, which is used when the block is absent.
    if (channel >= VoxelBuffer::MAX_CHANNELS)
        return 0;
    const VoxelBuffer* voxels = buffer_of_voxel(voxel);
    return voxels != nullptr ? voxels->voxel_at(to_local(voxel), channel) : m_defaultVoxel[channel];
}

float VoxelDataMap::read_voxel_f(const ZEPH::Vector3i& voxel, std::uint32_t channel) const
{
    if (channel >= VoxelBuffer::MAX_CHANNELS)
        return 0.0f;
    const VoxelBuffer* voxels = buffer_of_voxel(voxel);
    return voxels != nullptr ? voxels->voxel_at_f(to_local(voxel), channel) : m_defaultVoxelF[channel];
}

void VoxelDataMap::write_voxel(std::int32_t value, const ZEPH::Vector3i& voxel, std::uint32_t channel)
{
    VoxelDataBlock* block = block_for_voxel(voxel);
    if (block != nullptr && block->m_voxels)
        block->m_voxels->put_voxel(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), to_local(voxel), channel);
}

void VoxelDataMap::write_voxel_f(float value, const ZEPH::Vector3i& voxel, std::uint32_t channel)
{
    VoxelDataBlock* block = block_for_voxel(voxel);
    if (block != nullptr && block->m_voxels)
        block->m_voxels->put_voxel_f(value, to_local(voxel), channel);
}

void VoxelDataMap::for_all_blocks(const BlockCallback& operation) const
{
    // The size and the entry are read anew at each step, so a callback may add blocks, which are
    // then visited too. One that erases the current block makes the loop pass over the block moved
    // into its place.
    for (std::size_t i = 0; i < m_list.blocks().size(); ++i)
        operation(m_list.blocks()[i].get());
}

void VoxelDataMap::get_buffer_copy(const ZEPH::Vector3i& min, VoxelBuffer& dst, std::uint8_t channelMask)
{
    ZEPH_PROFILE_SCOPE(ZEPH::SwitchableProfiler::Function, "QUADRON::VoxelDataMap::get_buffer_copy");
    const ZEPH::Vector3i max = min + dst.get_size();
    const ZEPH::Vector3i blockMin = min >> m_size.pow2;
    // The last block is found from the last voxel inside the area, then made exclusive. With an
    // exponent of 4, min 10 and size 12, max is 22 and blocks 0 and 1 are visited; a max of 32
    // still ends at block 1.
    const ZEPH::Vector3i blockMax = ((max - ZEPH::Vector3i(1)) >> m_size.pow2) + ZEPH::Vector3i(1);
    const ZEPH::Vector3i blockExtent(m_size.size);
    ZEPH::Vector3i b;
    for (b.z = blockMin.z; b.z < blockMax.z; ++b.z)
    {
        for (b.x = blockMin.x; b.x < blockMax.x; ++b.x)
        {
            for (b.y = blockMin.y; b.y < blockMax.y; ++b.y)
            {
                const ZEPH::Vector3i origin = b << m_size.pow2;
                const VoxelDataBlock* block = find_block(b);
                const VoxelBuffer* src = block != nullptr ? block->m_voxels.get() : nullptr;
                for (std::uint32_t c = 0; c < VoxelBuffer::MAX_CHANNELS; ++c)
                {
                    if ((channelMask & (1u << c)) == 0)
                        continue;
                    // Both branches pass the whole block relative to the area and rely on the
                    // buffer to clip it. For min 10 and a block origin of 16, source -6 matches
                    // destination 0, so the block's first voxel lands at 6; the default box would
                    // span 6 to 22.
                    if (src != nullptr)
                    {
                        dst.set_channel_depth(c, src->channel_depth(c));
                        dst.copy_region(*src, min - origin, src->get_size(), ZEPH::Vector3i(0), c);
                    }
                    else
                        dst.fill_box(m_defaultVoxel[c], origin - min, origin - min + blockExtent, c);
                }
            }
        }
    }
}

bool VoxelDataMap::is_area_fully_loaded(const ZEPH::Vector3i& position, const ZEPH::Vector3i& size) const
{
    ZEPH_PROFILE_SCOPE(ZEPH::SwitchableProfiler::Function, "QUADRON::VoxelDataMap::is_area_fully_loaded");
    const ZEPH::Vector3i blockMin = position.div_floor(m_size.size);
    // With blocks of 16 from position 0, a size of 16 needs block 0 alone, and 17 needs block 1 as
    // well.
    const ZEPH::Vector3i blockMax = (position + size - ZEPH::Vector3i(1)).div_floor(m_size.size) + ZEPH::Vector3i(1);
    ZEPH::Vector3i b;
    for (b.z = blockMin.z; b.z < blockMax.z; ++b.z)
    {
        for (b.y = blockMin.y; b.y < blockMax.y; ++b.y)
        {
            for (b.x = blockMin.x; b.x < blockMax.x; ++b.x)
            {
                if (!contains_block(b))
                    return false;
            }
        }
    }
    return true;
}
}
