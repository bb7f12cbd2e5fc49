/*
 * Drives the application object's RenderTick on a real GLES2 renderer and checks what one frame
 * does: which stages run, in what order the calls come, and which overlay texts are drawn. The
 * fixture installs two hooks before the game starts. One creates the renderer and gives it a
 * stages hook that counts runs and samples the render flag and the frame lock; the other collects
 * overlay texts. A test then calls start, runs RenderTick, and reads those members beside the call
 * list kept by the base fixture. Anything the renderer's configuration depends on has to be set
 * before start.
 */
#include "tests/client/app/CGameFrameFixture.h"
#include "tests/engine/gles2/GLES2TestSupport.h"

#include "client/render/global/RenderGlobal.h"
#include "client/world/Quadron.h"
#include "engine/debug/CPUTimer.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/render/RendererConfig.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"

#include <imgui.h>

#include <future>
#include <set>

namespace
{
// The application object on a real GLES2 renderer over Mesa's surfaceless EGL.
class CGameRenderTickTest : public CGameFrameFixture
{
protected:
    void SetUp() override
    {
        CGameFrameFixture::SetUp();
        // GTEST_FAIL returns from SetUp, so the hooks below stay unset and the test body is
        // skipped. TearDown still runs.
        if (!ZEPH::canMakeSurfacelessDisplay())
            GTEST_FAIL() << "No EGL display: Mesa's surfaceless platform (libegl-mesa0) is not available here";
        game->getHooks().initRenderer = [this](const GameClient::StartParameter&) {
            ZEPH::GLES2Renderer* renderer = ZEPH::Singleton<ZEPH::GLES2Renderer>::create();
            ZEPH::RendererConfig config;
            config.width = 64;
            config.height = 48;
            config.debugUI = withDeveloperWindows;
            // EXPECT, not ASSERT: an ASSERT macro returns void, which does not compile in a lambda
            // that returns a string.
            EXPECT_TRUE(ZEPH::Root::Instance()->initRenderer(*renderer, config));
            renderer->setRenderStagesHook([this, renderer] {
                ++stageRuns;
                inRenderDuringStages = renderer->isInRender();
                // Another thread must find the frame locked.
                frameLockedDuringStages = !std::async(std::launch::async, [renderer] {
                                               // The attempt has to come from a second thread:
                                               // try_lock by the thread that already holds a mutex
                                               // is undefined for std::mutex and succeeds for a
                                               // recursive one. std::launch::async forces that
                                               // thread; a deferred task would run on the caller
                                               // inside get().
                                               const bool taken = renderer->getFrameMutex().try_lock();
                                               // If the lock was free after all, it is given back,
                                               // so that the test fails on its expectation instead
                                               // of hanging on a mutex left locked.
                                               if (taken)
                                                   renderer->getFrameMutex().unlock();
                                               return taken;
                                           }).get();
            });
            return ZEPH::String();
        };
        game->getHooks().frame.drawText = [this](const GameClient::OverlayText& text) { drawn.push_back(text); };
    }

    void TearDown() override
    {
        // The timer switch is static and would otherwise carry over into the next test.
        ZEPH::CPUTimer::SetEnabled(false);
        CGameFrameFixture::TearDown();
        // Null when no renderer was made, for example after SetUp failed for want of a display.
        if (ZEPH::GLES2Renderer* renderer = ZEPH::GLES2Renderer::Instance())
        {
            renderer->destroy();
            renderer->releaseInstance();
        }
    }

