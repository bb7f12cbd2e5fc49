// The terrain's editing and saving: edits become modified, dirty blocks each tick; a save
// reloads and remeshes the edited blocks, waits for their meshes (or gives up after a while
// without progress) and then writes the block files, the terrain meshes and their vertices.
#include "logic/voxel/terrain/VoxelTerrain.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "logic/voxel/server/VoxelClock.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"
#include "logic/voxel/terrain/EditorVoxelViewer.h"
#include "logic/voxel/terrain/TerrainMeshManager.h"
#include "logic/voxel/terrain/TerrainVertexManager.h"

#include <cmath>

namespace QUADRON
{
namespace
{
// The mesh state "update not sent".
constexpr std::int32_t DirtyMeshState = 3;
// An edit changes the meshes of blocks whose padding reaches the edited voxel.
constexpr float EditMargin = 3.0f;

// Rounds towards minus infinity where a plain cast rounds towards zero: -0.5 gives voxel -1, not
// 0, so negative coordinates fall in the right block once shifted.
std::int32_t floorVoxel(float value) { return static_cast<std::int32_t>(std::floor(value)); }
}

// Blocks up to one block outside the editor viewer's box still count. With a box position of 0 and
// an end of 4 on an axis, -1 to 4 are in range. Outside the editor, or while the editor viewer has
// no record here, each position is in range.
bool VoxelTerrain::isInEditorRange(const ZEPH::Vector3i& position) const
{
    if (!isEditor())
        return true;
    const TerrainViewer* viewer = m_editorViewerId != 0 ? findViewer(m_editorViewerId) : nullptr;
    if (viewer == nullptr)
        return true;
    const VoxelBox& box = viewer->state.box;
    const ZEPH::Vector3i low = box.position - ZEPH::Vector3i(1, 1, 1);
    const ZEPH::Vector3i high = box.end() + ZEPH::Vector3i(1, 1, 1);
    return low.x <= position.x && position.x < high.x && low.y <= position.y && position.y < high.y &&
           low.z <= position.z && position.z < high.z;
}

EditorVoxelViewer* VoxelTerrain::getEditorViewer() const
{
    if (m_editorViewerId == 0)
        return nullptr;
    return dynamic_cast<EditorVoxelViewer*>(Instance::getByRuntimeId(static_cast<std::int64_t>(m_editorViewerId)));
}

// Unlike isInEditorRange, this uses the box without a margin. A running save lifts the limit,
// because it remeshes edited blocks wherever they lie.
bool VoxelTerrain::isOutsideEditorView(const ZEPH::Vector3i& position) const
{
    if (m_bSaving || !isEditor())
        return false;
    const TerrainViewer* viewer = m_editorViewerId != 0 ? findViewer(m_editorViewerId) : nullptr;
    return viewer != nullptr && !viewer->state.box.contains(position);
}

void VoxelTerrain::sendDirtyVoxels()
{
    ZEPH_PROFILE_NAMED("sendDirtyVoxels");
    // During a save the dirty box is kept, not applied: new entries in m_dirtyBlocks would stop
    // removeWaitList from ending the wait.
    if (getEditorViewer() == nullptr || !m_dirtyBox.isValid || m_bSaving)
        return;
    const std::uint32_t shift = m_dataMap->get_block_size_pow2();
    const ZEPH::Vector3& low = m_dirtyBox.vMin;
    const ZEPH::Vector3& high = m_dirtyBox.vMax;
    // The margin is added in voxels, then the shift turns voxels into block coordinates. With a
    // shift of 4, an edit at x = 1 spans voxels -2 to 4 and so blocks -1 to 0.
    const ZEPH::Vector3i first(floorVoxel(low.x - EditMargin) >> shift, floorVoxel(low.y - EditMargin) >> shift,
                               floorVoxel(low.z - EditMargin) >> shift);
    const ZEPH::Vector3i last(floorVoxel(high.x + EditMargin) >> shift, floorVoxel(high.y + EditMargin) >> shift,
                              floorVoxel(high.z + EditMargin) >> shift);
    ZEPH::Vector3i p;
    for (p.z = first.z; p.z <= last.z; ++p.z)
        for (p.x = first.x; p.x <= last.x; ++p.x)
            for (p.y = first.y; p.y <= last.y; ++p.y)
            {
                VoxelDataBlock* block = m_dataMap->find_block(p);
                if (block == nullptr)
                    block = m_dataMap->make_default_block(p);
                m_bDirty = true;
                m_dirtyBlocks.insert(p);
                // A block out of range stays in m_dirtyBlocks without a remesh until a save takes
                // it up in reloadDirtyBlocks.
                if (isInEditorRange(p))
                    make_block_dirty(p);
                // The flag guards the list: however often a block is edited, its position is added
                // once until a save clears the flag.
                if (block != nullptr && !block->m_bModified)
                {
                    block->m_bModified = true;
                    m_modifiedPositions.push_back(p);
                }
            }
    const std::int32_t blockSize = m_dataMap->get_block_size();
    scheduleMeshUpdatesInArea(VoxelBox(first * blockSize, (last - first) * blockSize));
    m_dirtyBox.setEmpty();
}

// A block already in the dirty state is left alone, so repeated edits do not queue it twice. A
// mesh block made here skips both checks and is queued at once; an existing one out of editor
// range is queued only during a save.
void VoxelTerrain::make_block_dirty(const ZEPH::Vector3i& position)
{
    ZEPH_PROFILE_NAMED("make_block_dirty");
    VoxelMeshBlock* block = m_meshMap->find_block(position);
    if (block == nullptr)
    {
        block = createMeshBlock(position);
        if (block == nullptr)
            return;
    }
    else if (block->mesh_state() == DirtyMeshState || (!isInEditorRange(position) && !m_bSaving))
        return;
    block->change_mesh_state(DirtyMeshState);
    m_meshUpdateQueue.push_back(position);
}

void VoxelTerrain::reloadDirtyBlocks()
{
    for (const ZEPH::Vector3i& position : m_dirtyBlocks)
    {
        // The entry is what lets applyDataResults accept the answer; without it the loaded voxels
        // would be dropped. An entry that already counts viewers keeps its count, since emplace
        // does not overwrite.
        m_blocksAwaitingData.emplace(position, 1);
        m_waitList.insert(position);
        m_loadQueue.push_back(position);
        make_block_dirty(position);
    }
    m_dirtyBlocks.clear();
}

// Works in two passes. With edits or waits pending, the first starts the reload and returns;
// removeWaitList or checkSaveTimeout calls again once both sets are empty, and that pass writes.
// Two edited blocks thus mean one call, two positions leaving the wait list, and a second call
// that writes the files.
void VoxelTerrain::saveTerrain()
{
    m_waitStartMs = 0;
    // Decided before reloadDirtyBlocks, which moves the dirty blocks into the wait list and
    // empties their set.
    m_bSaving = !m_dirtyBlocks.empty() || !m_waitList.empty();
    reloadDirtyBlocks();
    if (m_bSaving)
    {
        // Timed from here as well: a wait whose awaited meshes never come still ends.
        m_waitStartMs = VoxelClock::get().milliseconds();
        return;
    }
    writeTerrain();
    m_bDirty = false;
    m_bSaving = false;
}

void VoxelTerrain::removeWaitList(const ZEPH::Vector3i& position)
{
    ZEPH_PROFILE_NAMED("removeWaitList");
    // Each mesh that ends a wait restarts the clock: the time-out counts time without progress.
    if (m_waitList.erase(position) != 0 && m_bSaving)
        m_waitStartMs = VoxelClock::get().milliseconds();
    if (m_bSaving && m_dirtyBlocks.empty() && m_waitList.empty())
        saveTerrain();
}

void VoxelTerrain::checkSaveTimeout()
{
    if (!isEditor() || !m_bSaving)
        return;
    if (VoxelClock::get().milliseconds() - m_waitStartMs <= SAVE_WAIT_TIMEOUT_MS)
        return;
    ZEPH_LOG_WARNING("[VoxelTerrain] save of %s timed out: %zu blocks written without their new mesh", m_name.c_str(),
                     m_dirtyBlocks.size() + m_waitList.size());
    // With both sets empty, saveTerrain takes its writing pass instead of starting another wait.
    m_dirtyBlocks.clear();
    m_waitList.clear();
    saveTerrain();
}

void VoxelTerrain::waitForStreaming()
{
    if (VoxelServer* server = voxelServer())
        server->wait_for_streaming();
}

// Outside the editor, neither modified blocks nor the material set are stored. The mesh and vertex
// managers save whatever the stream's type is.
void VoxelTerrain::writeTerrain()
{
    if (auto* files = dynamic_cast<VoxelStreamBlockFiles*>(m_stream.get()))
    {
        const bool editor = isEditor();
        // The edits of this tick go to the stream first, and every request reaches its end
        // before the files are written.
        if (editor)
            save_all_modified_blocks();
        waitForStreaming();
        files->saveAllChunks();
        if (editor)
            files->saveUsedMaterialSet();
        files->saveCache();
    }
    if (TerrainMeshManager* meshes = terrainMeshManager())
        meshes->saveAll();
    if (TerrainVertexManager* vertices = terrainVertexManager())
        vertices->saveAll();
}

// The reset comes first because it drops queued work and waits for streaming, so earlier requests
// have ended when the storage is cleared.
void VoxelTerrain::clearStorage()
{
    resetTerrain();
    if (auto* files = dynamic_cast<VoxelStreamBlockFiles*>(m_stream.get()))
        files->clearStorage();
}

void VoxelTerrain::resetTerrain()
{
    // Stays set: a cleared terrain requests nothing until a new terrain is made.
    m_bStopLoading = true;
    m_dirtyBlocks.clear();
    m_waitList.clear();
    m_bSaving = false;
    VoxelServer* server = voxelServer();
    // The volume has no stream while its maps and caches are emptied, and gets it back once the
    // caches are cleared.
    if (server != nullptr)
        server->assign_volume_stream(m_volumeId, nullptr);
    m_blocksAwaitingData.clear();
    m_loadQueue.clear();
    m_resultHandlers.dataResults.clear();
    dropMeshWork();
    if (!m_voxelTool)
    {
        m_voxelTool = ZEPH::Ref<VoxelToolTerrain>(new VoxelToolTerrain(this, m_dataMap));
        if (m_stream)
            m_voxelTool->select_channel(1);
    }
    m_dataMap->clear();
    m_meshMap->clear();
    m_dirtyBox.setEmpty();
    m_meshUpdateQueue.clear();
    m_blocksToSave.clear();
    m_viewers.clear();
    m_viewerIndex.clear();
    if (auto* files = dynamic_cast<VoxelStreamBlockFiles*>(m_stream.get()))
    {
        // Requests of the stream still on the streaming worker end before its files go.
        waitForStreaming();
        if (!files->clearCache())
            files->setCachePath(freshCachePath());
        if (isEditor())
            files->clearUsedMaterialSet();
        files->clearChunkCache();
    }
    if (server != nullptr && m_stream)
        server->assign_volume_stream(m_volumeId, m_stream);
    if (TerrainMeshManager* meshes = terrainMeshManager())
        meshes->removeCollisionObjectAndData(m_name, getScene());
    if (server != nullptr)
        server->assign_volume_mesher(m_volumeId, m_mesher);
}
}
