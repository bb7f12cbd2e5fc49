/*
 * Swaps the callbacks of the post-process stage's passes for recorders, so that which passes ran,
 * and in what order, can be compared as a list of strings. A typical test makes the stages,
 * installs the recorders, sets switches on the root, gives the root a frame time with frameMove
 * and calls render. One test works on a stage of its own instead and follows initialize and
 * destroy. The recorders hold references to a test's local vector, so they must be dropped, or
 * their stage destroyed, before that vector goes.
 */
#include "tests/engine/renderstage/RenderStageTestSupport.h"

#include "engine/renderstage/BloomHelper.h"
#include "engine/renderstage/PostProcessRenderStage.h"

#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
class PostProcessStageTest : public RenderStageFrameTest
{
protected:
    void SetUp() override
    {
        RenderStageFrameTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        // The scene is shut down before it gets a new queue list. This list has no "Edge" queue;
        // the outline test repeats both calls to add one.
        m_pScene->shutdown();
        useQueues({"Background", "Scene", "PartModel_AlphaTest", "Ocean", "Effect", "FPV", "UI", "Bloom"});
    }

    // The recorders write into the test's locals, which go before the stages.
    void TearDown() override
    {
        // Assigning fresh steps destroys the recording lambdas, and with them their references to
        // the test's vector.
        if (RenderStageManager* stages = RenderStageManager::Instance())
            stage(*stages).passes() = PostProcessPassSteps();
        RenderStageFrameTest::TearDown();
    }

    // Every step of every pass records its name and what it is.
    static void record(PostProcessPassSteps& passes, std::vector<std::string>& steps,
                       const std::function<std::string()>& note = nullptr)
    {
        const std::pair<PostProcessPassSteps::Pass*, const char*> named[] = {
            {&passes.antiAliasing, "antiAliasing"}, {&passes.diffusion, "diffusion"},
            {&passes.motionBlur, "motionBlur"},     {&passes.radialBlur, "radialBlur"},
            {&passes.vignette, "vignette"},         {&passes.edge, "edge"},
            {&passes.glitch, "glitch"},             {&passes.colourLookup, "colourLookup"},
            {&passes.torch, "torch"},               {&passes.speedLine, "speedLine"},
            {&passes.cover, "cover"},               {&passes.scriptMaterials, "scriptMaterials"}};
        for (const auto& [pass, name] : named)
        {
            // The lambdas outlive the loop, so they capture their own copy of the name.
            const std::string text = name;
            pass->setUp = [&steps, text] { steps.push_back("set up " + text); };
            // The note is evaluated when the pass draws, not when the recorder is installed, so it
            // can report state that changes in the middle of a frame.
            pass->draw = [&steps, text, note] { steps.push_back(text + (note ? note() : std::string())); };
            pass->release = [&steps, text] { steps.push_back("release " + text); };
        }
    }

    PostProcessRenderStage& stage(RenderStageManager& stages)
    {
        // The cast is unchecked and the pointer is dereferenced at once: the manager must hold a
        // stage under this ID, and it must be of this type.
        return static_cast<PostProcessRenderStage&>(*stages.getRenderStageByID(PostProcessRenderStage::ID));
    }
};

