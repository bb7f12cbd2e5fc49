/*
 * Paces section work on both threads and gathers the figures for the debug text. prepareFrame
 * turns the last visible list into m_workList, which updateGpuBuffers works through and submits;
 * tessSections advances the current visible list instead. Both lists run from near to far, so a
 * spent time budget postpones the farther sections first. A fixed-step clock lifts the time
 * limits.
 */
#include "client/render/sectiongrid/PrepareRenderBlocks.h"

#include "client/render/section/Rasterizer.h"
#include "client/render/sectiongrid/SectionPipelineHost.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/GameClock.h"
#include "engine/debug/TimeStamp.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/PureColorBlockRenderer.h"
#include "logic/world/MapInstance.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace QUADRON
{
namespace
{
constexpr double kBytesPerMB = double(1 << 20);

const ZEPH::RenderSwitches* rootSwitches()
{
    // Null without a root; callers then fall back to their own defaults.
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? &root->getRenderSettings().switches() : nullptr;
}

// A counted run's frame waits for the sections in view: no time budget cuts their build short,
// so what it shows does not depend on the machine's speed.
bool buildsWithoutBudget() { return ZEPH::GameClock::isFixedStep(); }

void flagPureColorRebuild()
{
    if (ZEPH::TessManager* manager = ZEPH::TessManager::Instance())
        if (ZEPH::PureColorBlockRenderer* renderer = manager->getRenderQueues().pureColorBlock)
            renderer->markDirty();
}
}

void PrepareRenderBlocks::prepareFrame(float partialTick)
{
    if (m_pRasterizer != nullptr)
    {
        const SectionCameraView camera = m_host.getCameraView();
        m_pRasterizer->resetFrame(camera.viewProjection, camera.farClip, camera.nearClip);
    }
    // This lowers the visit marks of all slots before the loop below sets those of the listed
    // slots to 0.
    updateCameraInfo(partialTick);
    // Copied now because visitSections sets the counter back to 0 later in the frame.
    m_statistics.occluded = m_nOccluded;
    m_statistics.unbuilt = 0;
    m_workList.clear();
    for (const VisibleEntry& entry : m_visible)
    {
        entry.slot->visitMark = 0;
        SectionRenderer* renderer = entry.slot->renderer.get();
        if (renderer == nullptr)
            continue;
        if (renderer->getBuildState() < SectionRenderer::StateBuilt)
            ++m_statistics.unbuilt;
        m_workList.push_back(renderer);
    }
}

void PrepareRenderBlocks::updateGpuBuffers(float partialTick)
{
    beginTiming();
    // The upload and duration times are still those of the previous pass; only the gap was just
    // measured, by beginTiming. The update must therefore come before the new pass overwrites
    // them.
    m_budget.update(m_nGpuUpdateUs, m_nDurationUs, m_nGapUs);
    updateAndtoCreateGpuBuf(partialTick);
    endTiming();
}

void PrepareRenderBlocks::beginTiming()
{
    m_nStartNs = ZEPH::TimeStamp::now();
    // The time between the end of the last pass and the start of this one, from nanoseconds to
    // microseconds.
    m_nGapUs = (m_nStartNs - m_nEndNs) / 1000;
}

void PrepareRenderBlocks::endTiming()
{
    m_nEndNs = ZEPH::TimeStamp::now();
    m_nDurationUs = (m_nEndNs - m_nStartNs) / 1000;
}

void PrepareRenderBlocks::updateAndtoCreateGpuBuf(float partialTick)
{
    const ZEPH::Vector3 viewer = m_host.getViewerRenderPos(partialTick);
    m_statistics.createdThisFrame = 0;
    m_statistics.workListSize = std::uint32_t(m_workList.size());
    // An infinite limit never compares as reached, so every renderer gets its upload step.
    const float limitNs = buildsWithoutBudget() ? std::numeric_limits<float>::infinity() : m_budget.getLimitNs();
    m_nGpuStartNs = ZEPH::TimeStamp::now();
    if (ZEPH::CPUTimer::IsActive())
        ZEPH::CPUTimer::Begin("(RT)updateAndtoCreateGpuBuf");
    std::size_t processed = 0;
    for (SectionRenderer* renderer : m_workList)
    {
        // Releases always run, so dirty sections drop their half-built data on a spent budget.
        renderer->toReleaseGpuBuf();
        // The clock is read before a renderer's steps, not during them, so the last one started
        // may overrun the limit. The loop continues instead of breaking so that the remaining
        // renderers still get their release.
        if (float(ZEPH::TimeStamp::now() - m_nGpuStartNs) >= limitNs)
            continue;
        if (renderer->toCreateGpuBuf())
        {
            flagPureColorRebuild();
            ++m_statistics.createdThisFrame;
        }
        renderer->toLoadBlockConfigTexture();
        ++processed;
    }
    m_nGpuUpdateUs = (ZEPH::TimeStamp::now() - m_nGpuStartNs) / 1000;
    ZEPH::CPUTimer::End();

    const ZEPH::RenderSwitches* switches = rootSwitches();
    const bool detail = switches != nullptr && switches->debugMessageDetail;
    // Takes back the extra section added by rangeFor: a render range of 160 blocks gives m_nRange
    // 11, and 11 * 16 - 16 is 160 again.
    const float rangeInBlocks = float(m_nRange * 16 - 16);
    std::uint32_t shadowCasters = 0;
    // Submission is a loop of its own, outside the time limit: a section whose upload was
    // postponed is still offered to the queues.
    for (SectionRenderer* renderer : m_workList)
    {
        if (!renderer->hasBlocks())
            continue;
        renderer->addToRenderQueue(viewer, rangeInBlocks);
        if (detail && (renderer->getFrustumFlags() & SectionRenderer::InShadowFrustum) != 0)
            ++shadowCasters;
    }
    // Drawn once more above; now the rebuild may start.
    for (SectionRenderer* renderer : m_workList)
        renderer->leaveDirtyVisible();
    m_host.updateShadowCamera();
    m_statistics.shadowCasters = shadowCasters;
    // The budget learns how many renderers got past the time check out of the whole list.
    m_budget.finishPass(processed, m_workList.size());
}

void PrepareRenderBlocks::tessSections()
{
    const std::int64_t startNs = ZEPH::TimeStamp::now();
    const ZEPH::RenderSwitches* switches = rootSwitches();
    // The maximum is halved because the empty-section branch doubles the budget, which would
    // otherwise overflow. Without a root the budget is 4000 microseconds.
    const std::int64_t budgetUs = buildsWithoutBudget() ? std::numeric_limits<std::int64_t>::max() / 2
                                  : switches != nullptr  ? switches->asynLoadSectionMaxInterval
                                                         : 4000;
    const auto elapsedUs = [&] { return (ZEPH::TimeStamp::now() - startNs) / 1000; };
    for (const VisibleEntry& entry : m_visible)
    {
        SectionRenderer* renderer = entry.slot->renderer.get();
        if (renderer == nullptr || renderer->getBuildState() < SectionRenderer::StateReady)
            continue;
        // Runs before any time check, so each call prepares at least one section if one is ready.
        renderer->toPrepareSection();
        if (renderer->hasBlocks())
        {
            // Time is checked between steps, so a step once begun runs to its end. Returning
            // leaves the section's later steps, and all farther sections, to another frame.
            if (elapsedUs() > budgetUs)
                return;
            renderer->toCollectBlockConfigs();
            if (elapsedUs() > budgetUs)
                return;
            renderer->toUpdateBlockFaceAndLight();
            if (elapsedUs() > budgetUs)
                return;
            renderer->toBuildRasterize(&m_manager);
            if (elapsedUs() > budgetUs)
                return;
        }
        else
        {
            // A section without blocks skips the config and face steps but may still need its
            // occluder data, after which the GPU buffer step is skipped too.
            if (renderer->skipToOccluderStep())
            {
                renderer->toBuildRasterize(&m_manager);
                renderer->toSkipGpuBuf();
            }
            // Empty sections may use twice the budget: with 4000 the loop stops here only past
            // 8000 microseconds.
            if (elapsedUs() > 2 * budgetUs)
                return;
        }
    }
}

// Refreshes only the chunk and renderer figures; the per-frame counters in the same struct are
// written by prepareFrame and updateGpuBuffers.
void PrepareRenderBlocks::collectStatistics()
{
    Statistics& s = m_statistics;
    s.chunkCount = 0;
    if (MapInstance* map = m_manager.getMap().get())
    {
        // The lock covers just the two counts and is released before the slots are walked.
        std::lock_guard guard(map->getChunkLock());
        const ChunkCache& cache = map->getChunkCache();
        s.chunkCount = std::uint32_t(std::max(cache.orderedCount(), cache.occupiedSlotCount()));
    }
    // 1000 chunks at 3808 bytes each come to about 3.63 MB.
    s.chunkMemoryMB = float(double(s.chunkCount) * ChunkBytes / kBytesPerMB);
    s.rendererCount = 0;
    s.renderersWithBlocks = 0;
    s.cpuMemoryMB = 0.0f;
    s.vertexCount = 0;
    s.gpuMemoryMB = 0.0f;
    for (const SectionRendererManager::RendererInfo& slot : m_manager.getSlots())
    {
        const SectionRenderer* renderer = slot.renderer.get();
        if (renderer == nullptr)
            continue;
        ++s.rendererCount;
        // Added before the block check, so empty sections count towards CPU memory but not towards
        // vertices or GPU memory.
        s.cpuMemoryMB += renderer->getCpuMemoryMB();
        if (!renderer->hasBlocks())
            continue;
        ++s.renderersWithBlocks;
        s.vertexCount += renderer->getVertexCount();
        s.gpuMemoryMB += renderer->getGpuMemoryMB();
    }
}
}
