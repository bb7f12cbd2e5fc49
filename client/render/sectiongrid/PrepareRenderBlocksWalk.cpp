/*
 * Finds the sections to draw by a breadth-first walk from the camera's section. updateCameraInfo
 * must clear the per-slot state first; visitSections then runs the queue, with visitNeighbour
 * deciding on each step from range, face-to-face visibility and frustum. Visibility words come
 * from chunk columns that columnAt caches for one walk. The result is sorted by distance and
 * thinned by dropOccluded, which relies on that order.
 */
#include "client/render/sectiongrid/PrepareRenderBlocks.h"

#include "client/chunk/ChunkClient.h"
#include "client/chunk/SectionFace.h"
#include "client/chunk/SectionVisibilityCalculator.h"
#include "client/render/section/Rasterizer.h"
#include "client/render/sectiongrid/SectionPipelineHost.h"
#include "engine/math/Math.h"
#include "engine/root/Root.h"
#include "engine/tessrasterize/TessRasterize.h"
#include "logic/world/MapInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace QUADRON
{
namespace
{
// Flooring before the shift keeps negative positions right: -0.5 becomes block -1 and section -1,
// where truncation would give section 0.
std::int32_t sectionOf(float blockCoordinate) { return ZEPH::Math::FloorToInt(blockCoordinate) >> 4; }

bool blockUpdateOn()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    // Without a root, block updates count as switched on.
    return root == nullptr || root->getRenderSettings().switches().enableBlockUpdate;
}
}

std::array<std::int32_t, 3> PrepareRenderBlocks::cameraSection(float partialTick) const
{
    const ZEPH::Vector3 viewer = m_host.getViewerRenderPos(partialTick);
    return {sectionOf(viewer.x), sectionOf(viewer.y), sectionOf(viewer.z)};
}

void PrepareRenderBlocks::updateCameraInfo(float partialTick)
{
    const SectionCameraView camera = m_host.getCameraView();
    m_manager.setCentre(cameraSection(partialTick), camera.frustum);
    for (SectionRendererManager::RendererInfo& slot : m_manager.getSlots())
    {
        slot.frustumState = SectionRendererManager::FrustumUntested;
        // Marks count down by one a frame and stop at 0: 3 becomes 2, while 1 and 0 become 0.
        slot.visitMark = slot.visitMark < 2 ? 0 : std::int16_t(slot.visitMark - 1);
    }
    // Bits left from the last walk would make visitNeighbour take faces as already used and end
    // the new walk early.
    std::fill(m_visited.begin(), m_visited.end(), VisitFlags{});
    // The shadow camera is brought up to date before its frustum is read on the next line.
    m_host.updateShadowCamera();
    m_manager.setFrusta(camera.frustum, m_host.getShadowFrustum());
}

