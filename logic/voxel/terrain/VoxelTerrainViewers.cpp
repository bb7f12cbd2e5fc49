// The terrain's viewer pass: which data blocks are loaded and which mesh blocks exist, from the
// boxes of the voxel server's viewers of the terrain's scene, and the loads and saves it sends.
#include "logic/voxel/terrain/VoxelTerrain.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Math.h"
#include "engine/scene/Camera.h"
#include "logic/instance/Scene.h"

#include <cmath>

namespace QUADRON
{
// One pass over the viewers, in an order the steps depend on: vanished viewers get an empty box,
// live ones their new box, the box differences load and release blocks, and only then do the
// vanished records go, since the difference step reads them. Requests gathered on the way are sent
// last, in one batch.
void VoxelTerrain::removeDestoryViewers()
{
    if (!m_dataMap || !m_meshMap)
        return;
    const std::vector<std::size_t> vanished = destroyViewers();
    VoxelServer* server = voxelServer();
    Scene* scene = getScene();
    if (server != nullptr && scene != nullptr)
    {
        ZEPH::Camera* camera = scene->getCamera();
        const ZEPH::Vector3* cameraPosition = camera != nullptr ? &camera->getPosition() : nullptr;
        const auto context = static_cast<std::uint64_t>(scene->getId());
        // Copied: moving a viewer to the camera changes the table's records.
        std::vector<std::pair<std::uint64_t, VoxelServer::Viewer>> viewers;
        for (const auto& [id, viewer] : server->getViewers())
            if (viewer.context == context)
                viewers.emplace_back(id, viewer);
        for (const auto& [id, viewer] : viewers)
            updateViewer(id, viewer, cameraPosition);
    }
    if (m_stream && m_bEnabled)
        updateVisibleBlock();
    // From the highest index down, because removeViewerAt fills a gap with the last record. With
    // four viewers and 1 and 3 vanished, 3 goes first and then 2 moves into 1; the other way
    // round, 3 would move into 1 and index 3 would no longer exist.
    for (auto it = vanished.rbegin(); it != vanished.rend(); ++it)
        removeViewerAt(*it);
    send_block_data_requests();
}

// Without a voxel server, each viewer counts as vanished. The returned indices ascend and stay
// valid during the pass, as updateViewer only appends records.
std::vector<std::size_t> VoxelTerrain::destroyViewers()
{
    VoxelServer* server = voxelServer();
    std::vector<std::size_t> vanished;
    for (std::size_t i = 0; i < m_viewers.size(); ++i)
    {
        if (server != nullptr && server->hasViewer(m_viewers[i].id))
            continue;
        vanished.push_back(i);
        // Its box moves to the empty box, so the blocks it viewed lose its view before it goes.
        m_viewers[i].previousState = m_viewers[i].state;
        m_viewers[i].state = ViewerSnapshot();
    }
    return vanished;
}

void VoxelTerrain::updateViewer(std::uint64_t viewerId, const VoxelServer::Viewer& viewer,
                                const ZEPH::Vector3* cameraPosition)
{
    if (cameraPosition != nullptr)
        voxelServer()->setViewerPosition(viewerId, *cameraPosition);
    std::size_t index = findViewerIndex(viewerId);
    if (index == m_viewers.size())
    {
        TerrainViewer added;
        added.id = viewerId;
        m_viewers.push_back(added);
        m_viewerIndex[viewerId] = index;
    }
    // Taken after the push_back, which may move the records.
    TerrainViewer& state = m_viewers[index];
    state.previousState = state.state;
    ViewerSnapshot& now = state.state;
    now.viewDistance = std::min(viewer.viewDistance, m_maxViewDistance);
    const std::uint32_t pow2 = m_dataMap->get_block_size_pow2();
    // A viewer follows the camera, which a script may place at any finite position.
    now.blockPosition = ZEPH::Vector3i(ZEPH::Math::FloorToInt(viewer.position.x),
                                       ZEPH::Math::FloorToInt(viewer.position.y),
                                       ZEPH::Math::FloorToInt(viewer.position.z)) >>
                        pow2;
    now.requiresVisuals = viewer.requiresVisuals;
    if (now.requiresVisuals)
    {
        const std::int32_t blockSize = m_dataMap->get_block_size();
        // The distance in blocks rounded up, plus one. With blocks of 16 voxels, a distance of 100
        // gives -6.25, floored to -7, so an extent of 8; a distance of 96 gives 7.
        const auto extent =
            static_cast<std::int32_t>(1 - std::floor(-static_cast<double>(now.viewDistance) / blockSize));
        now.box = VoxelBox::fromCenterExtents(now.blockPosition, ZEPH::Vector3i(extent, extent, extent));
    }
    else
        now.box = VoxelBox();
}

// Answers m_viewers.size() when there is no record, which updateViewer uses as the index of the
// one it appends. A map entry is followed only if the record it names carries the same id.
std::size_t VoxelTerrain::findViewerIndex(std::uint64_t viewerId) const
{
    const auto it = m_viewerIndex.find(viewerId);
    if (it == m_viewerIndex.end() || it->second >= m_viewers.size() || m_viewers[it->second].id != viewerId)
        return m_viewers.size();
    return it->second;
}

const TerrainViewer* VoxelTerrain::findViewer(std::uint64_t viewerId) const
{
    const std::size_t index = findViewerIndex(viewerId);
    return index < m_viewers.size() ? &m_viewers[index] : nullptr;
}

// Cells in both boxes keep their counts; only the differences are touched. A viewer that moves one
// block along x releases one layer of cells behind it and views one layer ahead, first in the data
// map, then in the mesh map.
void VoxelTerrain::updateVisibleBlock()
{
    for (const TerrainViewer& viewer : m_viewers)
    {
        const VoxelBox& before = viewer.previousState.box;
        const VoxelBox& now = viewer.state.box;
        if (before == now)
            continue;
        const auto eachCell = [](void (VoxelTerrain::*operation)(const ZEPH::Vector3i&), VoxelTerrain* self) {
            return [operation, self](const VoxelBox& piece) {
                piece.forEachCell([operation, self](const ZEPH::Vector3i& p) { (self->*operation)(p); });
            };
        };
        VoxelBox::difference(before, now, eachCell(&VoxelTerrain::releaseDataBlock, this));
        VoxelBox::difference(now, before, eachCell(&VoxelTerrain::viewDataBlock, this));
        VoxelBox::difference(before, now, eachCell(&VoxelTerrain::releaseMeshBlock, this));
        VoxelBox::difference(now, before, eachCell(&VoxelTerrain::viewMeshBlock, this));
    }
}

// Fills the gap with the last record instead of shifting, so m_viewerIndex needs one correction.
// The id is erased first, while the record still holds it.
void VoxelTerrain::removeViewerAt(std::size_t index)
{
    m_viewerIndex.erase(m_viewers[index].id);
    if (index + 1 != m_viewers.size())
    {
        m_viewers[index] = m_viewers.back();
        m_viewerIndex[m_viewers[index].id] = index;
    }
    m_viewers.pop_back();
}

namespace
{
// Puts the last element in the place of the first match, so nothing is shifted but the list's
// order changes.
template <typename List>
void eraseByLast(List& list, const ZEPH::Vector3i& position)
{
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == position)
        {
            list[i] = list.back();
            list.pop_back();
            return;
        }
    }
}
}

