/*
 * Checks what a RenderQueue does with its renderables: the order it draws them in, which ones it
 * hands to batch hooks or skips, and the state it leaves behind. Most renderables here record a
 * label or the current material instead of drawing, so a test compares lists. The fixture owns the
 * queues, renderables, materials and inputs and hands out plain pointers and references to them.
 * Hooks, the experiment switch and the draw-report flags are global to the process and are put
 * back by the fixture or by the test that changes them.
 */
#include "GLES2RenderTargetTestSupport.h"

#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/rendercore/BatchRendererHooks.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/rendercore/SceneRenderBeginListener.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include <memory>

namespace ZEPH
{
namespace
{
struct DrawnRecord
{
    std::string label;
    std::string queue;
};

// Records its draw, with the queue that was current, instead of drawing.
class RecordingRenderable : public Renderable
{
public:
    // drawn is kept by reference and shared by the renderables of a test, so the order of its
    // records is the order of the draws.
    RecordingRenderable(RenderQueue* queue, std::string label, std::vector<DrawnRecord>& drawn)
        : Renderable(queue), m_strLabel(std::move(label)), m_drawn(drawn)
    {
    }
    // currentName() has to be asked inside the draw, because no queue is current once rendering is
    // over.
    void render(Renderer&) override { m_drawn.push_back({m_strLabel, RenderQueue::currentName()}); }

private:
    std::string m_strLabel;
    std::vector<DrawnRecord>& m_drawn;
};

class GLES2RenderQueueTest : public GLES2RenderTargetTest
{
protected:
    void SetUp() override
    {
        // Saved because the flags are static and outlast the test; TearDown puts them back.
        m_reportsArmed = GLES2Renderer::getBadDrawReportsArmed();
        GLES2RenderTargetTest::SetUp();
    }
    void TearDown() override
    {
        GLES2Renderer::setBadDrawReportsArmed(m_reportsArmed);
        // The hooks can hold lambdas that capture locals of a test body by reference, and those
        // locals are gone by now.
        BatchRendererHooks::clear();
        // Users go before what they use: renderables refer to queues, materials and inputs. The
        // base class comes last because its renderer made the inputs.
        m_renderables.clear();
        m_queues.clear();
        for (Material* material : m_materials)
            material->release();
        m_materials.clear();
        m_inputs.clear();
        GLES2RenderTargetTest::TearDown();
    }

    // Queues outlive the renderables that leave them at destruction.
    RenderQueue& makeQueue(const char* name)
    {
        // Held by unique_ptr so that the returned reference stays valid while the vector grows.
        m_queues.push_back(std::make_unique<RenderQueue>(name));
        return *m_queues.back();
    }

    // key serves as sort key and as part of the name, so material(1) is called m1. The addRef is
    // matched by the release in TearDown.
    Material* material(std::uint32_t key)
    {
        auto* made = new Material(String("m") + std::to_string(key).c_str());
        made->addRef();
        made->setSortKey(key);
        m_materials.push_back(made);
        return made;
    }

    // The queue accepts a renderable without a material. The result belongs to m_renderables and
    // dangles once a test clears that.
    RecordingRenderable* add(RenderQueue& queue, const std::string& label, Material* mat = nullptr, float depth = 0.0f)
    {
        auto renderable = std::make_unique<RecordingRenderable>(&queue, label, m_drawn);
        renderable->setMaterial(mat);
        renderable->depth = depth;
        renderable->addToRenderQueue();
        m_renderables.push_back(std::move(renderable));
        return static_cast<RecordingRenderable*>(m_renderables.back().get());
    }

    // Has a layout but no vertices and no program. A queue skips such an input as invalid, so
    // tests that want it to pass call setCpuVertices first.
    RenderInput* input()
    {
        m_inputs.emplace_back(m_pRenderer->createRenderInput({{0, PF_RGB32_FLOAT}}, nullptr));
        return m_inputs.back().get();
    }

    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (const DrawnRecord& record : m_drawn)
            out.push_back(record.label);
        return out;
    }

    std::vector<DrawnRecord> m_drawn;
    std::vector<std::unique_ptr<RenderQueue>> m_queues;
    std::vector<std::unique_ptr<Renderable>> m_renderables;
    std::vector<Material*> m_materials;
    std::vector<std::unique_ptr<RenderInput>> m_inputs;
    GLES2Renderer::BadDrawReportsArmed m_reportsArmed;
};

using Labels = std::vector<std::string>;
}