    bool drewTextStarting(const std::string& prefix) const
    {
        for (const GameClient::OverlayText& text : drawn)
        {
            // rfind with position 0 can match only at the start, so this is a prefix test that
            // does not search the rest of the text.
            if (std::string(text.text.c_str()).rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }
    // The engine keeps a frame time, not a rate, so the reciprocal is stored: 30 fps becomes about
    // 0.0333 s. The rate must not be zero.
    void setEngineFps(float fps) { ZEPH::Root::Instance()->frameState.setFrameTime(1.0f / fps); }

    // Read when the initRenderer hook runs; setting it after start has no effect on the renderer's
    // configuration.
    bool withDeveloperWindows = false;
    int stageRuns = 0;
    bool inRenderDuringStages = false;
    bool frameLockedDuringStages = false;
    std::vector<GameClient::OverlayText> drawn;
};

// Covers both uninitialised states: two ticks before the first start, and one after DestroyGame.
// The call list is compared with empty only before start, because starting may record calls of its
// own; afterwards just the presents are counted.
TEST_F(CGameRenderTickTest, BeforeInitialisationItLogsEachCallAndDrawsNothing)
{
    game->RenderTick();
    game->RenderTick();
    EXPECT_EQ(stageRuns, 0);
    EXPECT_TRUE(calls.empty());
    start(startParameter());
    game->DestroyGame();
    game->RenderTick();
    EXPECT_EQ(loggedCount("CGame::RenderTick m_bInited:false!!"), 1u);
    EXPECT_EQ(countOf("doPresent"), 0u);
    EXPECT_EQ(stageRuns, 0);
}

TEST_F(CGameRenderTickTest, TheSceneRendersUnderTheFrameLockAndIsPresented)
{
    start(startParameter());
    // Drops what start recorded, so the exact list below holds the calls of one frame.
    clearCalls();
    game->RenderTick();
    EXPECT_EQ(stageRuns, 1);
    EXPECT_TRUE(inRenderDuringStages);
    EXPECT_TRUE(frameLockedDuringStages);
    // The render flag must cover the frame only: set while the stages run, cleared once RenderTick
    // returns.
    EXPECT_FALSE(ZEPH::Renderer::current()->isInRender());
    EXPECT_EQ(callNames(), (std::vector<std::string>{"RenderTick", "Renderer::renderScene", "doPresent"}));
    EXPECT_TRUE(drawn.empty()) << "no overlay was asked for";
}

// A frame that draws no world (no current map; the world's frame does not run) has no camera
// for the sky: the sky objects are hidden, and the frame keeps the clear colour rather than a
// sky drawn from wherever the camera was left.
TEST_F(CGameRenderTickTest, AFrameWithoutAMapHidesTheSky)
{
    start(startParameter());
    const auto* global = dynamic_cast<const QUADRON::RenderGlobal*>(game->getQuadron()->renderGlobal);
    ASSERT_NE(global, nullptr);
    const ZEPH::SceneNode* const nodes[] = {global->getUpperSkyNode(), global->getLowerSkyNode(),
                                            global->getSunNode(),      global->getMoonNode(),
                                            global->getSkyboxNode(),   global->getGlowNode()};
    // At least one object has to be visible beforehand, or the hidden check after the tick would
    // pass without the frame having done anything.
    bool shownAsMade = false;
    for (const ZEPH::SceneNode* node : nodes)
    {
        ASSERT_NE(node, nullptr);
        shownAsMade = shownAsMade || node->isVisible();
    }
    EXPECT_TRUE(shownAsMade) << "the sky objects as made would be drawn";
    // Precondition of the case: with a current map the frame would take the path that has a
    // camera.
    ASSERT_EQ(game->getQuadron()->curMap, nullptr);
    game->RenderTick();
    EXPECT_EQ(stageRuns, 1);
    for (const ZEPH::SceneNode* node : nodes)
        EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(global->areCloudsHidden());
}

TEST_F(CGameRenderTickTest, TheSingleStageModeRendersOnlyItsOwnStage)
{
    start(startParameter());
    // The two counters together show that the mode replaces the normal stages: its own hook runs
    // once and the renderer's stages hook not at all.
    int singleStageRuns = 0;
    game->getHooks().frame.singleStageRender = [&singleStageRuns] { ++singleStageRuns; };
    ZEPH::Root::Instance()->getClientSettings().singleStageRender = true;
    game->RenderTick();
    EXPECT_EQ(singleStageRuns, 1);
    EXPECT_EQ(stageRuns, 0);
}

TEST_F(CGameRenderTickTest, TheDisplayedRateChangesOncePerSecondTheRenderedOneEveryFrame)
{
    start(startParameter());
    game->setDebugOverlay(false, true, false);
    // Renders fall at 10.0, 10.3, 10.6, 10.9, 11.2, 11.5, 11.8 and 12.1 s, that is in seconds 10,
    // 11 and 12, hence three displayed values. Starting off a whole second could change that
    // count.
    nowNs = 10LL * 1000000000; // a whole second
    std::set<float> rendered;
    std::set<float> displayed;
    for (int i = 0; i < 8; ++i)
    {
        // Rates of 30 to 37 differ in each frame, so the size of a set equals the number of values
        // that were shown.
        setEngineFps(30.0f + static_cast<float>(i));
        game->RenderTick();
        rendered.insert(game->getRenderFps());
        displayed.insert(game->getDisplayFps());
        nowNs += 300000000; // 0.3 s a render: 2.4 s in all, three whole seconds touched
    }
    EXPECT_EQ(rendered.size(), 8u);
    EXPECT_EQ(displayed.size(), 3u);
    ASSERT_TRUE(drewTextStarting("FPS:"));
    EXPECT_STREQ(drawn.front().font, "HT14");
    EXPECT_FLOAT_EQ(drawn.front().x, 10.0f);
    EXPECT_FLOAT_EQ(drawn.front().y, 10.0f);
}

// The count reaches 200 with the switch still off. Tick 201 sets the switch and puts the count
// back to 0, and tick 202 leaves it at 0, so counting ends once the switch is on.
TEST_F(CGameRenderTickTest, The201stRenderSetsTheWarmSwitchAndLaterOnesLeaveTheCounter)
{
    start(startParameter());
    for (int i = 0; i < 200; ++i)
        game->RenderTick();
    EXPECT_FALSE(game->isRenderWarm());
    EXPECT_EQ(game->getRenderCount(), 200u);
    game->RenderTick();
    EXPECT_TRUE(game->isRenderWarm());
    EXPECT_EQ(game->getRenderCount(), 0u);
    game->RenderTick();
    EXPECT_EQ(game->getRenderCount(), 0u);
}

TEST_F(CGameRenderTickTest, WithDebugAndCpuTimingTheReportsAreDrawnAndTheFrameRateLineIsNot)
{
    start(startParameter());
    game->setDebugOverlay(true, true, false);
    ZEPH::CPUTimer::SetEnabled(true);
    game->RenderTick();
    EXPECT_FALSE(drewTextStarting("FPS:"));
    ASSERT_TRUE(drewTextStarting("DC:"));
    ASSERT_TRUE(drewTextStarting("CPU"));
    ASSERT_TRUE(drewTextStarting("GPU"));
    EXPECT_TRUE(drewTextStarting("thread[wait:")) << "the client world's thread text under the debug line";
    // The reports use a smaller font name than the frame-rate line's HT14, so one stray line of
    // the other kind fails here.
    for (const GameClient::OverlayText& text : drawn)
        EXPECT_STREQ(text.font, "HT12");

    // The hook only appends, so without this the reports of the first frame would still be found
    // after the second.
    drawn.clear();
    ZEPH::CPUTimer::SetEnabled(false);
    game->RenderTick();
    EXPECT_TRUE(drewTextStarting("FPS:")) << "without a world or timing the frame-rate line is next";
    EXPECT_FALSE(drewTextStarting("CPU"));
}

TEST_F(CGameRenderTickTest, TheDeveloperWindowsDrawBetweenTheSceneAndThePresent)
{
    // Must precede start, since the renderer's configuration takes it as debugUI.
    withDeveloperWindows = true;
    start(startParameter());
    bool insideFrame = false;
    game->getHooks().frame.developerWindows = [&insideFrame] {
        // The context is tested first because GetFrameCount reads through the current context and
        // would crash without one.
        insideFrame = ImGui::GetCurrentContext() != nullptr && ImGui::GetFrameCount() >= 0;
        // ImGui accepts a window only between NewFrame and the end of the frame, and End must
        // follow Begin whatever Begin returned.
        ImGui::Begin("Developer");
        ImGui::Text("frame");
        ImGui::End();
    };
    clearCalls();
    game->RenderTick();
    EXPECT_TRUE(insideFrame);
    EXPECT_EQ(callNames(),
              (std::vector<std::string>{"RenderTick", "Renderer::renderScene", "developerWindows", "doPresent"}));
}
}
