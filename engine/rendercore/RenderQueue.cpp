/*
 * Keeps named lists of renderables and draws them, sharing the work with batch renderers reached
 * through hooks. Adding a renderable links it to the queue's slot bit, by which removeEverywhere
 * finds the queues to search. renderQueue has classify split the entries between the batches and a
 * draw list, then draws the batches before the list; renderByKey sorts the entries and draws them
 * one by one. Neither empties the queue, and the entries are plain pointers, so they must be
 * removed before their renderables are used up and gone.
 */
#include "engine/rendercore/RenderQueue.h"

#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/log/Log.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/BatchRendererHooks.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/rendercore/Renderable.h"
#include "engine/texture/Texture.h"

#include <algorithm>
#include <array>
#include <bit>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kStaticBatchCount = 32;
// An input with this tag stays out of the part batches and goes on to the checks and the draw
// list.
constexpr std::uint32_t kUnbatchedTag = 6;
constexpr std::int32_t kNoPartRow = -1;

// The static batch types a queue prepares and draws, and its part batch row.
struct QueueBatches
{
    std::int32_t staticTypes[2];
    std::int32_t staticTypeCount;
    std::int32_t partRow;
};

QueueBatches batchesOfQueue(RenderQueue::Kind kind)
{
    switch (kind)
    {
    case RenderQueue::Kind::SceneStatic:
        return {{0, 1}, 2, kNoPartRow};
    case RenderQueue::Kind::Scene:
        // Type 2 alone: the 0 after it is filler that the count of 1 keeps from being read.
        return {{2, 0}, 1, kNoPartRow};
    case RenderQueue::Kind::PartModel:
        return {{3, 0}, 1, 0};
    case RenderQueue::Kind::PartModelAlphaTest:
        return {{4, 0}, 1, 1};
    case RenderQueue::Kind::PartModelTransparent:
        return {{5, 0}, 1, 2};
    default:
        return {{0, 0}, 0, kNoPartRow};
    }
}

// Which queues carry each slot bit: the first 31 one queue each, the last every later queue.
constexpr int kSharedSlot = 31;
struct SlotTable
{
    std::array<RenderQueue*, kSharedSlot> own{};
    std::vector<RenderQueue*> shared;
};

// Never destroyed: a queue of static storage may outlive any other static.
SlotTable& slotTable()
{
    static SlotTable& table = *new SlotTable();
    return table;
}

// Takes the lowest set bit, which slots & (slots - 1) then clears: 0b10010 visits slot 1, then
// slot 4. A slot whose queue is gone is passed over. The visit must not create or destroy queues,
// as that could change the shared list under the loop.
template <typename Visit>
void forEachQueueOfSlots(std::uint32_t slots, Visit visit)
{
    const SlotTable& table = slotTable();
    for (; slots != 0; slots &= slots - 1)
    {
        const int slot = std::countr_zero(slots);
        if (slot == kSharedSlot)
            for (RenderQueue* queue : table.shared)
                visit(*queue);
        else if (RenderQueue* queue = table.own[std::size_t(slot)])
            visit(*queue);
    }
}

bool materialDestroyed(const Renderable* renderable)
{
    const Material* material = renderable->getMaterial();
    return material != nullptr && material->isDestroyed();
}

const char* textureNameOrNA(const Material* material, std::int32_t unit)
{
    const Texture* texture = material != nullptr ? material->getTexture(unit) : nullptr;
    return texture != nullptr ? texture->getName().c_str() : "N/A";
}

bool inputWithoutVertices(const RenderInput* input)
{
    return input != nullptr && input->vertexBuffer == nullptr && input->getCpuVertexCount() == 0;
}

// Sorted by material, plain renderables of one material come in runs: the material is activated
// once a run, as nothing between two plain draws changes what its activation sets.
void renderAll(const std::vector<Renderable*>& list, Renderer& renderer)
{
    const Material* active = nullptr;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Renderable* renderable = list[i];
        // The driver's work between two draws evicts the next renderables: each one's leading line
        // is asked for two draws ahead, so that it arrives during a draw.
        if (i + 2 < count)
            __builtin_prefetch(list[i + 2]);
        if (!renderable->drawsPlainly())
        {
            // A renderable that draws itself may leave other state set, so the next plain one must
            // activate again: for A, A, own drawing, A, the material A is activated twice.
            active = nullptr;
            renderable->render(renderer);
            continue;
        }
        Material* material = renderable->getMaterial();
        if (material != active)
        {
            // Cleared before the attempt, so that after a failed activation no material passes for
            // active and the next renderable of this one tries again.
            active = nullptr;
            // A program that can't be made ready was reported; its draw is skipped.
            if (!material->active())
                continue;
            active = material;
        }
        renderable->drawWithActiveMaterial(renderer);
    }
}
}