TEST_F(GLES2RenderQueueTest, SortedByUnsignedKeyThenByDepthForSceneAndInInsertionOrderUnsorted)
{
    struct Entry
    {
        const char* label;
        std::uint32_t key;
        float depth;
    };
    // The keys straddle the sign bit: read as signed, 0x80000000 would be the smallest and huge
    // would come first. The depths follow another order, so Scene's result, 9 then 4 then 2, can't
    // come from the keys.
    const std::vector<Entry> entries = {{"huge", 0x80000000u, 4.0f}, {"small", 1, 2.0f}, {"middle", 0x7FFFFFFFu, 9.0f}};
    struct Case
    {
        const char* queue;
        bool sort;
        Labels order;
    } cases[] = {
        {"Other", true, {"small", "middle", "huge"}},
        {"Scene", true, {"middle", "huge", "small"}},
        {"Other", false, {"huge", "small", "middle"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.queue) + (c.sort ? " sorted" : " unsorted"));
        RenderQueue& queue = makeQueue(c.queue);
        queue.sortEnabled = c.sort;
        for (const Entry& entry : entries)
            add(queue, entry.label, material(entry.key), entry.depth);
        m_drawn.clear();
        // This key is compared with the renderable's own key when keyFiltered is set; it has
        // nothing to do with the material sort keys above.
        queue.renderByKey(0, false);
        EXPECT_EQ(labels(), c.order);
        for (const DrawnRecord& record : m_drawn)
            EXPECT_EQ(record.queue, c.queue);
        EXPECT_EQ(RenderQueue::current(), nullptr);
        m_renderables.clear();
    }
}

TEST_F(GLES2RenderQueueTest, KeyFilteredQueuesDrawAndRemoveOneKey)
{
    RenderQueue& queue = makeQueue("Scene_Static");
    queue.sortEnabled = false;
    queue.keyFiltered = true;
    // The key is set after the renderable has joined the queue, so filtering has to read it at
    // render time and not when it is added.
    add(queue, "a")->key = 1;
    add(queue, "b")->key = 2;
    add(queue, "c")->key = 1;
    queue.renderByKey(1, false);
    EXPECT_EQ(labels(), (Labels{"a", "c"}));
    queue.removeByKey(1);
    ASSERT_EQ(queue.getRenderables().size(), 1u);
    EXPECT_EQ(queue.getRenderables()[0]->key, 2);
}

TEST_F(GLES2RenderQueueTest, StaticBatchInputsGoToTheBatchHookAndAreNeverDrawn)
{
    struct Case
    {
        const char* queue;
        // The name decides which batch types are drawn: 0 and 1 for Scene_Static, both prepared
        // before either is rendered, and 2 for Scene. Scene_Static2 still passes its input to
        // staticBatchEntry but draws no type, so matching on a name prefix would be wrong.
        std::vector<std::string> calls;
    } cases[] = {
        {"Scene_Static", {"pre0/32", "pre1/32", "render0", "render1"}},
        {"Scene", {"pre2/32", "render2"}},
        {"Scene_Static2", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.queue);
        std::vector<RenderInput*> batched;
        std::vector<std::string> calls;
        BatchRendererHooks::staticBatchEntry = [&](RenderInput* in) { batched.push_back(in); };
        BatchRendererHooks::staticPreRender = [&](int type, int count) {
            calls.push_back("pre" + std::to_string(type) + "/" + std::to_string(count));
        };
        BatchRendererHooks::staticRender = [&](int type, int) { calls.push_back("render" + std::to_string(type)); };
        RenderQueue& queue = makeQueue(c.queue);
        RecordingRenderable* member = add(queue, "member");
        member->renderInput = input();
        // Marks the input as a batch member: the hook receives it and the renderable's own render
        // is not called.
        member->renderInput->staticBatchId = 4;
        add(queue, "plain");
        m_drawn.clear();
        queue.renderQueue(false);
        EXPECT_EQ(labels(), (Labels{"plain"}));
        EXPECT_EQ(batched, (std::vector<RenderInput*>{member->renderInput}));
        EXPECT_EQ(calls, c.calls);
        m_renderables.clear();
    }
}