TEST_F(PostProcessStageTest, WithEverySwitchOffOnlyTheBloomCallTheQueueAndTheGlitchTimerRun)
{
    RenderStageManager& stages = makeStages();
    PostProcessRenderStage& post = stage(stages);
    std::vector<std::string> steps;
    record(post.passes(), steps);
    // The outline is on by default, so it has to be switched off here by hand.
    switches().enableRenderEdge = false;
    m_pRoot->frameMove(20);
    fullScreen("Bloom", Color(1.0f, 1.0f, 1.0f, 1.0f));

    EXPECT_EQ(begunTargets([&] { post.render(); }), std::vector<std::uint32_t>{});
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(post.getScreenSize().x, float(Width));
    EXPECT_EQ(post.getScreenSize().y, float(Height));
    // The queue is emptied even with the bloom off, so renderables do not pile up from frame to
    // frame.
    EXPECT_TRUE(m_pScene->getRenderQueue("Bloom")->getRenderables().empty());
    EXPECT_FLOAT_EQ(post.getGlitchTimer(), 0.02f);

    // The bloom call is the stage manager's, which draws while the root's bloom is on.
    switches().enableBloom = true;
    // Queued again because the render above emptied the queue.
    fullScreen("Bloom", Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(begunTargets([&] { post.render(); }), (std::vector<std::uint32_t>{16, 17, 18, 19, 7, 4}));
    EXPECT_FALSE(stages.getBloomHelper()->isLastFromUI());
    EXPECT_TRUE(steps.empty());
    // Each render adds the root's last frame time. frameMove(20) ran once but render ran twice, so
    // 0.02 + 0.02 = 0.04.
    EXPECT_FLOAT_EQ(post.getGlitchTimer(), 0.04f);
}

TEST_F(PostProcessStageTest, TheGlitchTimerStillStepsByAFrameAfterDaysOfFrames)
{
    PostProcessRenderStage& post = stage(makeStages());
    switches().enableRenderEdge = false;
    // Three days are 259200 s. Floats of that size lie 1/64 s, about 0.0156, apart, so a timer
    // holding plain float seconds could not step by 0.01 within the tolerance below.
    m_pRoot->frameMove(3 * 24 * 3600 * 1000);
    post.render();
    const float before = post.getGlitchTimer();
    m_pRoot->frameMove(10);
    post.render();
    EXPECT_NEAR(post.getGlitchTimer() - before, 0.01f, 1e-5f);
}

// The outline draws only what is queued for it: switched on alone, its step runs once something
// is queued, and a frame without anything queued skips the chain as a frame with it off does.
TEST_F(PostProcessStageTest, TheEdgeOutlineAloneRunsItsStepOnlyWithSomethingQueuedForIt)
{
    m_pScene->shutdown();
    useQueues({"Background", "Scene", "Effect", "UI", "Bloom", "Edge"});
    RenderStageManager& stages = makeStages();
    PostProcessRenderStage& post = stage(stages);
    std::vector<std::string> steps;
    record(post.passes(), steps);
    ASSERT_TRUE(switches().enableRenderEdge);
    m_pRoot->frameMove(20);
    fullScreen("Bloom", Color(1.0f, 1.0f, 1.0f, 1.0f));
    post.render();
    EXPECT_TRUE(steps.empty());
    // The frame that skips the chain still empties the bloom queue and advances the timer.
    EXPECT_TRUE(m_pScene->getRenderQueue("Bloom")->getRenderables().empty());
    EXPECT_FLOAT_EQ(post.getGlitchTimer(), 0.02f);

    fullScreen("Edge", Color(1.0f, 0.0f, 0.0f, 1.0f));
    post.render();
    EXPECT_EQ(steps, std::vector<std::string>{"edge"});
    EXPECT_FLOAT_EQ(post.getGlitchTimer(), 0.04f);
}

TEST_F(PostProcessStageTest, WithEverySwitchOnThePassesRunInTheChainsOrderAroundTheScreenshot)
{
    RenderStageManager& stages = makeStages();
    PostProcessRenderStage& post = stage(stages);
    std::vector<std::string> steps;
    // Whether a screenshot is still waiting when each pass draws.
    record(post.passes(), steps, [&] { return m_pRoot->getScreenShotInfoSize() > 0 ? " before" : " after"; });
    post.passes().hasActiveScriptMaterials = [] { return true; };
    RenderSwitches& on = switches();
    // The outline is not set here because it is on by default. It is expected in the chain
    // although no "Edge" queue exists: the other passes already make the chain run.
    on.enableAntiAliasing = on.enableDiffusion = on.enableMotionBlur = on.enableRadialBlur = true;
    on.enableVignette = on.enableGlitch = true;
    on.vignetteStrengthMax = 0.5f;
    on.lutTextureName = "lut.png";
    on.patternTorchStrength = 0.5f;
    on.patternSpeedLine[0] = 0.5f;
    on.topBottomCoverHeight = 0.1f;
    // The vignette starts at strength 0 and rises with frame time, so it needs a frame time above
    // 0 to draw in this single render.
    m_pRoot->frameMove(17);
    m_pRoot->setWriteablePath(m_tree.str("game/"));
    m_pRoot->pushScreenShotInfo("frame.png", 4096, 4096);
    post.render();
    // The screenshot is taken between edge and glitch, so it holds the passes up to the outline
    // and none of the later ones.
    EXPECT_EQ(steps, (std::vector<std::string>{"antiAliasing before", "diffusion before", "motionBlur before",
                                               "radialBlur before", "vignette before", "edge before", "glitch after",
                                               "colourLookup after", "torch after", "speedLine after", "cover after",
                                               "scriptMaterials after"}));
}

TEST_F(PostProcessStageTest, InitialiseBuildsOnceInItsOrderAndDestroyReleasesWhatItBuilt)
{
    std::vector<std::string> steps;
    // Declared after steps, so it is destroyed first, while the vector its release recorders write
    // to still exists.
    PostProcessRenderStage post;
    record(post.passes(), steps);
    post.destroy();
    EXPECT_TRUE(steps.empty()) << "nothing to release before the first build";

    EXPECT_TRUE(post.initialize());
    EXPECT_TRUE(post.initialize());
    // The build order differs from the drawing order: antiAliasing is built last but draws first.
    // Release follows the build order, not its reverse.
    const std::vector<std::string> order = {"diffusion", "vignette", "edge", "motionBlur",
                                            "radialBlur", "glitch", "scriptMaterials", "torch",
                                            "speedLine", "cover", "colourLookup", "antiAliasing"};
    std::vector<std::string> built;
    std::vector<std::string> released;
    for (const std::string& name : order)
    {
        built.push_back("set up " + name);
        released.push_back("release " + name);
    }
    EXPECT_EQ(steps, built);
    EXPECT_NE(post.getQuad().vertices, nullptr);
    EXPECT_NE(post.getQuad().indices, nullptr);

    steps.clear();
    post.destroy();
    post.destroy();
    EXPECT_EQ(steps, released);
    EXPECT_EQ(post.getQuad().vertices, nullptr);

    steps.clear();
    EXPECT_TRUE(post.initialize());
    EXPECT_EQ(steps, built) << "built again after destroy";
    EXPECT_NE(post.getQuad().vertices, nullptr);
}

TEST_F(PostProcessStageTest, TheVignetteFadesInToItsMaximumInHalfASecondAndOutAtTheSameRate)
{
    RenderStageManager& stages = makeStages();
    PostProcessRenderStage& post = stage(stages);
    std::vector<std::string> steps;
    record(post.passes(), steps);
    // With the outline off only the vignette can add to steps, so its size counts vignette draws.
    switches().enableRenderEdge = false;
    switches().enableVignette = true;
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            m_pRoot->frameMove(17);
            post.render();
        }
        // The total since steps was last cleared, not the draws of this call alone.
        return steps.size();
    };
    EXPECT_EQ(frames(60), 0u) << "a maximum of 0 never draws";

    switches().vignetteStrengthMax = 0.5f;
    int reached = 0;
    // The limit of 100 ends the loop if the strength never reaches its maximum.
    while (m_pRoot->getRenderSettings().getVignetteStrength() < 0.5f && reached < 100)
    {
        frames(1);
        ++reached;
    }
    // Each frame adds 0.017: 29 frames give 0.493, still below 0.5, and the 30th gives 0.51.
    EXPECT_EQ(reached, 30) << "0.5 s in frames of 17 ms";
    EXPECT_EQ(steps.size(), 30u);
    frames(10);
    // The last step may overshoot the maximum, but by less than one step.
    EXPECT_LT(m_pRoot->getRenderSettings().getVignetteStrength(), 0.5f + 0.017f);
    EXPECT_EQ(steps.size(), 40u);

    switches().enableVignette = false;
    steps.clear();
    // The fade starts between 0.5 and 0.517. After 29 frames 0.493 is gone and some strength is
    // left; 31 frames would take 0.527, more than there was, so the strength stops at exactly 0.
    frames(29);
    EXPECT_GT(m_pRoot->getRenderSettings().getVignetteStrength(), 0.0f);
    frames(2);
    EXPECT_EQ(m_pRoot->getRenderSettings().getVignetteStrength(), 0.0f);
    const std::size_t drawn = steps.size();
    // A lower bound, since rounding can decide whether the 30th frame still has strength to draw.
    EXPECT_GE(drawn, 29u);
    EXPECT_EQ(frames(10), drawn) << "no vignette at 0";
}
}
}
