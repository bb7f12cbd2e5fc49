#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3i.h"
#include "engine/memory/Ref.h"
#include "logic/voxel/terrain/VoxelBlockRenderable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QUADRON
{
class Scene;
class VoxelBuffer;
class VoxelMeshMap;
struct VoxelMeshSurface;

// What the drawing keeps of one meshed terrain block: its place in world space, its renderables,
// the type channel of the padded voxel area it was meshed from (the vertex materials are voted
// from it) and the mesh state the terrain's streaming drives.
class VoxelMeshBlock
{
public:
    static constexpr std::int32_t SlotCount = 4;

    // Origin = position × (block size << LOD). A block size below 1 or a LOD whose shift leaves
    // 32 bits is logged and gives null.
    static VoxelMeshBlock* create(const ZEPH::Vector3i& position, std::int32_t blockSize, std::int32_t lodIndex);
    // Leaves its map's octree, deletes its renderables and gives its type array back.
    ~VoxelMeshBlock();
    VoxelMeshBlock(const VoxelMeshBlock&) = delete;
    VoxelMeshBlock& operator=(const VoxelMeshBlock&) = delete;

    // The client installs it; without one set_renderable builds nothing.
    static void setRenderableBuilder(VoxelRenderableBuilder builder);

    // Leaving every scene takes the block out of the octree; leaving a scene with a terrain
    // removes the block's collider there (its data stays).
    void set_scene(Scene* scene);
    Scene* get_scene() const { return m_scene; }
    void change_mesh_state(std::int32_t state) { m_meshState = state; }
    std::int32_t mesh_state() const { return m_meshState; }

    // Keeps the buffer's type channel: a pooled copy of its array, or its single value when
    // type and distance are both single-valued; a single type beside a distance array is an
    // "invalid state" and keeps no array.
    void saveTypeChannelWithPadding(const ZEPH::Ref<VoxelBuffer>& voxels);
    // In the client's world: in the octree exactly while some surface has a vertex.
    void setBlockMeshData(const std::vector<VoxelMeshSurface>& surfaces);
    // Slot 0..3 only; another slot does nothing.
    void set_renderable(const std::vector<TerrainVertexDataInfo>& vertices, std::int32_t slot);
    VoxelBlockRenderable* get_renderable(std::int32_t slot) const;
    // Null until a renderable was set.
    VoxelRenderableSlots* renderable_slots() const { return m_renderables.get(); }

    // The kept type of voxel p of the padded area; p must lie inside m_typeSize. A type channel
    // deeper than 8 bits gives its low byte (little-endian).
    std::uint8_t type_at(const ZEPH::Vector3i& p) const
    {
        return m_typeData != nullptr ? m_typeData[p.linear_index(m_typeSize) * m_nTypeElementBytes] : m_uniformType;
    }
    std::uint32_t type_element_bytes() const { return m_nTypeElementBytes; }

    // Origin to origin + type size; the mesh offset moves the mesh, not the culling box.
    ZEPH::Box voxel_bounds() const;
    // The draw-ordering centre: floor(mesh offset) + origin + 8 per axis.
    ZEPH::Vector3 render_center() const;
    // The block's key in the terrain mesh manager: origin + floor(mesh offset).
    ZEPH::Vector3i block_key() const;

    ZEPH::Vector3i m_position;
    std::int32_t m_lodIndex = 0;
    std::int32_t m_viewerCount = 0;
    ZEPH::Ref<VoxelMeshMap> m_map;
    std::unique_ptr<VoxelRenderableSlots> m_renderables;
    std::int32_t m_meshState = 0;
    ZEPH::Vector3i m_origin;
    Scene* m_scene = nullptr;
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