TEST_F(GLES2RenderQueueTest, PartQueuesHandPartsToThePartBatchAndDrawDecalsFirst)
{
    struct Case
    {
        const char* queue;
        Labels drawn;
        // Labels expected to reach partAdd, in order. The row is that hook's second argument, and
        // -1 means it was not called.
        Labels handed;
        std::int32_t row;
    } cases[] = {
        {"PartModel", {"decal", "plain", "other-part"}, {"part"}, 0},
        {"PartModel_AlphaTest", {"decal", "plain", "other-part"}, {"part"}, 1},
        {"PartModel_Transparent", {"plain", "other-part"}, {"part", "decal"}, 2},
        {"Scene", {"plain", "part", "decal", "other-part"}, {}, -1},
    };
    // PartModel and PartModel_AlphaTest draw the decal ahead of the rest although it was added
    // third; PartModel_Transparent hands it over after the part. Scene ignores the kinds and keeps
    // insertion order.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.queue);
        Labels handed;
        std::int32_t row = -1;
        bool registryRan = false;
        BatchRendererHooks::partAdd = [&](Renderable* r, std::int32_t at) {
            handed.push_back(static_cast<RecordingRenderable*>(r) == nullptr ? "" : std::to_string(r->kind));
            row = at;
        };
        BatchRendererHooks::meshPartPrepare = [&](RenderQueue&) { registryRan = true; };
        RenderQueue& queue = makeQueue(c.queue);
        queue.sortEnabled = false;
        RecordingRenderable* plain = add(queue, "plain");
        RecordingRenderable* part = add(queue, "part");
        part->kind = Renderable::KindPart;
        part->renderInput = input();
        part->renderInput->batchingTag = 2;
        RecordingRenderable* decal = add(queue, "decal");
        decal->kind = Renderable::KindDecal;
        decal->renderInput = input();
        decal->renderInput->batchingTag = 7;
        // One vertex of three floats, static so that its address outlives the inputs. Without it
        // the queue would skip part and decal as invalid in the Scene case.
        static const float vertex[3] = {0.0f, 0.0f, 0.0f};
        decal->renderInput->setCpuVertices(vertex, 12, 1);
        part->renderInput->setCpuVertices(vertex, 12, 1);
        // A part without an input has nothing to batch, so it is drawn like a plain renderable.
        RecordingRenderable* unbatchedPart = add(queue, "other-part");
        unbatchedPart->kind = Renderable::KindPart;
        (void)plain;
        m_drawn.clear();
        queue.renderQueue(false);
        EXPECT_EQ(labels(), c.drawn);
        // The hook records kinds, not labels, so the expected labels are translated: 1 is KindPart
        // and 5 is KindDecal. The literals have to follow the enum if it changes.
        Labels expectedKinds;
        for (const std::string& label : c.handed)
            expectedKinds.push_back(label == "part" ? "1" : "5");
        EXPECT_EQ(handed, expectedKinds);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(registryRan, std::string(c.queue) == "PartModel");
        m_renderables.clear();
    }
}

TEST_F(GLES2RenderQueueTest, QueueSwitchedOffDrawsNothingAndKeepsItsListButRenderByKeyIgnoresTheSwitch)
{
    RenderQueue& queue = makeQueue("Water");
    add(queue, "a");
    // The switch is a singleton keyed by queue name, so the test sets it back to true below. The
    // checks in between are EXPECTs, so a failed one can't skip that.
    RenderExperimentSwitch::Instance()->setRenderQueueEnable("Water", false);
    queue.renderQueue(false);
    EXPECT_TRUE(m_drawn.empty());
    EXPECT_EQ(queue.getRenderables().size(), 1u);
    queue.renderByKey(0, false);
    RenderExperimentSwitch::Instance()->setRenderQueueEnable("Water", true);
    EXPECT_EQ(labels(), (Labels{"a"}));
    // Unlike the switch, this flag stops both ways of rendering, so the single record from
    // renderByKey remains the only one.
    queue.enabled = false;
    queue.renderByKey(0, false);
    queue.renderQueue(false);
    EXPECT_EQ(m_drawn.size(), 1u);
}