// An absent block is requested for its first viewer only; later ones raise the count. Two viewers
// of the same absent block make one load and a count of 2, which applyDataResults hands to the
// block when it arrives.
void VoxelTerrain::viewDataBlock(const ZEPH::Vector3i& position)
{
    if (m_bStopLoading)
        return;
    if (VoxelDataBlock* block = m_dataMap->find_block(position))
    {
        ++block->m_viewerCount;
        return;
    }
    auto [it, inserted] = m_blocksAwaitingData.emplace(position, 1);
    if (inserted)
        m_loadQueue.push_back(position);
    else
        ++it->second;
}

void VoxelTerrain::releaseDataBlock(const ZEPH::Vector3i& position)
{
    if (VoxelDataBlock* block = m_dataMap->find_block(position))
    {
        if (--block->m_viewerCount == 0)
        {
            m_dataMap->erase_block(position, [this](VoxelDataBlock* released) {
                if (!released->m_bModified)
                    return;
                // The block is leaving the map, so its voxel buffer is queued without the copy
                // that save_all_modified_blocks makes.
                m_blocksToSave.push_back({released->m_voxels, released->m_position});
                released->m_bModified = false;
            });
            // A save may be reloading this block; without the entry, a late answer is ignored
            // instead of bringing the block back.
            m_blocksAwaitingData.erase(position);
        }
        return;
    }
    const auto it = m_blocksAwaitingData.find(position);
    if (it == m_blocksAwaitingData.end() || --it->second != 0)
        return;
    // If the request has already been sent, the queue no longer holds it, and applyDataResults
    // drops the answer for want of an entry.
    m_blocksAwaitingData.erase(it);
    eraseByLast(m_loadQueue, position);
}

