/*
 * Owns a terrain's mesh blocks and keeps those with geometry in an octree for frustum queries. A
 * block enters through set_block, which ties it to the map with a counted reference, and is
 * indexed separately once it has a mesh. Since blocks refer back to the map, the removal paths
 * unindex a block first, then detach its reference, then delete it.
 */
#include "logic/voxel/terrain/VoxelMeshMap.h"

#include "engine/log/Log.h"

namespace QUADRON
{
VoxelMeshMap::VoxelMeshMap() : m_cullBuffer(std::make_unique<VoxelMeshBlock*[]>(CullCapacity)) {}

VoxelMeshMap::~VoxelMeshMap()
{
    clear();
}

void VoxelMeshMap::reconfigure(std::uint32_t blockSizePow2)
{
    // Stored positions are on the old size's grid, so the blocks must go before the size changes.
    clear();
    set_block_size_pow2(blockSizePow2);
}

void VoxelMeshMap::set_block_size_pow2(std::uint32_t blockSizePow2)
{
    m_size.set_pow2(blockSizePow2);
}

void VoxelMeshMap::destroy_block(std::unique_ptr<VoxelMeshBlock>& block)
{
    unindex_block(block.get());
    // The block's reference may be the last one the map has: it goes after the block.
    ZEPH::Ref<VoxelMeshMap> map = std::move(block->m_map);
    block.reset();
}

void VoxelMeshMap::clear()
{
    // The blocks' references may be the last ones: the map outlives the loop.
    ZEPH::Ref<VoxelMeshMap> self;
    // At a count of zero, as in destruction, no reference may be taken: releasing it would delete
    // the map again.
    if (getRefCount() != 0)
    {
        addRef();
        self = ZEPH::Ref<VoxelMeshMap>(this);
    }
    for (std::unique_ptr<VoxelMeshBlock>& block : m_list.blocks())
    {
        if (!block)
        {
            ZEPH_LOG_ERROR("Unexpected nullptr in VoxelMap::clear()");
            continue;
        }
        unindex_block(block.get());
        block->m_map.reset();
        block.reset();
    }
    m_list.reset();
}

void VoxelMeshMap::set_block(const ZEPH::Vector3i& position, std::unique_ptr<VoxelMeshBlock> block)
{
    if (!block)
        return;
    // The raw pointer is kept because the move into the list empties block.
    VoxelMeshBlock* stored = block.get();
    // A second block at one position would leave the first unreachable: it is replaced.
    std::unique_ptr<VoxelMeshBlock> previous = m_list.store(position, std::move(block));
    addRef();
    stored->m_map = ZEPH::Ref<VoxelMeshMap>(this);
    if (previous)
        destroy_block(previous);
}

void VoxelMeshMap::erase_block(const ZEPH::Vector3i& position)
{
    std::unique_ptr<VoxelMeshBlock> removed = m_list.take(position);
    if (removed)
        destroy_block(removed);
}

void VoxelMeshMap::index_block(VoxelMeshBlock* block)
{
    if (block == nullptr || m_octreeElements.count(block) != 0)
        return;
    const ZEPH::Box box = block->voxel_bounds();
    const std::uint32_t id = m_octree.Create(block, box);
    // Id 0 means no element was created. Nothing is recorded, so a later call can try again.
    if (id == 0)
        return;
    m_octreeElements[block] = OctreeEntry{id, box};
}

void VoxelMeshMap::unindex_block(VoxelMeshBlock* block)
{
    auto it = m_octreeElements.find(block);
    if (it == m_octreeElements.end())
        return;
    // The id is read from the entry, so the octree removal must come before the erase.
    m_octree.Remove(it->second.id);
    m_octreeElements.erase(it);
}

void VoxelMeshMap::collect_visible_blocks(const ZEPH::Frustum& frustum, std::vector<VoxelMeshBlock*>& out)
{
    if (m_octreeElements.empty())
        return;
    const std::size_t count = m_octree.CullFrustum(frustum, m_cullBuffer.get(), CullCapacity);
    out.insert(out.end(), m_cullBuffer.get(), m_cullBuffer.get() + count);
}
}
