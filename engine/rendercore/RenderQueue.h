#pragma once

#include "engine/memory/String.h"

#include "engine/memory/StlAllocator.h"
#include "engine/render/BufferHoldList.h"
#include "engine/render/RenderInputWatch.h"
#include "engine/rendercore/Renderable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
// Called by a queue before or after it draws its renderables, with the flag of the render call.
class ManualRenderListener
{
public:
    virtual ~ManualRenderListener() = default;
    virtual void onRender(bool flag) = 0;
};

// A named list of renderables drawn together in one pass. Drawing code fills it each frame;
// the passes render it and empty it. Batched renderables go to their batch renderers instead
// of being drawn one by one. Main thread only.
class RenderQueue
{
public:
    explicit RenderQueue(const String& name);
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Called for every renderable of every frame: kept inline.
    [[gnu::always_inline]] void addRenderable(Renderable* renderable)
    {
        if (renderable == nullptr)
            return;
        if (renderable->renderInput != nullptr)
            m_holds.take(renderable, *renderable->renderInput);
        append(renderable);
    }
    // The same for a renderable whose input the watch copied, with the holds taken from the copy:
    // the caller checked that the watch is of that input.
    [[gnu::always_inline]] void addRenderable(Renderable* renderable, const RenderInputWatch& buffers)
    {
        m_holds.take(renderable, buffers.vertices(), buffers.indices());
        append(renderable);
    }
    // Erases every entry of it, whose buffer holds go with them. Reads neither it nor its input:
    // both may be gone already.
    void removeRenderable(const Renderable* renderable);
    // removeRenderable in every queue that may hold it.
    static void removeEverywhere(const Renderable& renderable);
    void clearRenderables();
    // Sorts the renderables into the queue's order (`compare`).
    void sortByMaterial();
    // With keyFiltered, removes the renderables of that key (the others keep their order);
    // without it, clears all.
    void removeByKey(std::int32_t key);

    // The full render of the stages and passes.
    void renderQueue(bool flag);
    // The sorted render of the scene passes; ignores the experiment switches' queue map.
    void renderByKey(std::int32_t key, bool flag);

    // The queue being rendered; null outside a render call.
    static RenderQueue* current() { return s_pCurrent; }
    // Its name, or "N/A".
    static const char* currentName();

    const String& getName() const { return m_strName; }
    // The queues whose names choose a batching or drawing of their own, told apart once at
    // construction so that a frame compares no names.
    enum class Kind : std::uint8_t
    {
        Plain,
        SceneStatic,
        Scene,
        PartModel,
        PartModelAlphaTest,
        PartModelTransparent,
        OceanHigh,
    };
    static Kind kindOf(const String& name);
    // The bit of Renderable's queue slots that stands for this queue.
    std::uint32_t getSlotBit() const { return m_slotBit; }
    // Expires when the queue is destroyed, for renderables that may outlive it.
    std::weak_ptr<const RenderQueue> getLifetimeHandle() const { return m_pLifetime; }
    // Read-only: only the queue's own operations change the entries, which keep the buffer
    // holds in step.
    const std::vector<Renderable*>& getRenderables() const { return m_renderables; }

    ManualRenderListener* beginListener = nullptr;
    ManualRenderListener* endListener = nullptr;
    bool enabled = true;
    bool sortEnabled = true;
    bool keyFiltered = false;

private:
    [[gnu::always_inline]] void append(Renderable* renderable)
    {
        m_renderables.push_back(renderable);
        // Its link to this queue gives it the queue's slot bit.
        renderable->setQueue(this);
    }
    // Makes a queue the current one for a scope, restoring the previous one also on a throw.
    class CurrentScope
    {
    public:
        explicit CurrentScope(RenderQueue* queue) : m_pPrevious(s_pCurrent) { s_pCurrent = queue; }
        ~CurrentScope() { s_pCurrent = m_pPrevious; }
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        RenderQueue* m_pPrevious;
    };

    void copySceneColourFor(Renderable* renderable);
    void classify(std::vector<Renderable*>& drawList);


    static inline RenderQueue* s_pCurrent = nullptr;

    std::vector<Renderable*> m_renderables;
    BufferHoldList m_holds;
    // The bit its renderables carry in their queue slots: one of its own while the process has
    // fewer than 32 queues, beyond that the last bit, which the later queues share.
    std::uint32_t m_slotBit;
    struct SortEntry
    {
        std::uint32_t key;
        bool destroyed;
        Renderable* renderable;
    };
    std::vector<SortEntry> m_sortScratch;
    String m_strName;
    Kind m_kind;
    // Owns nothing; only its expiry is read.
    std::shared_ptr<const RenderQueue> m_pLifetime{this, [](const RenderQueue*) {}, SA<const RenderQueue>()};
};

// The render queue's order: by the material's sort key, smaller first (unsigned).
bool compare(const Renderable* first, const Renderable* second);
}