void PrepareRenderBlocks::visitSections(float partialTick)
{
    m_nOccluded = 0;
    // Emptied before the switch is checked, so with block updates off nothing is listed and the
    // next frame's work list is empty.
    m_visible.clear();
    if (!blockUpdateOn())
        return;
    const std::array<std::int32_t, 3> s = cameraSection(partialTick);
    // Both the walk range and the grid window bound a neighbour, each axis alike.
    m_nReach = std::min<std::int64_t>(m_nRange / 2, m_manager.getHalfSize());
    SectionRenderer* start = m_manager.getRenderer(s[0], s[1], s[2]);
    // The camera's section has no entry face, hence -1. If it has no renderer or lies outside the
    // frustum, the queue stays empty and no section is visible.
    if (start != nullptr && m_manager.isInFrustum(s[0], s[1], s[2]))
        m_queue.push_back({s, -1, std::uint32_t(m_manager.slotIndex(s[0], s[1], s[2]))});
    while (m_nQueueHead < m_queue.size())
    {
        // Copied, not referenced: visitNeighbour appends to m_queue, which may move its storage.
        const VisitInfo entry = m_queue[m_nQueueHead++];
        const std::array<std::int32_t, 3>& p = entry.at;
        SectionRendererManager::RendererInfo& slot = m_manager.slot(entry.slot);
        // A section can be queued once for each face it is entered through, but the mark lets it
        // into the visible list only once.
        if (slot.visitMark != SectionRendererManager::VisibleMark)
        {
            slot.visitMark = SectionRendererManager::VisibleMark;
            const float dx = float(p[0] - s[0]);
            const float dy = float(p[1] - s[1]);
            const float dz = float(p[2] - s[2]);
            m_visible.push_back({&slot, dx * dx + dy * dy + dz * dz});
        }
        // Only outward from the camera's section.
        EntryWord word;
        // A section level with the camera on an axis may go both ways along it; one already to the
        // east goes on only east. The extra limits on y keep the walk from leaving the map at its
        // top or bottom.
        if (p[0] >= s[0])
            visitNeighbour(entry, FaceEast, word);
        if (p[0] <= s[0])
            visitNeighbour(entry, FaceWest, word);
        if (p[2] >= s[2])
            visitNeighbour(entry, FaceSouth, word);
        if (p[2] <= s[2])
            visitNeighbour(entry, FaceNorth, word);
        if (p[1] >= s[1] && p[1] < TopSection)
            visitNeighbour(entry, FaceUp, word);
        if (p[1] > 0 && p[1] <= s[1])
            visitNeighbour(entry, FaceDown, word);
    }
    // The walk's references keep no chunk alive beyond it.
    for (ColumnEntry& column : m_columns)
    {
        column.holder.reset();
        column.chunk = nullptr;
        column.data.reset();
        column.lookedUp = false;
    }
    // Emptied, its storage kept for the next walk.
    m_queue.clear();
    m_nQueueHead = 0;
    // Queue order is by steps, not distance: offset (2, 0, 0) is reached in two steps with squared
    // distance 4, (1, 1, 1) in three with squared distance 3. Occlusion and the build budget both
    // need the nearer one first.
    std::sort(m_visible.begin(), m_visible.end(),
              [](const VisibleEntry& a, const VisibleEntry& b) { return a.distanceSquared < b.distanceSquared; });
    dropOccluded();
}

void PrepareRenderBlocks::visitNeighbour(const VisitInfo& entry, int face, EntryWord& word)
{
    // A section entered again, through another face, may leave by the faces the first entry
    // could not; a face it has left by already leads where it led then (the neighbour's
    // window, frustum and entered faces are the same), so it is not tried again.
    VisitFlags& from = m_visited[entry.slot];
    if ((from.exitsTried & (1u << face)) != 0)
        return;
    const std::array<std::int32_t, 3>& at = entry.at;
    const std::int32_t qx = at[0] + kSectionFaceSteps[face][0];
    const std::int32_t qy = at[1] + kSectionFaceSteps[face][1];
    const std::int32_t qz = at[2] + kSectionFaceSteps[face][2];
    const std::array<std::int32_t, 3>& centre = m_manager.getCentre();
    // The bound is a box around the grid's centre. With m_nRange 11 the reach is 5, unless the
    // grid's half size is smaller, so 11 sections fit along an axis. The 64-bit difference cannot
    // overflow.
    if (std::llabs(std::int64_t(qx) - centre[0]) > m_nReach || std::llabs(std::int64_t(qz) - centre[2]) > m_nReach ||
        std::llabs(std::int64_t(qy) - centre[1]) > m_nReach)
        return;
    const std::size_t index = m_manager.slotIndex(qx, qy, qz);
    // The renderer is made on first sight, whether or not the walk goes on into it.
    m_manager.rendererInSlot(index, qx, qy, qz);
    // The camera's own section skips this test, as the view starts inside it and may leave by any
    // face.
    if (entry.entryFace >= 0)
    {
        if (!word.known)
            word = {true, visibilityWordOf(at)};
        if ((word.bits >> SectionVisibilityCalculator::pairBit(entry.entryFace, face) & 1u) == 0)
            return;
    }
    // Recorded only once the view is let through. An exit blocked for this entry face stays open
    // to a later entry through another face.
    from.exitsTried = std::uint8_t(from.exitsTried | (1u << face));
    // Leaving by east (5) enters the neighbour by west (4), so bit 4 is the one tested and set
    // there. Since a face's bit is set when its entry is queued, no face queues the same section
    // twice and the walk ends.
    const int entered = oppositeSectionFace(face);
    VisitFlags& visited = m_visited[index];
    if ((visited.entered & (1u << entered)) != 0 || !m_manager.isSlotInFrustum(index, qx, qy, qz))
        return;
    m_queue.push_back({{qx, qy, qz}, std::int8_t(entered), std::uint32_t(index)});
    visited.entered = std::uint8_t(visited.entered | (1u << entered));
}