// A missing or destroyed material counts as key 0 on either side, so it comes before larger keys
// and ties with other zeros.
bool compare(const Renderable* first, const Renderable* second)
{
    const Material* a = first->getMaterial();
    const Material* b = second->getMaterial();
    std::uint32_t keyA = a != nullptr ? a->getSortKey() : 0u;
    if (a != nullptr && a->isDestroyed())
    {
        ZEPH_LOG_ERROR("RenderQueue::compare renderable invalid");
        keyA = 0;
    }
    if (b != nullptr && b->isDestroyed())
    {
        ZEPH_LOG_ERROR("RenderQueue::compare renderable invalid");
        return false;
    }
    return keyA < (b != nullptr ? b->getSortKey() : 0u);
}

RenderQueue::Kind RenderQueue::kindOf(const String& name)
{
    if (name == "Scene_Static")
        return Kind::SceneStatic;
    if (name == "Scene")
        return Kind::Scene;
    if (name == "PartModel")
        return Kind::PartModel;
    if (name == "PartModel_AlphaTest")
        return Kind::PartModelAlphaTest;
    if (name == "PartModel_Transparent")
        return Kind::PartModelTransparent;
    if (name == "Ocean_high")
        return Kind::OceanHigh;
    return Kind::Plain;
}

RenderQueue::RenderQueue(const String& name) : m_strName(name), m_kind(kindOf(name))
{
    m_renderables.reserve(100);
    SlotTable& table = slotTable();
    // The first free slot is taken, so a destroyed queue's bit is used again: index 5 gives bit
    // 0x20. With all 31 taken, the queue joins the shared list under bit 0x80000000.
    const auto free = std::find(table.own.begin(), table.own.end(), nullptr);
    if (free != table.own.end())
    {
        *free = this;
        m_slotBit = std::uint32_t(1) << (free - table.own.begin());
    }
    else
    {
        table.shared.push_back(this);
        m_slotBit = std::uint32_t(1) << kSharedSlot;
    }
}

// Its renderables keep its bit: the slot's next queue holds none of them, so their erases there
// find nothing.
RenderQueue::~RenderQueue()
{
    SlotTable& table = slotTable();
    if (m_slotBit == std::uint32_t(1) << kSharedSlot)
        std::erase(table.shared, this);
    else
        table.own[std::size_t(std::countr_zero(m_slotBit))] = nullptr;
}

const char* RenderQueue::currentName() { return s_pCurrent != nullptr ? s_pCurrent->m_strName.c_str() : "N/A"; }

void RenderQueue::removeRenderable(const Renderable* renderable)
{
    if (renderable == nullptr || std::erase(m_renderables, renderable) == 0)
        return;
    m_holds.dropOf(renderable);
}

void RenderQueue::removeEverywhere(const Renderable& renderable)
{
    // The slot bits are read from the renderable, so it must still be alive here, unlike for
    // removeRenderable. A bit says only that a queue may hold it; a queue that doesn't is left
    // unchanged.
    forEachQueueOfSlots(renderable.m_queueSlots, [&renderable](RenderQueue& queue) { queue.removeRenderable(&renderable); });
}

// The holds are let go from the queue's own list: the frame's renderables are not read again.
void RenderQueue::clearRenderables()
{
    // The renderables' slot bits are not cleared here, so a later removeEverywhere may look in
    // this queue and find nothing.
    m_holds.dropAll();
    m_renderables.clear();
}

