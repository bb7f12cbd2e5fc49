#pragma once

#include "client/render/sectiongrid/SectionRendererManager.h"
#include "client/render/sectiongrid/SectionUploadBudget.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "logic/world/ChunkHolder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace QUADRON
{
class BlockConfigManagerClient;
class ChunkClient;
struct ChunkClientData;
class GameSettings;
class MapInstance;
class Rasterizer;
class SectionPipelineHost;

// One entry of the walk queue: a section's position and its slot (which holds a renderer made
// for it), and the face it was entered through (-1 for the camera's own section). Faces:
// down 0, up 1, north 2, south 3, west 4, east 5.
struct VisitInfo
{
    std::array<std::int32_t, 3> at;
    std::int8_t entryFace;
    std::uint32_t slot;
};

// Decides every frame which sections of the current map are drawn, in which order, and paces
// the work that builds them. Per frame, in this order:
// - prepareFrame (main thread): the walk's set-up and last frame's visible list as this
//   frame's work list;
// - updateGpuBuffers (main thread): release, texture and upload steps of the work list within
//   an adaptive budget, then its submission to the render queues;
// - visitSections (tessellation thread, stage 1): the outward walk from the camera's section
//   through the sections' face-to-face visibility, in the frusta, nearest first, occluded
//   sections dropped;
// - tessSections (tessellation thread, stage 2): the thread's build steps of the visible list.
// The main-thread calls run while the thread is idle; no lock guards the fields.
class PrepareRenderBlocks : public ZEPH::AllocatedObject<ZEPH::CategorisedAllocPolicy>
{
public:
    struct VisibleEntry
    {
        SectionRendererManager::RendererInfo* slot;
        // In section units, from the camera's section.
        float distanceSquared;
    };
    // For the client's debug text.
    struct Statistics
    {
        std::uint32_t chunkCount = 0;
        float chunkMemoryMB = 0.0f;
        std::uint32_t rendererCount = 0;
        std::uint32_t renderersWithBlocks = 0;
        float cpuMemoryMB = 0.0f;
        std::uint64_t vertexCount = 0;
        float gpuMemoryMB = 0.0f;
        std::uint32_t createdThisFrame = 0;
        std::uint32_t unbuilt = 0;
        std::uint32_t workListSize = 0;
        std::uint32_t shadowCasters = 0;
        std::uint64_t occluded = 0;
    };
    static constexpr std::int32_t TopSection = 15;
    static constexpr float OcclusionDistanceSquared = 64.0f;
    static constexpr std::uint32_t MaxRasterizedSections = 80;
    static constexpr std::uint32_t BoxTestMinOpaqueCubes = 20;
    static constexpr std::uint32_t ChunkBytes = 3808;

    // The grid side from the settings: the largest render range in blocks / 16 + 1.
    static std::int32_t gridSizeFor(const GameSettings& settings);
    // The walk range from the settings: the current render range in blocks / 16 + 1.
    static std::int32_t rangeFor(const GameSettings& settings);

    PrepareRenderBlocks(SectionPipelineHost& host, BlockConfigManagerClient& configs, std::int32_t gridSize);
    // The grid side and the walk range from the settings.
    PrepareRenderBlocks(SectionPipelineHost& host, BlockConfigManagerClient& configs, const GameSettings& settings);
    ~PrepareRenderBlocks();
    PrepareRenderBlocks(const PrepareRenderBlocks&) = delete;
    PrepareRenderBlocks& operator=(const PrepareRenderBlocks&) = delete;

    void setRasterizer(Rasterizer* rasterizer) { m_pRasterizer = rasterizer; }
    // In sections; the grid window still bounds the walk.
    void setCurRenderChunkRange(std::int32_t range);
    std::int32_t getCurRenderChunkRange() const { return m_nRange; }
    // Every renderer deleted; the new ones belong to the map. The thread must be idle.
    void reset(std::shared_ptr<MapInstance> map);

    // Section coordinates; a position outside the window is skipped.
    void markSectionDirty(std::int32_t x, std::int32_t y, std::int32_t z);
    // Block coordinates: the block's section and the neighbours its border faces touch.
    void markBlockDirty(std::int32_t x, std::int32_t y, std::int32_t z);
    // The section, its four horizontal neighbours and the one below (above at y 0).
    void markSectionAndNeighboursDirty(std::int32_t x, std::int32_t y, std::int32_t z);
    SectionRenderer* getSectionRenderer(std::int32_t x, std::int32_t y, std::int32_t z);

    // The frame's steps, in their order.
    void prepareFrame(float partialTick);
    void updateGpuBuffers(float partialTick);
    void visitSections(float partialTick);
    void tessSections();

    void updateCameraInfo(float partialTick);
    void collectStatistics();

    SectionRendererManager& getManager() { return m_manager; }
    const std::vector<VisibleEntry>& getVisibleList() const { return m_visible; }
    const std::vector<SectionRenderer*>& getWorkList() const { return m_workList; }
    std::uint64_t getOccludedCount() const { return m_nOccluded; }
    const Statistics& getStatistics() const { return m_statistics; }
    const SectionUploadBudget& getUploadBudget() const { return m_budget; }
    std::int64_t getGpuUpdateUs() const { return m_nGpuUpdateUs; }

private:
    // A chunk column as the walk found it, looked up once a walk and let go at its end.
    struct ColumnEntry
    {
        ChunkHolder holder;
        ChunkClient* chunk = nullptr;
        // The column record as the walk first read it, held so that each visit reads a word
        // without taking the record's lock.
        std::shared_ptr<const ChunkClientData> data;
        std::int32_t x = 0;
        std::int32_t z = 0;
        bool lookedUp = false;
    };

    std::array<std::int32_t, 3> cameraSection(float partialTick) const;
    // The visibility word of the section being left, read once for all its faces when the
    // first of them needs it.
    struct EntryWord
    {
        bool known = false;
        std::uint32_t bits = 0;
    };
    void visitNeighbour(const VisitInfo& entry, int face, EntryWord& word);
    // Bit pairBit(entry, exit) set when the section lets the view through from entry to exit:
    // every pair above and below the map, none without a chunk.
    std::uint32_t visibilityWordOf(const std::array<std::int32_t, 3>& section);
    ColumnEntry& columnAt(std::int32_t x, std::int32_t z);
    void dropOccluded();

    void beginTiming();
    void updateAndtoCreateGpuBuf(float partialTick);
    void endTiming();

    SectionPipelineHost& m_host;
    SectionRendererManager m_manager;
    Rasterizer* m_pRasterizer = nullptr;
    std::int32_t m_nRange;
    // A slot's walk this frame, a bit a face: the faces it was entered through, and those it was
    // left by (its visibility word let the view through).
    struct VisitFlags
    {
        std::uint8_t entered = 0;
        std::uint8_t exitsTried = 0;
    };
    std::vector<VisitFlags> m_visited;
    // The farthest a walked section lies from the centre on each axis, this walk.
    std::int64_t m_nReach = 0;
    // The walk's first-in, first-out queue: entries before m_nQueueHead were visited.
    std::vector<VisitInfo> m_queue;
    std::size_t m_nQueueHead = 0;
    std::vector<VisibleEntry> m_visible;
    std::uint64_t m_nOccluded = 0;
    std::vector<ColumnEntry> m_columns;

    std::int64_t m_nStartNs = 0;
    std::int64_t m_nEndNs = 0;
    std::int64_t m_nDurationUs = 0;
    std::int64_t m_nGapUs = 0;
    std::int64_t m_nGpuStartNs = 0;
    std::int64_t m_nGpuUpdateUs = 0;
    SectionUploadBudget m_budget;
    Statistics m_statistics;
    std::vector<SectionRenderer*> m_workList;
};
}
