#include "engine/render/GPUBuffer.h"
#include "engine/render/QueuedReleaseReport.h"
#include "engine/render/RenderInput.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"

#include "tests/engine/gles2/GLES2TestSupport.h"
#include "tests/engine/render/MarkOnlyBuffer.h"
#include "tests/engine/log/MessageRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ZEPH
{
// The sanitizer build judges these: a renderable that outlives its queue must not touch it.
TEST(Renderable, OneThatOutlivesItsQueueForgetsItAndLeavesNothingBehind)
{
    struct Case
    {
        const char* label;
        bool queued, givenAtConstruction;
    } cases[] = {
        {"queued", true, false},
        {"only named as its queue", false, true},
        {"queued after being named", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto queue = std::make_unique<RenderQueue>("Scene");
        auto renderable = std::make_unique<Renderable>(c.givenAtConstruction ? queue.get() : nullptr);
        if (c.queued)
            queue->addRenderable(renderable.get());
        EXPECT_EQ(renderable->getQueue(), queue.get());
        queue.reset();
        EXPECT_EQ(renderable->getQueue(), nullptr);
        renderable->addToRenderQueue();
        renderable.reset();
    }
}

class UnboundInput : public RenderInput
{
public:
    void bind(bool) override {}
    void unbind() override {}
    void bindInstanceElements() override {}
    void unbindInstanceElements() override {}
};

// A renderable that frees its own render input before the base destructor runs, as the engine's
// models and terrain do; the input draws from buffers that outlive it, as a mesh's do.
class InputOwningRenderable : public Renderable
{
public:
    InputOwningRenderable(GPUBuffer& vertices, GPUBuffer& indices, bool leavesFirst)
        : Renderable(nullptr), m_bLeavesFirst(leavesFirst)
    {
        renderInput = new UnboundInput();
        renderInput->setVertexBufferPointer(&vertices);
        renderInput->setIndexBufferPointer(&indices);
    }
    ~InputOwningRenderable() override
    {
        if (m_bLeavesFirst)
            leaveQueue();
        delete renderInput;
    }

private:
    bool m_bLeavesFirst;
};

// The sanitizer build judges the destruction: the base destructor must not read the freed input.
TEST(Renderable, OneGoneFromItsQueueLeavesItsBuffersUnmarked)
{
    struct Case
    {
        const char* label;
        int timesQueued;
        bool alsoInShadows, removedFirst, leavesFirst, buffersMarkedAfter;
    } cases[] = {
        {"queued, then destroyed", 1, false, false, true, false},
        {"queued twice, then destroyed", 2, false, false, true, false},
        {"queued in two queues, then destroyed", 1, true, false, true, false},
        {"queued, removed, then destroyed", 1, false, true, true, false},
        // Its owner freed the input without leaving first: the queue still knows the buffers.
        {"queued, then destroyed without leaving first", 1, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        MessageRecorder recorder;
        RenderQueue queue("Scene");
        RenderQueue shadows("RealShadow");
        Renderable other(nullptr);
        queue.addRenderable(&other);
        auto vertices = std::make_unique<MarkOnlyBuffer>();
        auto indices = std::make_unique<MarkOnlyBuffer>();
        auto renderable = std::make_unique<InputOwningRenderable>(*vertices, *indices, c.leavesFirst);
        for (int i = 0; i < c.timesQueued; ++i)
            queue.addRenderable(renderable.get());
        if (c.alsoInShadows)
            shadows.addRenderable(renderable.get());
        ASSERT_TRUE(vertices->isInRenderQueue());
        if (c.removedFirst)
        {
            queue.removeRenderable(renderable.get());
            EXPECT_FALSE(vertices->isInRenderQueue());
        }
        renderable.reset();
        EXPECT_EQ(queue.getRenderables(), std::vector<Renderable*>{&other});
        EXPECT_TRUE(shadows.getRenderables().empty());
        EXPECT_EQ(vertices->isInRenderQueue(), c.buffersMarkedAfter);
        EXPECT_EQ(indices->isInRenderQueue(), c.buffersMarkedAfter);
        queue.clearRenderables();
        // Released once the renderable is gone, as a mesh's buffers are: no warning of a queue.
        if (!c.buffersMarkedAfter)
        {
            GPUBuffer::delayRelease(vertices.release(), "vertices");
            GPUBuffer::delayRelease(indices.release(), "indices");
            GPUBuffer::flushDelayRelease();
            for (const Platform::LogMessage& message : recorder.messages())
                EXPECT_EQ(message.text.find("inRenderQueue"), std::string::npos) << message.text;
        }
    }
}

// Counts its draws instead of drawing.
class CountingRenderable : public Renderable
{
public:
    CountingRenderable() : Renderable(nullptr) {}
    void render(Renderer&) override { ++draws; }
    int draws = 0;
};

class RenderableInQueuesTest : public GLES2RendererTest
{
};

// A frame queues one renderable in several queues (its pass, the shadow casters); destroyed
// before they are cleared, it must leave every one, also the queues past the 31st, which share
// one slot. The sanitizer build judges the sorts and draws that follow.
TEST_F(RenderableInQueuesTest, OneDestroyedWhileInSeveralQueuesLeavesEveryOne)
{
    constexpr std::size_t QueueCount = 70;
    std::vector<std::unique_ptr<RenderQueue>> queues;
    for (std::size_t i = 0; i < QueueCount; ++i)
        queues.push_back(std::make_unique<RenderQueue>("Plain"));
    struct Case
    {
        const char* label;
        std::vector<std::size_t> joined;
        bool leavesFirst;
    } cases[] = {
        {"two queues of their own slots", {0, 1}, false},
        {"the last joined first", {1, 0}, false},
        {"an own slot and two sharing one", {2, QueueCount - 2, QueueCount - 1}, false},
        {"left by its owner first", {3, QueueCount - 1}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CountingRenderable kept;
        auto gone = std::make_unique<CountingRenderable>();
        for (std::size_t at : c.joined)
        {
            queues[at]->addRenderable(gone.get());
            queues[at]->addRenderable(&kept);
            queues[at]->addRenderable(gone.get());
        }
        if (c.leavesFirst)
        {
            gone->leaveQueue();
            for (std::size_t at : c.joined)
                EXPECT_EQ(queues[at]->getRenderables(), std::vector<Renderable*>{&kept});
        }
        gone.reset();
        for (std::size_t at : c.joined)
        {
            queues[at]->sortByMaterial();
            queues[at]->renderQueue(false);
            EXPECT_EQ(queues[at]->getRenderables(), std::vector<Renderable*>{&kept});
            queues[at]->clearRenderables();
        }
        EXPECT_EQ(kept.draws, int(c.joined.size()));
    }
}

TEST(Renderable, OneDestroyedFirstLeavesItsLiveQueue)
{
    RenderQueue queue("Scene");
    auto first = std::make_unique<Renderable>(nullptr);
    Renderable second(nullptr);
    queue.addRenderable(first.get());
    queue.addRenderable(&second);
    first.reset();
    ASSERT_EQ(queue.getRenderables().size(), 1u);
    EXPECT_EQ(queue.getRenderables().front(), &second);
    queue.clearRenderables();
}
}

namespace ZEPH
{
// The queue sorts from keys read once; its order must be the one `compare` gives, ties and
// renderables without a material included.
TEST(RenderQueue, SortingByMaterialGivesTheOrderOfTheComparison)
{
    std::vector<std::unique_ptr<Material>> materials;
    for (std::uint32_t key : {7u, 0u, 3u, 3u, 0xFFFFFFFFu, 1u})
    {
        materials.push_back(std::make_unique<Material>("SortCase"));
        materials.back()->addRef(); // held by the list, not freed by the renderables
        materials.back()->setSortKey(key);
    }
    RenderQueue queue("Sorted");
    std::vector<std::unique_ptr<Renderable>> renderables;
    std::mt19937 random(11);
    for (int i = 0; i < 500; ++i)
    {
        renderables.push_back(std::make_unique<Renderable>(nullptr));
        const std::size_t which = random() % (materials.size() + 1);
        if (which < materials.size())
            renderables.back()->setMaterial(materials[which].get());
        queue.addRenderable(renderables.back().get());
    }
    std::vector<Renderable*> expected = queue.getRenderables();
    std::sort(expected.begin(), expected.end(), compare);
    queue.sortByMaterial();
    EXPECT_EQ(queue.getRenderables(), expected);
    queue.clearRenderables();
    renderables.clear();
}
}

namespace ZEPH
{
// One renderable in two queues (its pass and the shadow casters, say): its buffers stay queued
// until neither holds it, however the first lets go, and a release while one still does warns.
TEST(RenderQueue, ABufferStaysQueuedUntilNoQueueHoldsIt)
{
    struct Case
    {
        const char* label;
        void (*letGo)(RenderQueue& queue, Renderable& renderable);
    } cases[] = {
        {"cleared", [](RenderQueue& queue, Renderable&) { queue.clearRenderables(); }},
        {"removed from", [](RenderQueue& queue, Renderable& renderable) { queue.removeRenderable(&renderable); }},
        {"emptied by key", [](RenderQueue& queue, Renderable&) { queue.removeByKey(0); }},
        {"emptied of its key", [](RenderQueue& queue, Renderable& renderable) {
             queue.keyFiltered = true;
             queue.removeByKey(renderable.key);
         }},
    };
    // The warning is given once a process: armed here, and the silent releases come first.
    const bool reportedBefore = isQueuedReleaseReported();
    setQueuedReleaseReported(false);
    MessageRecorder recorder;
    const auto warned = [&recorder] {
        const std::vector<Platform::LogMessage> messages = recorder.messages(); // a copy: one range
        return std::any_of(messages.begin(), messages.end(), [](const Platform::LogMessage& message) {
            return message.text.find("inRenderQueue") != std::string::npos;
        });
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto vertices = std::make_unique<MarkOnlyBuffer>();
        auto indices = std::make_unique<MarkOnlyBuffer>();
        {
            InputOwningRenderable renderable(*vertices, *indices, true);
            RenderQueue pass("Scene");
            RenderQueue shadows("RealShadow");
            // Twice in one queue: each entry holds the buffers.
            pass.addRenderable(&renderable);
            pass.addRenderable(&renderable);
            shadows.addRenderable(&renderable);
            c.letGo(pass, renderable);
            EXPECT_TRUE(vertices->isInRenderQueue());
            EXPECT_TRUE(indices->isInRenderQueue());
            c.letGo(shadows, renderable);
            EXPECT_FALSE(vertices->isInRenderQueue());
            EXPECT_FALSE(indices->isInRenderQueue());
        }
        GPUBuffer::delayRelease(vertices.release(), "vertices");
        GPUBuffer::delayRelease(indices.release(), "indices");
        GPUBuffer::flushDelayRelease();
        EXPECT_FALSE(warned());
    }

    auto vertices = std::make_unique<MarkOnlyBuffer>();
    auto indices = std::make_unique<MarkOnlyBuffer>();
    InputOwningRenderable renderable(*vertices, *indices, true);
    RenderQueue pass("Scene");
    RenderQueue shadows("RealShadow");
    pass.addRenderable(&renderable);
    shadows.addRenderable(&renderable);
    pass.clearRenderables();
    GPUBuffer::delayRelease(vertices.release(), "vertices");
    EXPECT_TRUE(warned());
    // The frame ends before the release is carried out, its queues emptied.
    shadows.clearRenderables();
    GPUBuffer::flushDelayRelease();
    renderable.renderInput->setVertexBufferPointer(nullptr); // gone with the release
    setQueuedReleaseReported(reportedBefore);
}
}

namespace ZEPH
{
// Frames of mixed queueing in two queues, with the holds each buffer should have after every
// step: one for every entry that queued an input drawing from it, whatever became of the entry's
// renderable and input since.
TEST(RenderQueue, EveryBufferHoldsOnceForEachLiveEntryThatQueuedItThroughMixedFrames)
{
    MarkOnlyBuffer a, b, c;
    UnboundInput shared, alone;
    shared.setVertexBufferPointer(&a);
    shared.setIndexBufferPointer(&b);
    alone.setVertexBufferPointer(&c);
    Renderable first(nullptr), plain(nullptr);
    auto second = std::make_unique<Renderable>(nullptr);
    Renderable third(nullptr);
    first.renderInput = &shared;
    second->renderInput = &shared;
    third.renderInput = &alone;
    third.key = 1;
    RenderQueue pass("Scene");
    RenderQueue shadows("RealShadow");
    struct Step
    {
        const char* label;
        std::function<void()> run;
        std::uint32_t a, b, c;
    } steps[] = {
        {"the first twice in the pass", [&] { pass.addRenderable(&first); pass.addRenderable(&first); }, 2, 2, 0},
        {"both sharers in the shadows", [&] { shadows.addRenderable(&first); shadows.addRenderable(second.get()); }, 4, 4, 0},
        {"the third and one without input in the pass", [&] { pass.addRenderable(&third); pass.addRenderable(&plain); }, 4, 4, 1},
        {"the pass cleared", [&] { pass.clearRenderables(); }, 2, 2, 0},
        {"the shadows cleared", [&] { shadows.clearRenderables(); }, 0, 0, 0},
        {"both sharers in the pass, the second in the shadows",
         [&] { pass.addRenderable(&first); pass.addRenderable(second.get()); shadows.addRenderable(second.get()); }, 3, 3, 0},
        {"the second removed from the pass", [&] { pass.removeRenderable(second.get()); }, 2, 2, 0},
        {"the second destroyed while in the shadows", [&] { second.reset(); }, 1, 1, 0},
        {"the third in the pass, then its key emptied",
         [&] {
             pass.addRenderable(&third);
             pass.keyFiltered = true;
             pass.removeByKey(1);
             pass.keyFiltered = false;
         },
         1, 1, 0},
        {"the third in the shadows", [&] { shadows.addRenderable(&third); }, 1, 1, 1},
        // The shared input drawn from other buffers before the clear: what the entry took goes.
        {"the pass cleared after its input changed buffers",
         [&] {
             shared.setVertexBufferPointer(&c);
             shared.setIndexBufferPointer(nullptr);
             pass.clearRenderables();
             shared.setVertexBufferPointer(&a);
             shared.setIndexBufferPointer(&b);
         },
         0, 0, 1},
        {"a queue gone while holding", [&] { RenderQueue("Passing").addRenderable(&first); }, 0, 0, 1},
        {"the shadows cleared", [&] { shadows.clearRenderables(); }, 0, 0, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.label);
        step.run();
        EXPECT_EQ(a.getQueueHolds(), step.a);
        EXPECT_EQ(b.getQueueHolds(), step.b);
        EXPECT_EQ(c.getQueueHolds(), step.c);
    }
}

// A queue of hundreds of entries, as a frame of many parts makes, past its hold list's first room:
// every entry holds once, and each way of letting some go leaves the others' holds, also where
// later entries take the slots the gone ones left.
TEST(RenderQueue, HundredsOfEntriesHoldOnceEachThroughRemovalsAndRefills)
{
    MarkOnlyBuffer vertices, indices;
    UnboundInput input;
    input.setVertexBufferPointer(&vertices);
    input.setIndexBufferPointer(&indices);
    std::vector<std::unique_ptr<Renderable>> renderables;
    for (int i = 0; i < 300; ++i)
    {
        renderables.push_back(std::make_unique<Renderable>(nullptr));
        renderables.back()->renderInput = &input;
        renderables.back()->key = i % 3;
    }
    RenderQueue pass("Scene");
    const auto holds = [&] {
        EXPECT_EQ(vertices.getQueueHolds(), indices.getQueueHolds());
        return vertices.getQueueHolds();
    };
    for (const auto& renderable : renderables)
        pass.addRenderable(renderable.get());
    EXPECT_EQ(holds(), 300u);
    pass.removeRenderable(renderables[150].get());
    EXPECT_EQ(holds(), 299u);
    pass.keyFiltered = true;
    pass.removeByKey(1);
    EXPECT_EQ(holds(), 199u);
    for (int i = 0; i < 250; ++i)
        pass.addRenderable(renderables[std::size_t(i)].get());
    EXPECT_EQ(holds(), 449u);
    EXPECT_EQ(pass.getRenderables().size(), 449u);
    pass.removeByKey(2);
    EXPECT_EQ(holds(), 449u - 100u - 83u);
    pass.clearRenderables();
    EXPECT_EQ(holds(), 0u);
}

// The sanitizer build judges this: a buffer destroyed while held must not be reached when its
// queues let go, however they do.
TEST(RenderQueue, ABufferDestroyedWhileHeldIsNotReachedByItsQueues)
{
    for (const auto letGo : {+[](RenderQueue& queue, Renderable&) { queue.clearRenderables(); },
                             +[](RenderQueue& queue, Renderable& renderable) { queue.removeRenderable(&renderable); }})
    {
        MarkOnlyBuffer kept;
        auto gone = std::make_unique<MarkOnlyBuffer>();
        UnboundInput input;
        input.setVertexBufferPointer(gone.get());
        input.setIndexBufferPointer(&kept);
        Renderable renderable(nullptr);
        renderable.renderInput = &input;
        RenderQueue pass("Scene");
        pass.addRenderable(&renderable);
        pass.addRenderable(&renderable);
        gone.reset();
        input.setVertexBufferPointer(nullptr);
        letGo(pass, renderable);
        EXPECT_EQ(kept.getQueueHolds(), 0u);
    }
}
}