void VoxelTerrain::viewMeshBlock(const ZEPH::Vector3i& position)
{
    VoxelMeshBlock* block = m_meshMap->find_block(position);
    if (block == nullptr)
        block = createMeshBlock(position);
    if (block == nullptr)
        return;
    ++block->m_viewerCount;
    tryScheduleMeshUpdate(*block);
}

// The map takes ownership, so the returned pointer holds until the block is erased. The viewer
// count is left to the caller: viewMeshBlock adds one, make_block_dirty none.
VoxelMeshBlock* VoxelTerrain::createMeshBlock(const ZEPH::Vector3i& position)
{
    std::unique_ptr<VoxelMeshBlock> made(VoxelMeshBlock::create(position, 1 << m_meshMap->get_block_size_pow2(), 0));
    if (!made)
        return nullptr;
    VoxelMeshBlock* block = made.get();
    block->set_scene(getScene());
    m_meshMap->set_block(position, std::move(made));
    return block;
}

void VoxelTerrain::releaseMeshBlock(const ZEPH::Vector3i& position)
{
    VoxelMeshBlock* block = m_meshMap->find_block(position);
    if (block == nullptr || --block->m_viewerCount != 0)
        return;
    m_blocksAwaitingData.erase(position);
    eraseByLast(m_meshUpdateQueue, position);
    m_meshMap->erase_block(position);
}

void VoxelTerrain::send_block_data_requests()
{
    ZEPH_PROFILE_NAMED("send_block_data_requests");
    if (m_loadQueue.empty() && m_blocksToSave.empty())
        return;
    if (VoxelServer* server = voxelServer())
    {
        for (const ZEPH::Vector3i& position : m_loadQueue)
            server->queue_block_load(m_volumeId, position);
        if (m_stream)
            for (const BlockSaveItem& item : m_blocksToSave)
                server->queue_block_save(m_volumeId, item.voxels, item.position);
    }
    m_loadQueue.clear();
    m_blocksToSave.clear();
}

void VoxelTerrain::save_all_modified_blocks()
{
    // A position may name a block stored since (its flag then tells) or none.
    for (const ZEPH::Vector3i& position : m_modifiedPositions)
    {
        VoxelDataBlock* block = m_dataMap->find_block(position);
        if (block == nullptr || !block->m_bModified)
            continue;
        // A copy, since the block stays in the map and may be edited before its save is done.
        // Clearing the flag lets the next edit list the position again.
        m_blocksToSave.push_back({block->m_voxels->copy_whole(), block->m_position});
        block->m_bModified = false;
    }
    m_modifiedPositions.clear();
    send_block_data_requests();
}

void VoxelTerrain::applyDataResults()
{
    const std::int32_t blockSize = m_dataMap->get_block_size();
    const ZEPH::Vector3i wholeBlock(blockSize, blockSize, blockSize);
    // Taken out first: nothing below adds results, but the list is the server's to fill.
    std::vector<DataRequestResult> results = std::move(m_resultHandlers.dataResults);
    m_resultHandlers.dataResults.clear();
    for (DataRequestResult& result : results)
    {
        if (result.type != DataRequestResult::RESULT_LOADED)
            continue;
        const auto awaited = m_blocksAwaitingData.find(result.position);
        if (awaited == m_blocksAwaitingData.end())
        {
            // The block is no longer wanted, so its voxels are not stored; a save waiting for it
            // must stop waiting here.
            removeWaitList(result.position);
            continue;
        }
        // Still awaited: the request goes again and its answer must find the block wanted.
        if (result.dropped)
        {
            m_loadQueue.push_back(result.position);
            continue;
        }
        const std::int32_t viewers = awaited->second;
        // Erased before the checks below, so an answer without voxels or of the wrong size is not
        // requested again.
        m_blocksAwaitingData.erase(awaited);
        if (!result.voxels || result.voxels->get_size() != wholeBlock)
            continue;
        const bool existed = m_dataMap->find_block(result.position) != nullptr;
        VoxelDataBlock* block = m_dataMap->put_block_voxels(result.position, std::move(result.voxels));
        if (block == nullptr)
            continue;
        // A block already in the map has its own count, which the 1 entered by reloadDirtyBlocks
        // must not replace.
        if (!existed)
            block->m_viewerCount = viewers;
        scheduleMeshUpdatesInArea(VoxelBox(result.position * blockSize, wholeBlock));
    }
}
}