TEST_F(GLES2RenderQueueTest, OceanCopiesTheSceneColourBeforeEachRenderable)
{
    RenderQueue& queue = makeQueue("Ocean_high");
    Material* first = material(1);
    Material* second = material(2);
    add(queue, "a", first);
    add(queue, "b", second);
    targets().beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.0f, 0.0f, 1.0f, 1.0f), false, 1.0f, false, 0);
    // The recording renderables make no GL calls, so the DrawElements counted here come from the
    // copies.
    GLCallCounter counter;
    queue.renderQueue(false);
    EXPECT_EQ(counter.count("DrawElements"), 2) << "one scene-colour copy per renderable";
    EXPECT_EQ(labels(), (Labels{"a", "b"}));
    Texture* sceneColour = target(RTI_SceneColorMap)->getColourTexture(0);
    for (Material* mat : {first, second})
    {
        EXPECT_EQ(mat->getTexture(3), sceneColour);
        EXPECT_EQ(mat->getTexture(4), sceneColour);
    }
    EXPECT_EQ(targets().getCurrentTarget(), RTI_LDRSceneColorMap) << "the ocean draws into target 4 again";
    for (Material* mat : {first, second})
    {
        mat->clearTexture(3);
        mat->clearTexture(4);
    }
    targets().restoreDefaultRenderTarget();
}

TEST_F(GLES2RenderQueueTest, InvalidRenderablesAreLoggedAndSkipped)
{
    RenderQueue& queue = makeQueue("Scene");
    // A material whose lifetime words say it is gone, as a stale pointer would show them.
    struct RetiredMaterial : Material
    {
        using Material::Material;
        // Changes the lifetime state while the memory stays allocated, so the queue can examine
        // the material without reading a freed object.
        void retire() { markDestroyed(); }
    };
    auto* destroyed = new RetiredMaterial("m1");
    destroyed->addRef();
    m_materials.push_back(destroyed);
    destroyed->retire();
    add(queue, "destroyed", destroyed);
    // The material is good but the input has no vertices, so this one fails a different check. The
    // next renderable has no input at all, which is allowed.
    RecordingRenderable* empty = add(queue, "empty", material(2));
    empty->renderInput = input();
    add(queue, "fine", material(3));
    queue.renderQueue(false);
    // Checked before renderByKey below, which may add to m_drawn.
    EXPECT_EQ(labels(), (Labels{"fine"}));
    EXPECT_TRUE(logged("RenderQueue::renderQueue renderable invalid. renderQueue:Scene"));
    EXPECT_TRUE(logged("RenderQueue::renderQueue render input invalid\nrenderQueue:Scene,shader:N/A,texture0:N/A,"
                       "texture1:N/A"));
    queue.renderByKey(0, false);
    EXPECT_TRUE(logged("RenderQueue::compare renderable invalid"));
}

TEST_F(GLES2RenderQueueTest, RenderablesLeaveTheirQueueAndBuffersKnowTheyAreQueued)
{
    RenderQueue& queue = makeQueue("Scene");
    RecordingRenderable* first = add(queue, "a");
    add(queue, "b");
    std::unique_ptr<GPUBuffer> vertices(m_pRenderer->createVertexBuffer(4, Buffer(12)));
    first->renderInput = input();
    first->renderInput->setVertexBufferPointer(vertices.get());
    // The renderable joined the queue before it had an input, so the buffer could not be marked
    // then. Clearing the queue and adding it again lets the queue find the buffer.
    queue.clearRenderables();
    EXPECT_FALSE(vertices->isInRenderQueue());
    queue.addRenderable(first);
    EXPECT_TRUE(vertices->isInRenderQueue());
    // Destroys a, which alone was put back after the clear, so the list has to end up empty.
    m_renderables.erase(m_renderables.begin());
    EXPECT_TRUE(queue.getRenderables().empty());
}

