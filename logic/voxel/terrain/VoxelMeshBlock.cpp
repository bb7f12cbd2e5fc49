/*
 * Manages what one terrain block keeps for drawing, from its creation at a scaled origin to the
 * release of its type array. Meshing results arrive in steps: the type channel is copied first,
 * then the surfaces decide whether the block sits in its map's octree, and the vertex records go
 * to the installed builder. The type channel must come before the surfaces, because the octree box
 * takes its size from m_typeSize. Scene changes and destruction undo the registrations in the map
 * and the terrain.
 */
#include "logic/voxel/terrain/VoxelMeshBlock.h"

#include "engine/log/Log.h"
#include "logic/instance/Scene.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/VoxelMemoryPool.h"
#include "logic/voxel/meshers/VoxelMesher.h"
#include "logic/voxel/terrain/VoxelMeshMap.h"
#include "logic/voxel/terrain/VoxelTerrain.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <span>

namespace QUADRON
{
namespace
{
VoxelRenderableBuilder& renderableBuilder()
{
    // One builder serves all blocks. As a function-local static it is constructed on first use, so
    // it can be installed even while other statics are still being initialised.
    static VoxelRenderableBuilder s_builder;
    return s_builder;
}

ZEPH::Vector3i floorOffset(const ZEPH::Vector3& offset)
{
    // A plain cast would truncate towards zero: -0.5 must become -1, not 0.
    return {static_cast<std::int32_t>(std::floor(offset.x)), static_cast<std::int32_t>(std::floor(offset.y)),
            static_cast<std::int32_t>(std::floor(offset.z))};
}

bool inClientWorld()
{
    World* world = Scene::currentWorld();
    return world != nullptr && Scene::getWorldLink().isClient(*world);
}
}

// The leading zero bits limit the shift. Block size 16 has 27, so LOD 26 is the highest accepted:
// 16 << 26 is 2^30, while one more would reach the sign bit.
VoxelMeshBlock* VoxelMeshBlock::create(const ZEPH::Vector3i& position, std::int32_t blockSize, std::int32_t lodIndex)
{
    // The scaled size must stay a positive int32.
    if (blockSize < 1 || lodIndex < 0 || lodIndex > std::countl_zero(static_cast<std::uint32_t>(blockSize)) - 1)
    {
        ZEPH_LOG_ERROR("VoxelMeshBlock: block size %d at LOD %d is out of range", blockSize, lodIndex);
        return nullptr;
    }
    auto* block = new VoxelMeshBlock();
    block->m_position = position;
    block->m_lodIndex = lodIndex;
    // Position counts blocks of the scaled size: x = -1 with size 16 at LOD 1 gives origin x =
    // -32.
    block->m_origin = position * (blockSize << lodIndex);
    return block;
}

VoxelMeshBlock::~VoxelMeshBlock()
{
    // The octree holds a raw pointer to this block, so it must be taken out first. When the map
    // itself deletes the block, it has already unindexed it and cleared m_map.
    if (m_map)
        m_map->unindex_block(this);
    m_renderables.reset();
    releaseTypeData();
}

void VoxelMeshBlock::setRenderableBuilder(VoxelRenderableBuilder builder)
{
    renderableBuilder() = std::move(builder);
}

void VoxelMeshBlock::set_scene(Scene* scene)
{
    if (scene == m_scene)
        return;
    if (scene == nullptr && m_map)
        m_map->unindex_block(this);
    // The collider belongs to the scene being left, so it is removed while m_scene still names
    // that scene. A direct move between two scenes leaves the octree entry in place.
    if (m_scene != nullptr)
    {
        if (VoxelTerrain* terrain = VoxelTerrain::fromInstance(m_scene->getTerrain(false)))
            terrain->removeBlockCollision(m_scene, block_key(), false);
    }
    m_scene = scene;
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
    // The old array goes first, whatever follows. While no new one is stored, type_at answers with
    // m_uniformType.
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
        m_typeData = copy;
        m_typeDataSize = static_cast<std::uint32_t>(length);
        // type_at multiplies the voxel index by this: at 16 bits the step is 2, so voxel 5 is read
        // at byte 10.
        m_nTypeElementBytes = VoxelBuffer::depth_bits(voxels->channel_depth(VoxelBuffer::TYPE_CHANNEL)) / 8;
    }
    else if (voxels->are_type_and_distance_compressed())
        m_uniformType = static_cast<std::uint8_t>(voxels->channel_default(VoxelBuffer::TYPE_CHANNEL));
    else
        ZEPH_LOG_ERROR("invalid state");
}

void VoxelMeshBlock::setBlockMeshData(const std::vector<VoxelMeshSurface>& surfaces)
{
    if (!inClientWorld())
        return;
    if (!m_map)
    {
        ZEPH_LOG_ERROR("map is empty");
        return;
    }
    for (const VoxelMeshSurface& surface : surfaces)
    {
        // One surface with a vertex is enough; the rest need no check.
        if (!surface.positions.empty())
        {
            m_map->index_block(this);
            return;
        }
    }
    m_map->unindex_block(this);
}

void VoxelMeshBlock::set_renderable(const std::vector<TerrainVertexDataInfo>& vertices, std::int32_t slot)
{
    if (slot < 0 || slot >= SlotCount)
        return;
    // The slot array is created on the first valid call, even when no builder is installed, so
    // renderable_slots can be non-null with all slots empty.
    if (!m_renderables)
        m_renderables = std::make_unique<VoxelRenderableSlots>();
    if (renderableBuilder())
        renderableBuilder()(*m_renderables, *this, vertices, slot);
}

VoxelBlockRenderable* VoxelMeshBlock::get_renderable(std::int32_t slot) const
{
    if (!m_renderables || slot < 0 || slot >= SlotCount)
        return nullptr;
    return (*m_renderables)[static_cast<std::size_t>(slot)].get();
}

ZEPH::Box VoxelMeshBlock::voxel_bounds() const
{
    const ZEPH::Vector3 minimum(static_cast<float>(m_origin.x), static_cast<float>(m_origin.y),
                                static_cast<float>(m_origin.z));
    const ZEPH::Vector3 size(static_cast<float>(m_typeSize.x), static_cast<float>(m_typeSize.y),
                             static_cast<float>(m_typeSize.z));
    return ZEPH::Box(minimum, minimum + size);
}

ZEPH::Vector3 VoxelMeshBlock::render_center() const
{
    // The 8 is fixed and follows neither block size nor LOD. With origin x = 32 and mesh offset
    // -1, the key is 31 and the centre 39.
    const ZEPH::Vector3i centre = block_key() + ZEPH::Vector3i(8);
    return {static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z)};
}

ZEPH::Vector3i VoxelMeshBlock::block_key() const
{
    // The key depends on m_meshOffset, so changing the offset between adding a collider and
    // set_scene would make the removal look under another key.
    return m_origin + floorOffset(m_meshOffset);
}
}
