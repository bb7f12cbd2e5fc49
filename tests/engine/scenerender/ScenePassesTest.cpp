/*
 * Runs the scene manager's render passes and checks which queues they draw, in which order and
 * against which depth. Apart from the last case, each one names its queues, fills them and runs
 * one or more passes. The outcome is read either from pixels of the small target or from a list of
 * steps that recording renderables, a recording scene and the render hooks append to. Passes empty
 * the queues they draw, while skipped queues keep their contents, so cases that draw several
 * frames clear the leftovers themselves.
 */
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/scene/CameraMain.h"
#include "engine/scene/FrameScene.h"

namespace ZEPH
{
namespace
{
const Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const Color kBlue(0.0f, 0.0f, 1.0f, 1.0f);

// Notes every step the passes take: hooks, and each renderable drawn with its queue.
class RecordingRenderable : public Renderable
{
public:
    // Only a reference to the list is kept, so the list must outlive the recorder.
    RecordingRenderable(RenderQueue* queue, std::vector<std::string>& steps) : Renderable(queue), m_steps(steps) {}
    // Notes the name of the queue being drawn at that moment, not the one given to the
    // constructor, and draws nothing.
    void render(Renderer&) override { m_steps.push_back(RenderQueue::currentName()); }

private:
    std::vector<std::string>& m_steps;
};

class RecordingScene : public FrameScene
{
public:
    explicit RecordingScene(std::vector<std::string>& steps) : m_steps(steps) {}
    void updateRenderQueue(bool, std::int32_t) override { m_steps.push_back("updateRenderQueue"); }
    void beginRender() override { m_steps.push_back("beginRender"); }

private:
    std::vector<std::string>& m_steps;
};

using Steps = std::vector<std::string>;
}

using ScenePasses = ScenePassTest;

TEST_F(ScenePasses, FirstPersonGeometryDrawsAgainstADepthOfItsOwn)
{
    useQueues({"Background", "Scene", "PartModel_AlphaTest", "Ocean", "Effect", "FPV"});
    beginTarget();
    // The scene at depth 0.5 everywhere; first-person geometry behind it on the left half.
    quad("Scene", colourMaterial(kRed), -1.0f, -1.0f, 1.0f, 1.0f, 0.0f)->addToRenderQueue();
    // Its z of 0.5 is depth 0.75, behind the red quad's 0.5. Tested against the scene's depth it
    // would be rejected, so green on the left shows that it was drawn against another one.
    quad("FPV", colourMaterial(kGreen), -1.0f, -1.0f, 0.0f, 1.0f, 0.5f)->addToRenderQueue();
    m_pScene->renderSceneQueues();
    // Column 4 of 16 lies in the left half and column 12 in the right.
    EXPECT_TRUE(pixelIs(4, 8, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelIs(12, 8, {255, 0, 0, 255}));
    EXPECT_TRUE(m_pScene->getRenderQueue("FPV")->getRenderables().empty());

    // Between the two depths: hidden by the scene's depth wherever it falls.
    Renderable* probe = quad("Effect", colourMaterial(kBlue), -1.0f, -1.0f, 1.0f, 1.0f, 0.25f);
    // Drawn directly, outside the passes, at depth 0.625. Had the first-person quad left its 0.75
    // in the scene's depth, or had that depth been cleared, blue would show on the left.
    probe->render(*m_pRenderer);
    EXPECT_TRUE(pixelIs(4, 8, {0, 255, 0, 255}));
    EXPECT_TRUE(pixelIs(12, 8, {255, 0, 0, 255}));
    targets().restoreDefaultRenderTarget();
}

TEST_F(ScenePasses, AResizedTargetGetsANewFirstPersonDepthView)
{
    useQueues({"Background", "Scene", "PartModel_AlphaTest", "Ocean", "Effect", "FPV"});
    const auto drawFirstPerson = [&](std::uint32_t size) {
        beginTarget(size);
        quad("FPV", colourMaterial(kGreen), -1.0f, -1.0f, 1.0f, 1.0f)->addToRenderQueue();
        // Counting starts after beginTarget, so storage allocated for the target itself is not
        // included.
        GLCallCounter counter;
        m_pScene->renderSceneQueues();
        return counter.count("RenderbufferStorage");
    };
    // The first frame creates the view; its count is not checked, only that the next frame of
    // equal size adds none.
    drawFirstPerson(Size);
    EXPECT_EQ(drawFirstPerson(Size), 0) << "the view is kept";
    EXPECT_EQ(drawFirstPerson(2 * Size), 1) << "the size changed";
    // The far corner, column and row 31 of 32, is reached only if the first-person draw covers the
    // enlarged target.
    EXPECT_TRUE(pixelIs(2 * Size - 1, 2 * Size - 1, {0, 255, 0, 255}));
    targets().restoreDefaultRenderTarget();

    // The shut-down frees the view while the renderer still lives (the drawables go first, as
    // they leave their queues).
    m_renderables.clear();
    GLCallCounter counter;
    // TearDown calls shutdown once more after this, so a second call has to be harmless.
    m_pScene->shutdown();
    EXPECT_EQ(counter.count("DeleteRenderbuffers"), 1);
}

TEST_F(ScenePasses, TheNearestSliceBlendsOnlyTheNearestSurface)
{
    useQueues({"Background", "Scene", "ActorTransparentNearestSlice"});
    for (bool keep : {true, false})
    {
        SCOPED_TRACE(keep);
        beginTarget();
        // A background whose alpha is 0.25, then two half-transparent quads: red near on the
        // left and middle, blue far on the middle and right.
        fullScreen("Scene", Color(0.0f, 1.0f, 0.0f, 0.25f))->render(*m_pRenderer);
        // In columns, red covers 0 to 12 and blue 4 to 16, so column 8 lies under both and column
        // 14 under blue alone. Red is at depth 0.5 and blue at 0.75.
        quad("ActorTransparentNearestSlice", colourMaterial(Color(1.0f, 0.0f, 0.0f, 0.5f)), -1.0f, -1.0f, 0.5f,
             1.0f, 0.0f)
            ->addToRenderQueue();
        quad("ActorTransparentNearestSlice", colourMaterial(Color(0.0f, 0.0f, 1.0f, 0.5f)), -0.5f, -1.0f, 1.0f,
             1.0f, 0.5f)
            ->addToRenderQueue();
        m_pScene->renderQueueActorTransparentNearestSlice(keep);
        // 191 is 0.75 of 255, the quad's 0.5 plus the background's 0.25; 128 is the quad's own 0.5
        // alone.
        const int alpha = keep ? 191 : 128;
        // Overlap: the red only, half over the green.
        EXPECT_TRUE(pixelIs(8, 8, {128, 128, 0, alpha}));
        // Where blue is the only surface, it blends half over the green. Blending both at the
        // overlap, blue and then red, would have left 64 of blue there instead of 0.
        EXPECT_TRUE(pixelIs(14, 8, {0, 128, 128, alpha}));
        EXPECT_TRUE(m_pScene->getRenderQueue("ActorTransparentNearestSlice")->getRenderables().empty());
    }
    targets().restoreDefaultRenderTarget();
}

TEST_F(ScenePasses, RangesDrawInQueueOrderAndEffectFollowsItsSwitches)
{
    // "A", "B" and "C" sit between the named queues and are drawn only because they fall inside a
    // range. Nothing is queued in "A", so an empty queue in a range is covered too.
    useQueues({"Background", "A", "Scene", "PartModel_AlphaTest", "B", "Ocean", "C", "Effect", "FPV"});
    struct Case
    {
        bool effectRender;
        bool deferred;
        std::vector<int> last;
    };
    // "Effect" is magenta and "C", the queue before it, is cyan. Magenta on top means that
    // "Effect" was drawn; switched off or under deferred rendering it is skipped and cyan stays.
    const Case cases[] = {{true, false, {255, 0, 255, 255}}, {false, false, {0, 255, 255, 255}},
                          {true, true, {0, 255, 255, 255}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.effectRender) + std::to_string(c.deferred));
        m_pRoot->getRenderSettings().switches().enableEffectRender = c.effectRender;
        m_pRoot->getRenderSettings().setDeferredRendering(c.deferred);
        beginTarget();
        // Queued from the last to the first, so that only the ranges give the order.
        fullScreen("Effect", Color(1.0f, 0.0f, 1.0f, 1.0f));
        fullScreen("C", Color(0.0f, 1.0f, 1.0f, 1.0f));
        fullScreen("B", kBlue);
        fullScreen("PartModel_AlphaTest", kGreen);
        fullScreen("Scene", kRed);
        fullScreen("Background", Color(1.0f, 1.0f, 1.0f, 1.0f));
        m_pScene->renderSceneQueues();
        EXPECT_TRUE(pixelIs(8, 8, {c.last[0], c.last[1], c.last[2], c.last[3]}));
        // A skipped "Effect" queue still holds its quad, which would otherwise be carried into the
        // next case.
        for (RenderQueue* queue : m_pScene->getRenderQueues())
            queue->clearRenderables();
    }
    m_pRoot->getRenderSettings().setDeferredRendering(false);
    targets().restoreDefaultRenderTarget();
}

TEST_F(ScenePasses, ViewportLodPassesDrawNearThenFarThenTheRest)
{
    // The switch goes on before the queues are made; the two assertions then confirm that "Scene"
    // filters by key and "Background" does not.
    m_pRoot->setViewportLod(true);
    useQueues({"Background", "Scene", "PartModel_AlphaTest", "Ocean", "Effect", "FPV"});
    ASSERT_TRUE(m_pScene->getRenderQueue("Scene")->keyFiltered);
    ASSERT_FALSE(m_pScene->getRenderQueue("Background")->keyFiltered);
    // Covers rows 0 to 4, below both scene quads, so row 2 shows the background alone and row 12
    // the scene alone.
    quad("Background", colourMaterial(kBlue, false), -1.0f, -1.0f, 1.0f, -0.5f)->addToRenderQueue();
    Renderable* nearQuad = quad("Scene", colourMaterial(kRed, false), -1.0f, -0.5f, 0.0f, 1.0f);
    // Key 0 belongs to the pass before the viewport change and key 1 to the pass inside it.
    nearQuad->key = 0;
    nearQuad->addToRenderQueue();
    Renderable* farQuad = quad("Scene", colourMaterial(kGreen, false), 0.0f, -0.5f, 1.0f, 1.0f);
    farQuad->key = 1;
    farQuad->addToRenderQueue();

    beginTarget();
    m_pScene->renderSceneBeforeViewportLOD();
    EXPECT_TRUE(pixelIs(4, 2, {0, 0, 255, 255}));
    EXPECT_TRUE(pixelIs(4, 12, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelIs(12, 12, {0, 0, 0, 0}));
    // Clearing the target again leaves only what the second pass draws.
    beginTarget();
    m_pScene->renderSceneInViewportLOD();
    EXPECT_TRUE(pixelIs(4, 2, {0, 0, 0, 0})) << "a queue that does not filter drew whole in the first pass";
    EXPECT_TRUE(pixelIs(4, 12, {0, 0, 0, 0}));
    EXPECT_TRUE(pixelIs(12, 12, {0, 255, 0, 255}));
    // The first pass had to leave the far quad in the queue for the second one, which then empties
    // it.
    EXPECT_TRUE(m_pScene->getRenderQueue("Scene")->getRenderables().empty());
    // "Scene" is not drawn again: queue the far quad anew to show it.
    farQuad->addToRenderQueue();
    beginTarget();
    m_pScene->renderSceneAfterViewportLOD();
    EXPECT_TRUE(pixelIs(12, 12, {0, 0, 0, 0}));
    targets().restoreDefaultRenderTarget();
}

TEST_F(ScenePasses, TheTessellationStepsFallBetweenTheRanges)
{
    useQueues({"Background", "Scene", "PartModel_AlphaTest", "Ocean", "Effect", "FPV",
               "ActorTransparentNearestSlice"});
    Steps steps;
    SceneManager::RenderHooks& hooks = m_pScene->renderHooks();
    hooks.endRender1 = [&](bool sky) { steps.push_back(sky ? "endRender1(sky)" : "endRender1"); };
    hooks.renderBetween = [&](std::int32_t a, std::int32_t b) {
        steps.push_back("renderBetween" + std::to_string(a) + std::to_string(b));
    };
    hooks.endRender2 = [&] { steps.push_back("endRender2"); };
    hooks.endRender3 = [&] { steps.push_back("endRender3"); };
    hooks.renderQueryObjects = [&](std::int32_t mask) { steps.push_back("query" + std::to_string(mask)); };
    hooks.clearActorRenderingFlag = [&] { steps.push_back("actorsRendered"); };
    RecordingScene scene(steps);
    // The scene is a local of this test, so the pointer is reset to null before the test ends.
    m_pScene->setCurrentScene(&scene);
    // The queues hold plain pointers to the recorders, so those of both frames are kept here until
    // the end.
    std::vector<std::unique_ptr<RecordingRenderable>> recorders;
    const auto queueAll = [&] {
        for (RenderQueue* queue : m_pScene->getRenderQueues())
        {
            recorders.push_back(std::make_unique<RecordingRenderable>(queue, steps));
            recorders.back()->addToRenderQueue();
        }
    };

    queueAll();
    m_pScene->renderSceneQueues();
    // One recorder waits in each queue, so a name that appears twice stands for two draws of the
    // same renderable.
    const Steps forward = {"endRender1(sky)", "Background", "Scene", "renderBetween01", "PartModel_AlphaTest",
                           "Ocean", "endRender2", "query1", "Effect", "FPV", "endRender3",
                           // The depth pre-pass, then the colour pass.
                           "ActorTransparentNearestSlice", "ActorTransparentNearestSlice", "actorsRendered",
                           "beginRender"};
    EXPECT_EQ(steps, forward);

    steps.clear();
    m_pRoot->getRenderSettings().setDeferredRendering(true);
    queueAll();
    m_pScene->renderSceneQueues();
    // Deferred rendering leaves out the renderBetween step and the "Effect" queue; the other steps
    // keep their order.
    const Steps deferred = {"endRender1(sky)", "Background", "Scene", "PartModel_AlphaTest", "Ocean", "endRender2",
                            "query1", "FPV", "endRender3", "ActorTransparentNearestSlice",
                            "ActorTransparentNearestSlice", "actorsRendered", "beginRender"};
    EXPECT_EQ(steps, deferred);
    m_pRoot->getRenderSettings().setDeferredRendering(false);
    // The deferred frame skipped "Effect", so its recorder is still queued and is removed by hand.
    m_pScene->getRenderQueue("Effect")->clearRenderables();

    steps.clear();
    // In a single game the pass still calls the sky hook, but no renderBetween step follows it.
    m_pRoot->setSingleGame(true);
    m_pScene->renderSceneBeforeViewportLOD();
    EXPECT_EQ(steps, (Steps{"endRender1(sky)"}));
    // The switch is the process's, not the root's.
    m_pRoot->setSingleGame(false);
    m_pScene->setCurrentScene(nullptr);
    recorders.clear();
}

// The ranges' ends are kept between frames; the list is the caller's to change in place, and
// a change at the same length and storage draws what the list now holds.
TEST_F(ScenePasses, RangesFollowQueuesSwappedOrReplacedInPlace)
{
    // "X" comes before the first range and "Z" after the last, so neither is drawn. "Y" has no
    // special name but lies inside a range.
    useQueues({"X", "Background", "Scene", "PartModel_AlphaTest", "Ocean", "Y", "Effect", "FPV", "Z"});
    m_pRoot->getRenderSettings().switches().enableEffectRender = false;
    // A reference to the manager's own list, so the edits below change what the next frame walks.
    RenderQueueList& queues = m_pScene->getRenderQueues();
    const auto drawn = [&] {
        Steps steps;
        std::vector<std::unique_ptr<RecordingRenderable>> recorders;
        // Every queue gets a fresh recorder per frame. Those left in undrawn queues are cleared
        // before the recorders die, as the queues hold bare pointers to them.
        for (RenderQueue* queue : queues)
        {
            recorders.push_back(std::make_unique<RecordingRenderable>(queue, steps));
            recorders.back()->addToRenderQueue();
        }
        m_pScene->renderSceneQueues();
        for (RenderQueue* queue : queues)
            queue->clearRenderables();
        return steps;
    };
    const Steps firstFrame = {"Background", "Scene", "PartModel_AlphaTest", "Ocean", "Y", "FPV"};
    EXPECT_EQ(drawn(), firstFrame);

    // "Effect" before "Y": the switched-off queue is the one at the range's start.
    queues.swapAt(5, 6);
    const Steps swapped = {"Background", "Scene", "PartModel_AlphaTest", "Ocean", "Y", "FPV"};
    EXPECT_EQ(drawn(), swapped);
    // "Scene" now stands at index 1, ahead of "Background" where the range begins, so it drops out
    // of the frame.
    queues.swapAt(1, 2);
    const Steps backgroundAfterScene = {"Background", "PartModel_AlphaTest", "Ocean", "Y", "FPV"};
    EXPECT_EQ(drawn(), backgroundAfterScene);

    // A new front queue of the range's first name; deleted first, the old one's address is likely
    // the new one's.
    delete queues[0];
    // Until this call the list holds a deleted pointer at index 0, so nothing may walk it in
    // between. The new queue is now the first one named "Background", so the range starts there
    // and takes in "Scene" again.
    queues.replace(0, new RenderQueue("Background"));
    const Steps newFront = {"Background", "Scene", "Background", "PartModel_AlphaTest", "Ocean", "Y", "FPV"};
    EXPECT_EQ(drawn(), newFront);
    EXPECT_EQ(drawn(), newFront) << "a second frame of the same list";
}

TEST_F(ScenePasses, ViewportLodKeyCountsOnlyWithTheSwitch)
{
    // With the switch off the key is 0 even at a depth that gives 1 below. With it on, -64.0
    // itself still counts as near and only values beyond it are far.
    EXPECT_EQ(SceneManager::getViewportLodKey(-64.5f), 0);
    m_pRoot->setViewportLod(true);
    EXPECT_EQ(SceneManager::getViewportLodKey(-64.0f), 0);
    EXPECT_EQ(SceneManager::getViewportLodKey(-64.5f), 1);
}
}