// The keys are read once into a packed list, so that the sort does not chase every renderable
// and its material at each comparison; the comparisons answer as `compare` does (a destroyed
// material sorts as key 0 and is never less), so the order is the same.
void RenderQueue::sortByMaterial()
{
    m_sortScratch.clear();
    m_sortScratch.reserve(m_renderables.size());
    for (Renderable* renderable : m_renderables)
    {
        const Material* material = renderable->getMaterial();
        const bool destroyed = material != nullptr && material->isDestroyed();
        if (destroyed)
            ZEPH_LOG_ERROR("RenderQueue::compare renderable invalid");
        const std::uint32_t key = material != nullptr && !destroyed ? material->getSortKey() : 0u;
        m_sortScratch.push_back({key, destroyed, renderable});
    }
    // Keys 7, destroyed and 3 come out as destroyed, 3, 7. std::sort is not stable: entries with
    // equal keys may change places.
    std::sort(m_sortScratch.begin(), m_sortScratch.end(),
              [](const SortEntry& a, const SortEntry& b) { return !b.destroyed && a.key < b.key; });
    // Only the order changes, so the buffer holds still match the entries.
    for (std::size_t i = 0; i < m_sortScratch.size(); ++i)
        m_renderables[i] = m_sortScratch[i].renderable;
}

void RenderQueue::removeByKey(std::int32_t key)
{
    if (!keyFiltered)
    {
        clearRenderables();
        return;
    }
    // The holds first: their owners are the entries about to go, all alive.
    m_holds.dropOwnedBy([key](const void* owner) { return static_cast<const Renderable*>(owner)->key == key; });
    std::erase_if(m_renderables, [key](const Renderable* renderable) { return renderable->key == key; });
}

// Returns before the listeners are called when the queue is disabled or there is no renderer.
// Entries are drawn by their own render, without batch hooks or shared material activation.
void RenderQueue::renderByKey(std::int32_t key, bool flag)
{
    Renderer* renderer = Renderer::current();
    if (!enabled || renderer == nullptr)
        return;
    CurrentScope scope(this);
    // Called before the empty test and the sort: renderables the listener adds are still sorted
    // and drawn in this call, and an empty queue notifies it too.
    if (beginListener != nullptr)
        beginListener->onRender(flag);
    if (!m_renderables.empty() && sortEnabled)
    {
        sortByMaterial();
        // For Scene the depth has the last word: depth 5 is drawn before depth 2, whatever their
        // materials.
        if (m_kind == Kind::Scene)
            std::sort(m_renderables.begin(), m_renderables.end(),
                      [](const Renderable* a, const Renderable* b) { return a->depth > b->depth; });
    }
    const bool ocean = m_kind == Kind::OceanHigh;
    // Walks the live list, so a render must not add to or remove from this queue.
    for (Renderable* renderable : m_renderables)
    {
        if (keyFiltered && renderable->key != key)
            continue;
        if (ocean && !keyFiltered)
            copySceneColourFor(renderable);
        renderable->render(*renderer);
    }
    if (endListener != nullptr)
        endListener->onRender(flag);
}

// Needs a current renderer, which renderQueue has checked. Static batches are tested first, then
// part batches, then the validity checks; only what passes all of these reaches drawList.
void RenderQueue::classify(std::vector<Renderable*>& drawList)
{
    const QueueBatches batches = batchesOfQueue(m_kind);
    const bool partQueue = m_kind == Kind::PartModel || m_kind == Kind::PartModelAlphaTest;
    const bool transparentQueue = m_kind == Kind::PartModelTransparent;
    Renderer& renderer = *Renderer::current();
    for (Renderable* renderable : m_renderables)
    {
        RenderInput* input = renderable->renderInput;
        // An id of -1 means no static batch. A batched entry ends here even with no hook
        // installed, so it is not also drawn from the list.
        if (input != nullptr && input->staticBatchId != -1)
        {
            if (BatchRendererHooks::staticBatchEntry)
                BatchRendererHooks::staticBatchEntry(input);
            continue;
        }
        const bool handledKind = renderable->kind == Renderable::KindPart || renderable->kind == Renderable::KindDecal;
        if (handledKind && input != nullptr && input->batchingTag != kUnbatchedTag && (partQueue || transparentQueue))
        {
            // The transparent queue batches parts and decals alike. The other two part queues
            // batch parts only and draw a decal at once, ahead of the batches and the draw list.
            if (transparentQueue || renderable->kind == Renderable::KindPart)
            {
                if (BatchRendererHooks::partAdd)
                    BatchRendererHooks::partAdd(renderable, batches.partRow);
            }
            else
            {
                renderable->render(renderer);
            }
            continue;
        }
        // Logged and left out of this render; the entry itself stays in the queue.
        if (materialDestroyed(renderable))
        {
            ZEPH_LOG_ERROR("RenderQueue::renderQueue renderable invalid. renderQueue:%s", m_strName.c_str());
            continue;
        }
        if (inputWithoutVertices(input))
        {
            const Material* material = renderable->getMaterial();
            const ShaderProgram* program = material != nullptr ? material->getShaderProgram() : nullptr;
            ZEPH_LOG_ERROR("RenderQueue::renderQueue render input invalid\nrenderQueue:%s,shader:%s,texture0:%s,"
                           "texture1:%s",
                           m_strName.c_str(), program != nullptr ? program->getName().c_str() : "N/A",
                           textureNameOrNA(material, 0), textureNameOrNA(material, 1));
            continue;
        }
        drawList.push_back(renderable);
    }
}