TEST_F(GLES2RenderQueueTest, SceneListenerBindsTheShadowDepthTextureWithShadowsOn)
{
    GLES2RenderTarget* shadow = static_cast<GLES2RenderTarget*>(targets().createRenderTarget(
        40, RTCF_Fixed, 8.0f, 8.0f, 1, PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, true, false, false, true,
        false));
    ASSERT_NE(shadow, nullptr);
    Texture* depth = shadow->getDepthTexture();
    ASSERT_NE(depth, nullptr);
    float realtimeShadow = 0.0f;
    Texture* offered = nullptr;
    // The lambdas read the locals when called, so the test can change both values between renders.
    // The listener has to live past the last renderQueue, as the queue is given its address.
    SceneRenderBeginListener listener([&] { return realtimeShadow; }, [&] { return offered; });
    RenderQueue& queue = makeQueue("Scene");
    queue.beginListener = &listener;
    // The queue is empty throughout and the listener runs all the same. The three renders offer no
    // texture with shadows off, a texture with shadows off, and a texture with shadows on; the
    // last one alone binds it.
    queue.renderQueue(false);
    offered = depth;
    queue.renderQueue(false);
    EXPECT_EQ(m_pRenderer->getCachedTextureName(SceneRenderBeginListener::ShadowUnit), 0u) << "shadows off";
    realtimeShadow = 1.0f;
    queue.renderQueue(false);
    EXPECT_EQ(m_pRenderer->getCachedTextureName(SceneRenderBeginListener::ShadowUnit), depth->getDeviceName());
}

TEST_F(GLES2RenderQueueTest, DrawReportsNameTheQueueBeingRendered)
{
    GLES2Renderer::s_nDrawReportPauseMilliseconds = 0;
    // The report is made once a process, by whichever case draws without vertices first.
    GLES2Renderer::setBadDrawReportsArmed({});
    RenderQueue& queue = makeQueue("Scene");
    // A real Renderable, since the report comes from the renderer's draw, which the recording
    // class doesn't reach. As a local it is destroyed before the fixture's queue.
    Renderable renderable(&queue);
    static const float vertex[3] = {0.0f, 0.0f, 0.0f};
    renderable.renderInput = input();
    // Vertices in CPU memory let the input pass the queue's check, while the missing vertex buffer
    // still sets off the report in the draw.
    renderable.renderInput->setCpuVertices(vertex, 12, 1);
    renderable.addToRenderQueue();
    queue.renderQueue(false);
    bool named = false;
    for (const std::string& text : loggedTexts())
        named = named || text.rfind("[VertexNull]queue:Scene,", 0) == 0;
    EXPECT_TRUE(named);
    EXPECT_STREQ(RenderQueue::currentName(), "N/A");
}
}

namespace ZEPH
{
namespace
{
// Activates its material as a renderable with a draw of its own does, then records which
// material is current.
class ActivatingRenderable : public Renderable
{
public:
    ActivatingRenderable(RenderQueue* queue, std::vector<std::string>& seen) : Renderable(queue), m_seen(seen) {}
    void render(Renderer&) override
    {
        // A null material leaves the current one alone, which turns the renderable into a probe
        // for what earlier draws left active.
        if (getMaterial() != nullptr)
            getMaterial()->active();
        const Material* current = Material::getCurrent();
        m_seen.push_back(current != nullptr ? current->getName().c_str() : "none");
    }

private:
    std::vector<std::string>& m_seen;
};
}

// Plain renderables of one material share one activation, but a draw of another kind between
// them ends the run: the next plain draw makes its material current again.
TEST_F(GLES2RenderQueueTest, PlainDrawsOfOneMaterialFindItCurrentAfterOtherDrawsBetweenThem)
{
    RenderQueue& queue = makeQueue("Other");
    // The test depends on this exact sequence; sorting by material key could bring the plain draws
    // together.
    queue.sortEnabled = false;
    Material* plain = material(1);
    Material* other = material(2);
    std::vector<std::string> seen;
    // Base renderables add nothing to seen; their effect shows through the probe that follows
    // them.
    const auto addPlain = [&] {
        auto renderable = std::make_unique<Renderable>(&queue);
        renderable->setMaterial(plain);
        renderable->addToRenderQueue();
        m_renderables.push_back(std::move(renderable));
    };
    const auto addActivating = [&](Material* mat) {
        auto renderable = std::make_unique<ActivatingRenderable>(&queue, seen);
        renderable->setMaterial(mat);
        renderable->addToRenderQueue();
        m_renderables.push_back(std::move(renderable));
    };
    addPlain();
    addPlain();
    addActivating(nullptr);
    addActivating(other);
    addPlain();
    addActivating(nullptr);
    queue.renderQueue(false);
    // The first probe sees m1, the activating renderable m2 and the last probe m1. If the fifth
    // draw took its material as still current from the first two, the last entry would be m2.
    EXPECT_EQ(seen, (Labels{"m1", "m2", "m1"}));
}
}
