#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3i.h"
#include "engine/memory/RefCounted.h"
#include "engine/scene/Octree.h"
#include "logic/voxel/VoxelBlockList.h"
#include "logic/voxel/terrain/VoxelMeshBlock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace QUADRON
{
class VoxelMeshMap;
}

template <>
struct ZEPH::OctreeTypeName<QUADRON::VoxelMeshBlock>
{
    static constexpr const char* value = "class QUADRON::VoxelMeshBlock";
};

namespace QUADRON
{
// A terrain's mesh blocks by block position, on the data map's grid, and the blocks with
// geometry in an octree for frustum culling. Blocks live in a dense list, removed by moving the
// last into the hole; one cached block spares the hash look-up. Main thread only.
//
// Held through a ZEPH::Ref: each stored block holds a reference to its map, so the owner
// clears the map before dropping it.
class VoxelMeshMap : public ZEPH::RefCounted
{
public:
    // The frustum query writes into a buffer of this many entries instead of allocating.
    static constexpr std::size_t CullCapacity = 65536;

    VoxelMeshMap();
    ~VoxelMeshMap() override;
    VoxelMeshMap(const VoxelMeshMap&) = delete;
    VoxelMeshMap& operator=(const VoxelMeshMap&) = delete;

    void reconfigure(std::uint32_t blockSizePow2);
    // 1 to 8; another value is logged and changes nothing.
    void set_block_size_pow2(std::uint32_t blockSizePow2);
    std::int32_t get_block_size() const { return m_size.size; }
    std::uint32_t get_block_size_pow2() const { return m_size.pow2; }
    std::uint32_t get_block_size_mask() const { return m_size.mask; }

    void clear();
    VoxelMeshBlock* find_block(const ZEPH::Vector3i& position) { return m_list.find(position); }
    // A null block is ignored; a block already stored at the position is replaced and deleted.
    void set_block(const ZEPH::Vector3i& position, std::unique_ptr<VoxelMeshBlock> block);
    void erase_block(const ZEPH::Vector3i& position);
    std::size_t get_block_count() const { return m_list.blocks().size(); }
    const std::vector<std::unique_ptr<VoxelMeshBlock>>& blocks() const { return m_list.blocks(); }

    // A block already in the octree keeps its first box.
    void index_block(VoxelMeshBlock* block);
    void unindex_block(VoxelMeshBlock* block);
    bool is_indexed(const VoxelMeshBlock* block) const { return m_octreeElements.count(block) != 0; }
    std::size_t indexed_count() const { return m_octreeElements.size(); }
    // Appends the indexed blocks whose boxes meet the frustum, in the octree's order.
    void collect_visible_blocks(const ZEPH::Frustum& frustum, std::vector<VoxelMeshBlock*>& out);

private:
    struct OctreeEntry
    {
        std::uint32_t id = 0;
        ZEPH::Box box;
    };

    void destroy_block(std::unique_ptr<VoxelMeshBlock>& block);

    VoxelBlockList<VoxelMeshBlock> m_list;
    VoxelBlockSize m_size;
    ZEPH::Octree<VoxelMeshBlock> m_octree;
    std::unique_ptr<VoxelMeshBlock*[]> m_cullBuffer;
    std::map<const VoxelMeshBlock*, OctreeEntry> m_octreeElements;
};
}
