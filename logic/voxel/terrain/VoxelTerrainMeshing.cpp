// The terrain's meshing: which mesh blocks are scheduled, how each gets its mesh (the mesher in
// the editor, the loaded terrain meshes in a game) and how mesh results are applied within the
// tick's budget.
#include "logic/voxel/terrain/VoxelTerrain.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/scene/Camera.h"
#include "logic/instance/Scene.h"
#include "logic/voxel/server/VoxelClock.h"
#include "logic/voxel/terrain/TerrainMeshManager.h"
#include "logic/voxel/terrain/TerrainShapeFinisher.h"
#include "logic/voxel/terrain/TerrainVertexData.h"
#include "logic/voxel/terrain/TerrainVertexManager.h"

#include <cmath>

namespace QUADRON
{
namespace
{
// A block goes from 3, queued, to 4, sent, and to 1 once its result is applied; an empty or
// ready-made mesh goes from 3 straight to 1. dropMeshWork uses 3 and 4 as bare numbers, so they
// must change together.
constexpr std::int32_t MeshUpToDate = 1;
constexpr std::int32_t MeshUpdateNotSent = 3;
constexpr std::int32_t MeshUpdateSent = 4;
// A bit mask, not a channel index: bits 0 and 1 select the type and distance channels numbered
// below.
constexpr std::uint8_t TypeAndDistanceChannels = 3;
constexpr std::uint32_t TypeChannel = 0;
constexpr std::uint32_t DistanceChannel = 1;
// The loaded meshes were made from blocks of 16 voxels with paddings 2 and 2.
constexpr std::int32_t LoadedPaddedSize = 20;
}

void VoxelTerrain::scheduleMeshUpdatesInArea(const VoxelBox& voxelArea)
{
    // Grown by one voxel on each side, because a change at a block's border also alters its
    // neighbour's mesh. With blocks of 16, a single voxel at x = 16 becomes the span 15 to 17 and
    // reaches blocks 0 and 1.
    const VoxelBox grown(voxelArea.position - ZEPH::Vector3i(1, 1, 1), voxelArea.size + ZEPH::Vector3i(2, 2, 2));
    grown.downscaled(m_dataMap->get_block_size()).forEachCell([this](const ZEPH::Vector3i& p) {
        if (VoxelMeshBlock* block = m_meshMap->find_block(p))
            tryScheduleMeshUpdate(*block);
    });
}

// Queues the block once all the data blocks around it are loaded. A block already waiting is
// skipped, which keeps duplicates out of the queue, while one whose request was sent may be queued
// again, since its data may have changed since. Blocks without viewers are not meshed.
void VoxelTerrain::tryScheduleMeshUpdate(VoxelMeshBlock& block)
{
    if (block.mesh_state() == MeshUpdateNotSent || block.m_viewerCount == 0)
        return;
    // The number of data blocks along one edge of a mesh block. With equal sizes it is 1, and the
    // block at (2, 0, 0) needs the 27 data blocks from (1, -1, -1) to (3, 1, 1).
    const std::int32_t factor = m_meshMap->get_block_size() / m_dataMap->get_block_size();
    const VoxelBox around(block.m_position * factor - ZEPH::Vector3i(1, 1, 1),
                          ZEPH::Vector3i(factor + 2, factor + 2, factor + 2));
    // Neighbours beyond the terrain's bounds are left out, so that blocks at the edge do not wait
    // for data that lies outside.
    const VoxelBox clipped = around.clipped(m_boundsInVoxels.downscaled(m_dataMap->get_block_size()));
    if (clipped.isEmpty())
        return;
    // Asked of every block near each block that arrives: the first missing neighbour ends it.
    const ZEPH::Vector3i end = clipped.end();
    ZEPH::Vector3i p;
    for (p.z = clipped.position.z; p.z < end.z; ++p.z)
        for (p.y = clipped.position.y; p.y < end.y; ++p.y)
            for (p.x = clipped.position.x; p.x < end.x; ++p.x)
                if (!m_dataMap->contains_block(p))
                    return;
    // State and queue entry are set together: the state is what the check at the top relies on to
    // prevent a second entry.
    block.change_mesh_state(MeshUpdateNotSent);
    m_meshUpdateQueue.push_back(block.m_position);
}

void VoxelTerrain::processMeshUpdateQueue()
{
    // The padded copy starts before the block by the minimum padding, so the mesh is shifted back
    // by as much: a padding of 2 gives an offset of -2 on each axis.
    const auto offset = static_cast<float>(-m_mesher->get_minimum_padding());
    const bool editor = isEditor();
    for (const ZEPH::Vector3i& position : m_meshUpdateQueue)
    {
        VoxelMeshBlock* block = m_meshMap->find_block(position);
        // The block may have been released since it was queued.
        if (block == nullptr)
            continue;
        block->m_meshOffset = ZEPH::Vector3(offset, offset, offset);
        if (editor)
            requestBlockMesh(*block);
        else
            buildMeshFromLoaded(*block);
    }
    m_meshUpdateQueue.clear();
}

// Copies the block with a border of its neighbours' voxels. With blocks of 16 and paddings of 2
// and 2 the copy is 20 voxels wide, and for block 3 it covers voxels 46 to 65.
ZEPH::Ref<VoxelBuffer> VoxelTerrain::copyPaddedVoxels(const ZEPH::Vector3i& position)
{
    const std::int32_t minPadding = m_mesher->get_minimum_padding();
    const std::int32_t padded = m_dataMap->get_block_size() + minPadding + m_mesher->get_maximum_padding();
    ZEPH::Ref<VoxelBuffer> copy(new VoxelBuffer());
    copy->create(padded, padded, padded);
    m_dataMap->get_buffer_copy(position * m_dataMap->get_block_size() - ZEPH::Vector3i(minPadding, minPadding, minPadding),
                               *copy, TypeAndDistanceChannels);
    return copy;
}

// For a block found to be empty: besides its mesh it loses its collider and its stored meshes, so
// that no old surface stays behind.
void VoxelTerrain::clearBlockMesh(VoxelMeshBlock& block)
{
    block.setBlockMeshData({});
    block.change_mesh_state(MeshUpToDate);
    removeBlockCollision(getScene(), block.block_key(), true);
}

bool VoxelTerrain::hasOneDistanceAround(const ZEPH::Vector3i& position)
{
    const std::int32_t size = m_dataMap->get_block_size();
    // Rounding must go down, not toward zero. With blocks of 16 and paddings of 2 and 2, block 0
    // reads voxels -2 to 17, which lie in blocks -1 to 1; plain division would turn -2 into block
    // 0 and miss a neighbour.
    const ZEPH::Vector3i first = (position * size - ZEPH::Vector3i(m_mesher->get_minimum_padding())).div_floor(size);
    const ZEPH::Vector3i last =
        (position * size + ZEPH::Vector3i(size - 1 + m_mesher->get_maximum_padding())).div_floor(size);
    std::uint64_t distance = 0;
    bool seen = false;
    ZEPH::Vector3i p;
    for (p.z = first.z; p.z <= last.z; ++p.z)
        for (p.y = first.y; p.y <= last.y; ++p.y)
            for (p.x = first.x; p.x <= last.x; ++p.x)
            {
                const VoxelDataBlock* data = m_dataMap->find_block(p);
                // False only means that the shortcut cannot be used. The caller then makes the
                // padded copy and examines its voxels.
                if (data == nullptr || !data->m_voxels || !data->m_voxels->is_channel_compressed(DistanceChannel))
                    return false;
                const std::uint64_t value = data->m_voxels->channel_default(DistanceChannel);
                if (seen && value != distance)
                    return false;
                distance = value;
                seen = true;
            }
    return true;
}

// Either finds the block empty and finishes it here, or sends its padded voxels to the server. The
// wait list follows the same split: an empty block leaves it, and a sent one stays in it until
// applyMeshResult takes it out.
void VoxelTerrain::requestBlockMesh(VoxelMeshBlock& block)
{
    // A neighbourhood of one distance has nothing to mesh, as its padded copy would show.
    ZEPH::Ref<VoxelBuffer> voxels = hasOneDistanceAround(block.m_position) ? ZEPH::Ref<VoxelBuffer>()
                                                                           : copyPaddedVoxels(block.m_position);
    // The null test has to come first, as the shortcut above leaves no buffer to ask. A copy whose
    // type is 0 throughout counts as empty too, whatever its distances are.
    const bool nothingToMesh = !voxels || voxels->is_single_value(DistanceChannel) ||
                               (voxels->is_single_value(TypeChannel) && voxels->voxel_at(0, 0, 0, TypeChannel) == 0);
    if (nothingToMesh)
    {
        clearBlockMesh(block);
        removeWaitList(block.m_position);
        return;
    }
    m_waitList.insert(block.m_position);
    if (VoxelServer* server = voxelServer())
        server->queue_block_mesh(m_volumeId, MeshRequestInput{voxels, block.m_position, 0});
    block.change_mesh_state(MeshUpdateSent);
}

// The game's counterpart of requestBlockMesh: the mesh is ready within the call, with no request
// to the server and no wait list entry.
void VoxelTerrain::buildMeshFromLoaded(VoxelMeshBlock& block)
{
    if (!m_bMeshesLoaded)
        return;
    const auto loaded = m_loadedMeshes.find(block.m_position);
    if (loaded == m_loadedMeshes.end() || loaded->second.empty())
        return;
    TerrainVertexManager* vertexManager = terrainVertexManager();
    block.m_typeSize = ZEPH::Vector3i(LoadedPaddedSize, LoadedPaddedSize, LoadedPaddedSize);
    const std::vector<VoxelMeshSurface>& surfaces = loaded->second;
    for (std::size_t i = 0; i < surfaces.size(); ++i)
    {
        const auto slot = static_cast<std::int32_t>(i);
        block.setBlockMeshData({surfaces[i]});
        // The stored vertices are those the editor drew the block's first surface with; the
        // loaded sub-mesh 0, its collision surface, is drawn only where they are missing.
        const TerrainVertexManager::VertexList* stored =
            vertexManager != nullptr && i == 0 ? &vertexManager->getVertexData(m_name, block.m_position) : nullptr;
        if (stored != nullptr && !stored->empty())
        {
            block.set_renderable(*stored, slot);
            continue;
        }
        // The type channel is filled in before the vertices are built, because
        // build_render_vertices is given the block along with the surface.
        block.saveTypeChannelWithPadding(copyPaddedVoxels(block.m_position));
        std::vector<TerrainVertexDataInfo> vertices = build_render_vertices(block, surfaces[i]);
        block.set_renderable(vertices, slot);
        // Reached with a non-null pointer only for the first surface when nothing was stored.
        // Keeping the vertices lets the next build of this block take the short path above; they
        // are moved only after set_renderable has used them.
        if (stored != nullptr)
            vertexManager->setVertexData(m_name, block.m_position, std::move(vertices));
    }
    block.change_mesh_state(MeshUpToDate);
}

// Applies results in order of arrival until the budget is spent and leaves the rest for the next
// tick. The clock is read between results, so a single slow one can overrun the budget.
void VoxelTerrain::applyMeshResults()
{
    VoxelClock& clock = VoxelClock::get();
    const std::uint32_t deadline = clock.milliseconds() + MESH_RESULT_BUDGET_MS;
    std::size_t used = 0;
    // The signed difference survives the clock's wrap at 32 bits. At 4294967290 ms the deadline
    // wraps to 18, and the difference is still -24, where a plain comparison would end the loop at
    // once.
    while (used < m_meshResults.size() && static_cast<std::int32_t>(clock.milliseconds() - deadline) < 0)
    {
        // Moved out first: applying may not reach the list, but the result is used up either way.
        const MeshRequestResult result = std::move(m_meshResults[used]);
        ++used;
        applyMeshResult(result);
    }
    // The used entries are erased together, which moves the remaining ones once instead of once
    // per result.
    m_meshResults.erase(m_meshResults.begin(), m_meshResults.begin() + static_cast<std::ptrdiff_t>(used));
}

void VoxelTerrain::applyMeshResult(const MeshRequestResult& result)
{
    VoxelMeshBlock* block = m_meshMap->find_block(result.position);
    // The block may have been released while its mesh was being made, or the editor may have moved
    // away from it; the result is then discarded.
    if (block == nullptr || isOutsideEditorView(result.position))
        return;
    // A dropped result leaves the block empty but up to date, and takes it off the wait list so
    // that a save does not go on waiting for it.
    if (result.type == MeshRequestResult::RESULT_DROPPED)
    {
        block->setBlockMeshData({});
        block->change_mesh_state(MeshUpToDate);
        removeWaitList(result.position);
        removeBlockCollision(getScene(), block->block_key(), true);
        return;
    }
    block->saveTypeChannelWithPadding(result.voxels);
    const bool editor = isEditor();
    if (editor)
    {
        // The block no longer has a surface, so its collider and stored meshes are removed instead
        // of updated.
        if (result.surfaces.empty())
            removeBlockCollision(getScene(), block->block_key(), true);
        else
        {
            TerrainVertexManager* vertexManager = terrainVertexManager();
            for (std::size_t i = 0; i < result.surfaces.size(); ++i)
            {
                std::vector<TerrainVertexDataInfo> vertices = build_render_vertices(*block, result.surfaces[i]);
                block->set_renderable(vertices, static_cast<std::int32_t>(i));
                // A game draws the block's first surface from the stored vertices (the mesh file
                // keeps its collision surface): a later surface's (the water's) must not replace them.
                if (vertexManager != nullptr && i == 0)
                    vertexManager->setVertexData(m_name, block->m_position, std::move(vertices));
            }
            // The product can be absent or of another type; the cast then gives null, and the
            // manager is passed a null shape.
            const auto* premade = dynamic_cast<const PremadeBlockShape*>(result.product.get());
            if (TerrainMeshManager* meshManager = terrainMeshManager())
                meshManager->updateTerrainBlockData(m_name, block->block_key(), result.surfaces, getScene(),
                                                    premade != nullptr ? &premade->shape : nullptr);
        }
    }
    block->setBlockMeshData(result.surfaces);
    // Only a result of the detail level wanted now completes the block. In the editor the wanted
    // level is 0.
    if (wantedLod(*block) == result.lod)
    {
        removeWaitList(result.position);
        block->set_scene(getScene());
        block->change_mesh_state(MeshUpToDate);
    }
}

// Levels go by squared distance from the camera to the block's lowest corner, with height counted
// at half weight. Offsets of 30 along x and 10 in height give 900 + 50 = 950, which is level 1.
// The limits correspond to level distances of 30, 32 and about 45 voxels. In the editor, or
// without a camera, the level is 0.
std::int32_t VoxelTerrain::wantedLod(const VoxelMeshBlock& block) const
{
    Scene* scene = getScene();
    ZEPH::Camera* camera = scene != nullptr && !isEditor() ? scene->getCamera() : nullptr;
    if (camera == nullptr)
        return 0;
    const ZEPH::Vector3i origin = block.m_position * m_dataMap->get_block_size();
    const ZEPH::Vector3& eye = camera->getPosition();
    const float dx = static_cast<float>(origin.x) - eye.x;
    const float dy = static_cast<float>(origin.y) - eye.y;
    const float dz = static_cast<float>(origin.z) - eye.z;
    const float d = dx * dx + dz * dz + 0.5f * dy * dy;
    if (d <= 900.0f)
        return 0;
    if (d < 1024.0f)
        return 1;
    return d < 2048.0f ? 2 : 3;
}
}
