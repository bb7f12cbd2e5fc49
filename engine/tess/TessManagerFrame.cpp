/*
 * Sorts renderables into the render queues for a frame, advances the animation clock and keeps the
 * draw statistics. An add call turns the renderable's level and kind into a slot of a queue table,
 * or goes straight to a single queue, and drops the renderable when no queue is there. Queues only
 * collect here; clearing them at the end of the frame lets the next frame start afresh. With frame
 * profiling on, that same step publishes the running statistics as the last complete frame's, so
 * it must come after the frame's draws have been counted.
 */
#include "engine/debug/SwitchableProfiler.h"
#include "engine/gizmo/GizmoRenderQueue.h"
#include "engine/gizmo/GizmoTransformRenderQueue.h"
#include "engine/gizmo/GizmoTransformRenderQueue2.h"
#include "engine/root/Root.h"
#include "engine/tesspass/TessRootSwitches.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tess/TessObject.h"
#include "engine/tesspass/EnchantItemRenderQueue.h"
#include "engine/tesspass/EnchantSkinedRenderQueue.h"
#include "engine/tesspass/FontRenderQueue.h"
#include "engine/tesspass/FxRenderQueue.h"
#include "engine/tesspass/ItemRenderQueue.h"
#include "engine/tesspass/LineRenderQueue.h"
#include "engine/tesspass/PureColorBlockRenderer.h"
#include "engine/tesspass/SkinedRenderQueue.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/tesspass/TessRenderQueue.h"
#include "engine/tesspass/WaterRenderQueue.h"
#include "engine/tesspass/WaterRenderable.h"
#include "engine/tesspass/WidgetRenderQueue.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// The slot of a kind, or null outside the table.
template <typename Q, std::size_t N>
Q* slotOf(Q* (&slots)[N], std::int64_t index)
{
    // The signed 64-bit comparison also rejects negative indices, so the -1 from sectionSlot comes
    // back as null instead of reading before the table.
    return index >= 0 && index < std::int64_t(N) ? slots[index] : nullptr;
}

template <typename Q, typename R>
void queueIn(Q* queue, R* renderable)
{
    // Queues are null until initRenderQueues has run, so anything added earlier is silently
    // dropped, not kept for later.
    if (queue != nullptr && renderable != nullptr)
        queue->addRenderable(renderable);
}

template <typename Q, std::size_t N>
void clearSlots(Q* (&slots)[N])
{
    for (Q* queue : slots)
        if (queue != nullptr)
            queue->clearRenderables();
}

template <typename Q>
void clearSlot(Q* queue)
{
    if (queue != nullptr)
        queue->clearRenderables();
}

bool frameProfilingOn()
{
    // Without a Root, profiling counts as off.
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().switches().enableFrameProfile;
}

std::int64_t sectionSlot(std::int32_t level, std::int32_t kind, std::int32_t kinds, std::int32_t stride)
{
    // The kind is checked against the number of kinds, not just the table size: kind 15 at level 0
    // would otherwise give slot 15, which is kind 0 of level 1.
    if (level < 0 || level >= TessManager::QualityLevels || kind < 0 || kind >= kinds)
        return -1;
    // One row of stride slots a level: level 2, kind 3 with stride 15 gives 2 * 15 + 3 = 33.
    return std::int64_t(level) * stride + kind;
}
}

void TessManager::addTessRenderable(TessRenderable* renderable)
{
    if (renderable == nullptr)
        return;
    const std::int64_t slot = sectionSlot(renderable->getLevel(), renderable->getKind(), TessKinds, TessKindStride);
    queueIn(slotOf(m_queues.tess, slot), renderable);
}

void TessManager::addTessRenderableToDepthMap(TessRenderable* renderable)
{
    if (renderable == nullptr || renderable->getLevel() == 0)
        return;
    // The renderable's own kind is ignored, so one renderable can sit in its normal queue and here
    // in the same frame. Level 1 gives slot 1 * 15 + 12 = 27.
    const std::int64_t slot = sectionSlot(renderable->getLevel(), DepthMapKind, TessKinds, TessKindStride);
    queueIn(slotOf(m_queues.tess, slot), renderable);
}

void TessManager::addWaterRenderable(WaterRenderable* renderable)
{
    if (renderable == nullptr)
        return;
    const std::int64_t slot =
        sectionSlot(renderable->getLevel(), renderable->getKind(), WaterKinds, WaterKindStride);
    queueIn(slotOf(m_queues.water, slot), renderable);
}

void TessManager::addFxRenderable(FxRenderable* renderable)
{
    // The null test must come first, because the kind is read before queueIn makes its own check.
    if (renderable != nullptr)
        queueIn(slotOf(m_queues.fx, renderable->kind), renderable);
}