// The flag goes only to the listeners. Entries are drawn in the order the queue holds them,
// without a sort here, so renderAll saves activations only where equal materials already stand
// side by side.
void RenderQueue::renderQueue(bool flag)
{
    Renderer* renderer = Renderer::current();
    if (!enabled || renderer == nullptr)
        return;
    if (!RenderExperimentSwitch::Instance()->getRenderQueueEnable(m_strName))
        return;
    CurrentScope scope(this);
    if (beginListener != nullptr)
        beginListener->onRender(flag);
    if (m_kind == Kind::PartModel && BatchRendererHooks::meshPartPrepare)
        BatchRendererHooks::meshPartPrepare(*this);

    // The batches are prepared before classify hands entries to them, and drawn after it, once it
    // has handed over the last one.
    const QueueBatches batches = batchesOfQueue(m_kind);
    for (std::int32_t i = 0; i < batches.staticTypeCount; ++i)
    {
        if (BatchRendererHooks::staticPreRender)
            BatchRendererHooks::staticPreRender(batches.staticTypes[i], kStaticBatchCount);
    }
    if (batches.partRow != kNoPartRow && BatchRendererHooks::partPrepare)
        BatchRendererHooks::partPrepare(batches.partRow);

    std::vector<Renderable*> drawList;
    drawList.reserve(m_renderables.size());
    classify(drawList);

    for (std::int32_t i = 0; i < batches.staticTypeCount; ++i)
    {
        if (BatchRendererHooks::staticRender)
            BatchRendererHooks::staticRender(batches.staticTypes[i], kStaticBatchCount);
    }
    if (batches.partRow != kNoPartRow && BatchRendererHooks::partRender)
        BatchRendererHooks::partRender(batches.partRow);

    // The copy before each draw switches render targets and sets textures, so these entries don't
    // go through renderAll, which relies on nothing changing between plain draws.
    if (m_kind == Kind::OceanHigh)
    {
        for (Renderable* renderable : drawList)
        {
            copySceneColourFor(renderable);
            renderable->render(*renderer);
        }
    }
    else
    {
        renderAll(drawList, *renderer);
    }
    if (endListener != nullptr)
        endListener->onRender(flag);
}

void RenderQueue::copySceneColourFor(Renderable* renderable)
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets == nullptr)
        return;
    // The target is ended for the update and begun again after it, so that the caller's next draw
    // goes into it.
    targets->endRenderTarget(RTI_LDRSceneColorMap);
    targets->updateRenderTarget(RTI_LDRSceneColorMap, RTI_SceneColorMap, false, false, false);
    targets->beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), false, 1.0f, false, 0);
    RenderTarget* scene = targets->findRenderTarget(RTI_SceneColorMap);
    Material* material = renderable->getMaterial();
    // Tested only after the target was begun again, so the renderable still has its target when
    // there is no scene target or material.
    if (scene == nullptr || material == nullptr)
        return;
    // Both units get the same texture, set on the material itself, so other renderables that share
    // the material see it too.
    material->setTexture(3, scene->getColourTexture(0));
    material->setTexture(4, scene->getColourTexture(0));
}
}