std::uint32_t PrepareRenderBlocks::visibilityWordOf(const std::array<std::int32_t, 3>& section)
{
    const std::int32_t y = section[1];
    // Outside the map every bit is set, so the view passes freely; this also keeps y within the
    // visibility array.
    if (y < 0 || y > TopSection)
        return ~0u;
    if (m_host.hasNoChunks())
        return 0;
    ColumnEntry& column = columnAt(section[0], section[2]);
    if (column.chunk == nullptr || column.data == nullptr)
        return 0;
    std::uint32_t word = column.data->visibility[y];
    // A stale word is recomputed on demand and written back to the column record. Without a
    // calculator the stale word is used as it stands.
    if ((word & ChunkClient::kVisibilityStale) != 0)
    {
        if (SectionVisibilityCalculator* calculator = m_host.getVisibilityCalculator())
        {
            ChunkClientData& record = column.chunk->makeColumnDataUnique();
            bool complete = false;
            word = calculator->computeVisibility(*column.chunk, y, complete, true);
            record.visibility[y] = word;
            // Taken again after the write so that later visits in this walk read the new word.
            column.data = column.chunk->holdColumnData();
        }
    }
    return word;
}

PrepareRenderBlocks::ColumnEntry& PrepareRenderBlocks::columnAt(std::int32_t x, std::int32_t z)
{
    ColumnEntry& column = m_columns[m_manager.columnIndex(x, z)];
    // The coordinates are compared as well, so an entry is reused only for its own column. A
    // missing chunk is remembered too, which spares a second lookup under the chunk lock.
    if (column.lookedUp && column.x == x && column.z == z)
        return column;
    column = ColumnEntry();
    column.x = x;
    column.z = z;
    column.lookedUp = true;
    if (MapInstance* map = m_manager.getMap().get())
    {
        // A lookup that never creates: a missing chunk hides what lies behind it.
        std::lock_guard guard(map->getChunkLock());
        column.holder = map->getChunkCache().getHolder(ChunkPos{x, z});
    }
    column.chunk = dynamic_cast<ChunkClient*>(column.holder.get());
    if (column.chunk != nullptr)
        column.data = column.chunk->holdColumnData();
    return column;
}

void PrepareRenderBlocks::dropOccluded()
{
    if (m_pRasterizer == nullptr)
        return;
    const ZEPH::Frustum& frustum = m_manager.getCameraFrustum();
    std::uint32_t rasterized = 0;
    const auto hidden = [&](const VisibleEntry& entry) {
        // Each listed slot has a renderer: visitSections checked the first, and visitNeighbour
        // made the others before queuing them.
        const SectionRenderer& renderer = *entry.slot->renderer;
        // Sections without blocks are kept, so tessSections can still prepare them.
        if (!renderer.hasBlocks())
            return false;
        bool occluded = false;
        bool needBoxTest = true;
        // Covers sections up to 8 section lengths away (8 * 8 = 64), until 80 with occluder quads
        // have been rasterized. Those without quads do not use up the count.
        if (entry.distanceSquared <= OcclusionDistanceSquared && rasterized < MaxRasterizedSections)
        {
            const Rasterizer::SectionResult result = m_pRasterizer->rasterizeSection(renderer, frustum);
            occluded = result.allHidden;
            // A section found at least partly visible needs no further test. Sections past the
            // limits above keep the initial true and are judged by the box test alone.
            needBoxTest = result.allHidden && result.needBoxTest;
            const ZEPH::TessRasterize* mesh = renderer.getOccluderMesh();
            if (mesh != nullptr && !mesh->getQuads().empty())
                ++rasterized;
        }
        if (needBoxTest)
        {
            // With 20 opaque cubes or fewer the section is kept, even if the rasterizer had
            // reported it hidden and asked for the box test.
            if (renderer.getOpaqueCubeCount() <= BoxTestMinOpaqueCubes)
                return false;
            occluded = !m_pRasterizer->testSection(renderer.getSectionX(), renderer.getSectionY(),
                                                   renderer.getSectionZ());
        }
        return occluded;
    };
    // Front to back, kept entries moving up: each is judged against the nearer occluders.
    std::size_t kept = 0;
    // kept never passes i, so a write cannot overwrite an entry that is still to be judged.
    for (std::size_t i = 0; i < m_visible.size(); ++i)
    {
        if (hidden(m_visible[i]))
            ++m_nOccluded;
        else
            m_visible[kept++] = m_visible[i];
    }
    m_visible.resize(kept);
}
}