void TessManager::addLineRenderable(LineRenderable* renderable)
{
    if (renderable != nullptr)
        queueIn(slotOf(m_queues.line, renderable->kind), renderable);
}

void TessManager::addStandardRenderable(StandardRenderable* renderable)
{
    if (renderable != nullptr)
        queueIn(slotOf(m_queues.standard, renderable->kind), renderable);
}

void TessManager::addFontRenderable(FontRenderable* renderable)
{
    if (renderable != nullptr)
        queueIn(slotOf(m_queues.font, renderable->kind), renderable);
}

void TessManager::addItemRenderable(ItemRenderable* renderable)
{
    if (renderable != nullptr)
        queueIn(slotOf(m_queues.item, renderable->kind), renderable);
}

void TessManager::addEnchantItemRenderable(ItemRenderable* renderable)
{
    // Takes the same renderable type as addItemRenderable, but there is a single enchanted queue,
    // so the kind plays no part.
    queueIn(m_queues.enchantItem, renderable);
}

void TessManager::addWidgetRenderable(WidgetRenderable* renderable)
{
    queueIn(m_queues.widget, renderable);
}

void TessManager::addGizmoRenderable(GizmoRenderable* renderable)
{
    queueIn(m_queues.gizmo, renderable);
}

void TessManager::addTransparentGizmoRenderable(GizmoTransformRenderable2* renderable)
{
    queueIn(m_queues.transparentGizmo, renderable);
}

void TessManager::addGizmoTransformRenderable(GizmoTransformRenderable* renderable)
{
    queueIn(m_queues.gizmoTransform, renderable);
}

void TessManager::addPureColorBlockRenderable(PureColorBlockRenderable* renderable)
{
    queueIn(m_queues.pureColorBlock, renderable);
}

void TessManager::removeFromRenderQueue(StandardRenderable* renderable)
{
    if (renderable == nullptr)
        return;
    // The queue is found by the kind the renderable has now, so the kind must not change between
    // queueing and removal.
    if (StandardRenderQueue* queue = slotOf(m_queues.standard, renderable->kind))
        queue->removeRenderable(renderable);
}

void TessManager::tick(float seconds)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::TessManager::tick");
    m_fElapsed += seconds;
    // A long frame can count several ticks, and the remainder carries over: from 0 with a period
    // of 0.1, a frame of 0.25 adds 2 ticks and leaves about 0.05. The loop needs a positive period
    // to end.
    while (m_fElapsed > m_fTickPeriod)
    {
        m_fElapsed -= m_fTickPeriod;
        ++m_nTickCounter;
    }
    if (!TessRootSwitches::perCameraRenderGroup)
        return;
    // The clock has already advanced by now, so a missing camera skips only the registration of
    // the objects.
    Camera* camera = Camera::getActiveCamera();
    if (camera == nullptr)
        return;
    for (const ObjectList* objects : {&m_backgroundObjects, &m_overlayObjects})
        for (TessObject* object : *objects)
            if (object != nullptr)
                camera->addToRenderGroup(object, "Default");
}

void TessManager::clearRenderQueues()
{
    clearSlots(m_queues.tess);
    clearSlots(m_queues.water);
    clearSlots(m_queues.skined);
    clearSlots(m_queues.item);
    clearSlots(m_queues.fx);
    clearSlots(m_queues.standard);
    clearSlots(m_queues.line);
    clearSlots(m_queues.font);
    clearSlot(m_queues.enchantItem);
    clearSlot(m_queues.enchantSkined);
    clearSlot(m_queues.widget);
    clearSlot(m_queues.gizmo);
    clearSlot(m_queues.gizmoTransform);
    clearSlot(m_queues.pureColorBlock);
    if (!frameProfilingOn())
        return;
    // Copy before clearing: readers of the previous map then see whole frames, never a partly
    // counted one.
    previousBatchInfos = currentBatchInfos;
    currentBatchInfos.clear();
}

void TessManager::addBatchInfo(std::int32_t kind, std::int32_t quads)
{
    // The first draw of a kind seeds max and min with its own size, so min does not start from a
    // false 0. Draws of 10, 4 and 7 quads end as count 3, max 10, min 4, total 21.
    const auto [it, added] = currentBatchInfos.try_emplace(kind, TessRenderPassBatchInfo{1, quads, quads, quads});
    if (added)
        return;
    TessRenderPassBatchInfo& info = it->second;
    ++info.count;
    info.max = std::max(info.max, quads);
    info.min = std::min(info.min, quads);
    info.total += quads;
}
}
