/*
 * Takes the Quadron object through its life: construction, init and unInit with the tessellation
 * thread, entering worlds, showing maps, ticking, and the settings that scripts change. A
 * recording render world and render global take the calls that would draw, the lifecycle journal
 * gives the order in which objects are made and freed, and captured log lines show which branch
 * ran. Time comes from nowMs and fps, which a test sets before it calls tick. Tests that start the
 * tessellation thread must let its stages end and call finishAsync before anything its callbacks
 * use goes away.
 */
#include "client/blockrender/GlobalRenderers.h"
#include "client/blockrender/GlobalStudMeshRenderer.h"
#include "client/blockrender/StudMaterials.h"
#include "client/blockrender/LifecycleJournal.h"
#include "client/blockrender/VisualTessThread.h"
#include "client/editor/EditorRenderer.h"
#include "client/entity/EntityClient.h"
#include "client/walltext/WallTextRenderer.h"
#include "client/textureatlas/TextureArrayRegister.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "client/world/MapInstanceClient.h"
#include "client/worldimage/WorldImageRender.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "client/entity/ControlBase.h"
#include "logic/world/GameSettings.h"
#include "tests/client/objectrender/WorldTextFixtureFont.h"
#include "tests/client/world/QuadronTestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <atomic>
#include <chrono>
#include <future>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

namespace QuadronTest
{
namespace
{
using QUADRON::Quadron;

// The observer lambda below captures nothing and reaches the list through this function.
std::vector<std::string>& lifecycleEntries()
{
    static std::vector<std::string> s_entries;
    return s_entries;
}

// Records "+Name" for an object made and "-Name" for one freed. The observer stays installed, so
// each test that starts it must set it back to null at its end.
void startRecordingLifecycle()
{
    lifecycleEntries().clear();
    QUADRON::LifecycleJournal::setObserver(
        [](bool made, const char* name) { lifecycleEntries().push_back((made ? "+" : "-") + std::string(name)); });
}

// Drops what was recorded so far.
std::vector<std::string> takeLifecycle()
{
    std::vector<std::string> entries = std::move(lifecycleEntries());
    // A moved-from vector is valid but its content is unspecified; clear makes it certainly empty
    // for the next recording.
    lifecycleEntries().clear();
    return entries;
}
}

TEST(Quadron, ConstructionSetsTheDefaultsAndNoWorld)
{
    Quadron quadron(20.0f);
    // 20 ticks a second give a tick of 1/20 = 0.05 s.
    EXPECT_FLOAT_EQ(quadron.tickLength, 0.05f);
    // A negative end means that no viewer transition is running.
    EXPECT_EQ(quadron.viewerTransitionEnd, -1.0f);
    EXPECT_EQ(quadron.viewerFrom.distance, 2.0f);
    EXPECT_EQ(quadron.viewerTo.distance, 2.0f);
    EXPECT_EQ(quadron.entityRenderModeNear, 50);
    EXPECT_EQ(quadron.entityRenderModeMiddle, 50);
    EXPECT_EQ(quadron.worldName, "newWorld1");
    EXPECT_NE(quadron.playerControl, nullptr);
    EXPECT_EQ(quadron.world, nullptr);
    EXPECT_EQ(quadron.gameSettings, nullptr);
    EXPECT_EQ(quadron.mouseOverInfo.kind, -1);
    EXPECT_FLOAT_EQ(Quadron(0.0f).tickRate, 20.0f) << "a rate that is not positive is the default";
}

TEST_F(QuadronFixture, InitAndUnInitLogTheThreadAndUnInitTwiceDoesNothing)
{
    // The capture may already hold this line from the fixture's own init, so only the increase is
    // compared.
    const std::size_t fresh =
        LogCapture::countContaining(" --------------- visualTessThread is null to new !!!! ok ---------------");
    // A fresh object has no thread yet, which leads init into its null branch.
    quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
    ASSERT_TRUE(quadron->init());
    EXPECT_EQ(LogCapture::countContaining(" --------------- visualTessThread is null to new !!!! ok ---------------"),
              fresh + 1);
    EXPECT_EQ(quadron->tickCount, 0);
    ASSERT_NE(quadron->visualTessThread, nullptr);
    EXPECT_TRUE(quadron->visualTessThread->IsRunning());

    // A thread that ended by itself is not waited for.
    quadron->visualTessThread->Stop();
    const std::size_t notRunning =
        LogCapture::countContaining(" --------------- visualTessThread is not running to unInit !!!! ok ---------------");
    quadron->unInit();
    EXPECT_EQ(LogCapture::countContaining(" --------------- visualTessThread is not running to unInit !!!! ok ---------------"),
              notRunning + 1);
    EXPECT_EQ(quadron->visualTessThread, nullptr);
    EXPECT_EQ(quadron->gameSettings, nullptr);
    EXPECT_EQ(quadron->renderGlobal, nullptr);

    // The total number of lines is compared, so a second unInit may not log anything at all.
    const std::size_t lines = LogCapture::texts().size();
    quadron->unInit();
    EXPECT_EQ(LogCapture::texts().size(), lines);
}

TEST_F(QuadronFixture, InitOverARunningThreadLogsAndStopsIt)
{
    const std::size_t errors =
        LogCapture::countContaining(" --------------- visualTessThread is not null to new !!!! error  ---------------");
    // The fixture has already called init once, so the call below is the second on this object and
    // meets a running thread.
    ASSERT_TRUE(quadron->visualTessThread->IsRunning());
    // The old thread is stopped and joined before it is replaced: nothing runs on unowned.
    EXPECT_TRUE(quadron->init());
    EXPECT_EQ(LogCapture::countContaining(" --------------- visualTessThread is not null to new !!!! error  ---------------"),
              errors + 1);
    EXPECT_TRUE(quadron->visualTessThread->IsRunning());
}

TEST_F(QuadronFixture, InitMakesTheEngineGUIsRootWindowOverTheWholeScreen)
{
    // Both singletons must exist before init, which creates the root window with them.
    ZEPH::GUISystem* gui = ZEPH::Singleton<ZEPH::GUISystem>::replace();
    ZEPH::GUIWindowManager* windows = ZEPH::Singleton<ZEPH::GUIWindowManager>::replace();
    ASSERT_TRUE(quadron->init());
    ZEPH::GUIWindow* root = quadron->rootWindow;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(gui->GetRootWindow(), root);
    EXPECT_EQ(root->GetName(), ZEPH::GUIString("RootWindow"));
    // The area runs from scale 0 to scale 1 in both directions with offsets of 0, so it covers the
    // screen at any size.
    EXPECT_EQ(root->GetArea(), ZEPH::URect(ZEPH::UDim(0, 0), ZEPH::UDim(0, 0), ZEPH::UDim(1, 0), ZEPH::UDim(1, 0)));
    ASSERT_TRUE(quadron->init());
    EXPECT_NE(quadron->rootWindow, nullptr);
    // The old root may be freed by now. Its address is only handed to the manager for a lookup and
    // must not be dereferenced.
    EXPECT_FALSE(windows->IsLive(root)) << "a second init replaces the root window";
    EXPECT_EQ(gui->GetRootWindow(), quadron->rootWindow);
    // The window manager goes first, while the GUI system is still there to have its root window
    // cleared.
    ZEPH::Singleton<ZEPH::GUIWindowManager>::destroy();
    EXPECT_EQ(gui->GetRootWindow(), nullptr);
    ZEPH::Singleton<ZEPH::GUISystem>::destroy();
    // The window went with its manager, so the pointer is cleared by hand before the fixture's
    // unInit could use it.
    quadron->rootWindow = nullptr;
}

TEST(QuadronGlobalObjects, MadeAndFreedInOrderWithTheSuccessorMadeFirst)
{
    QUADRON::EditorRenderer::instance().releaseWidgetRenderers(); // a world's, kept for the process
    startRecordingLifecycle();
    Quadron::createGlobalObjects();
    EXPECT_EQ(takeLifecycle(), (std::vector<std::string>{"+DebugDraw", "+GlobalStudMeshRenderer", "+DrawRender",
                                                         "+GridRender", "+WallTextRenderer", "+BlockFaceTables",
                                                         "+TessellationTables"}));
    EXPECT_NE(QUADRON::TextureAtlasRegister::Instance(), nullptr);
    EXPECT_NE(QUADRON::WorldImageRender::Instance(), nullptr);
    EXPECT_EQ(QUADRON::TextureArrayRegister::Instance(), nullptr) << "no root: not OpenGL ES 3";
    ASSERT_NE(QUADRON::GlobalStudMeshRenderer::Instance(), nullptr);
    EXPECT_NE(QUADRON::getStudCircleMaterial(), nullptr);
    EXPECT_NE(QUADRON::getStudRectangleMaterial(), nullptr);

    // Again: every object's successor exists before it goes.
    Quadron::createGlobalObjects();
    // Both the new and the old objects are in this one list, so the position of the first "+" and
    // the first "-" for a name shows which came earlier.
    const std::vector<std::string> again = takeLifecycle();
    for (const char* name : {"DebugDraw", "GridRender", "TessellationTables"})
    {
        SCOPED_TRACE(name);
        const auto made = std::find(again.begin(), again.end(), "+" + std::string(name));
        const auto freed = std::find(again.begin(), again.end(), "-" + std::string(name));
        ASSERT_NE(made, again.end());
        ASSERT_NE(freed, again.end());
        EXPECT_LT(made, freed);
    }

    // The order of freeing is fixed, but it is not the reverse of making: BlockFaceTables is made
    // sixth and freed first.
    Quadron::destroyGlobalObjects();
    EXPECT_EQ(takeLifecycle(), (std::vector<std::string>{"-BlockFaceTables", "-GlobalStudMeshRenderer", "-DebugDraw",
                                                         "-DrawRender", "-GridRender", "-WallTextRenderer",
                                                         "-TessellationTables"}));
    EXPECT_EQ(QUADRON::TextureAtlasRegister::Instance(), nullptr);
    EXPECT_EQ(QUADRON::WorldImageRender::Instance(), nullptr);
    EXPECT_EQ(QUADRON::getStudCircleMaterial(), nullptr);
    // Without this, objects of later tests would still be recorded.
    QUADRON::LifecycleJournal::setObserver(nullptr);
}

TEST(QuadronGlobalObjects, TheTextureArrayRegisterOnlyForOpenGlEs3)
{
    ZEPH::Root* root = ZEPH::Singleton<ZEPH::Root>::create();
    for (const int version : {2, 3})
    {
        SCOPED_TRACE(version);
        root->getClientSettings().glesVersion = version;
        Quadron::createGlobalObjects();
        EXPECT_EQ(QUADRON::TextureArrayRegister::Instance() != nullptr, version == 3);
        Quadron::destroyGlobalObjects();
        // Destroyed by hand, so that the pass for version 3 leaves no register behind for other
        // tests.
        ZEPH::Singleton<QUADRON::TextureArrayRegister>::destroy();
    }
    ZEPH::Singleton<ZEPH::Root>::destroy();
}

TEST_F(QuadronFixture, TheWorldsObjectsAreMadeAfterInitsAndFreedByUnInit)
{
    QUADRON::EditorRenderer::instance().releaseWidgetRenderers(); // kept for the process
    startRecordingLifecycle();
    quadron->initWorld("", nullptr);
    // RenderGlobal and ObjectRenderManager are missing here because the fixture's init made them
    // before the recording began. unInit below still frees them.
    EXPECT_EQ(takeLifecycle(), (std::vector<std::string>{"+RenderWorld", "+EditorRenderer", "+EntityFxManager"}));
    quadron->unInit();
    EXPECT_EQ(takeLifecycle(),
              (std::vector<std::string>{"-RenderWorld", "-RenderGlobal", "-ObjectRenderManager", "-EntityFxManager"}));
    // The editor renderer outlives the world and unInit; it goes with the global objects.
    Quadron::destroyGlobalObjects();
    EXPECT_EQ(takeLifecycle(), (std::vector<std::string>{"-EditorRenderer"}));
    QUADRON::LifecycleJournal::setObserver(nullptr);
}

// The render world's share of the shown map must not outlive the world (the sanitizer build
// sees the map's destructor reach the freed world otherwise).
TEST_F(QuadronFixture, UnInitWithAMapShownFreesTheMapWhileItsWorldLives)
{
    buildWorld();
    ASSERT_NE(quadron->world->createMap(1, "m1#MEMORY#", false), nullptr);
    quadron->setCurMap(1, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
    // A weak pointer, so that the test does not keep the map alive itself. It expires exactly when
    // the last owner lets go.
    const std::weak_ptr<QUADRON::MapInstanceClient> shown = quadron->getCurMapInstance();
    ASSERT_FALSE(shown.expired());
    quadron->unInit();
    EXPECT_TRUE(shown.expired());
}

// The shown map goes with its world, on leaving the game or entering another: a server's packet
// or a frame before the next map is shown finds none rather than the freed one.
TEST_F(QuadronFixture, TheShownMapIsForgottenWithItsWorld)
{
    for (const bool reentered : {true, false})
    {
        SCOPED_TRACE(reentered ? "another world entered" : "uninitialised");
        buildWorld();
        ASSERT_NE(quadron->world->createMap(1, "m1#MEMORY#", false), nullptr);
        quadron->setCurMap(1, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
        // Makes sure that a map was shown, as the null check at the end would prove nothing
        // otherwise.
        ASSERT_NE(quadron->curMap, nullptr);
        if (reentered)
            quadron->initWorld("", nullptr);
        else
            quadron->unInit();
        EXPECT_EQ(quadron->curMap, nullptr);
    }
}

TEST_F(QuadronFixture, AFailingOnInitGameIsLoggedAndTheWorldStays)
{
    TempFolder folder;
    // The root paths point into the temporary folder, so the world finds the entry script written
    // next.
    TestRootPaths roots(folder.str(), folder.str("/"), folder.str());
    folder.write("lua/client/main.lua", "-- a game that sets nothing up\n");
    auto engine = std::make_shared<LUA_REGISTER::LuaEngine>();
    engine->init();
    // The function is defined in the engine before the world is entered, so that initWorld finds
    // it once the entry script has run. It raises an error as soon as it is called.
    ASSERT_EQ(luaL_dostring(engine->getState(), "function on_init_game() error('no game today') end"), 0);
    quadron->initWorld("", engine);
    ASSERT_TRUE(quadron->world->isScriptLoaded());
    EXPECT_GE(LogCapture::countContaining("no game today"), 1u);
    ASSERT_NE(quadron->world, nullptr);
    EXPECT_NE(quadron->renderWorld, nullptr);
    // The failed call must leave no error message or other value on the Lua stack.
    EXPECT_EQ(lua_gettop(engine->getState()), 0);
}

// A world whose entry script did not run has no game to start: "on_init_game" is not called
// (the one the engine holds is the client's, not the game's).
TEST_F(QuadronFixture, WithoutItsEntryScriptTheWorldDoesNotCallOnInitGame)
{
    TempFolder folder;
    TestRootPaths roots(folder.str(), folder.str("/"), folder.str());
    // Here the entry script itself fails, unlike in the test above, where it runs and on_init_game
    // fails.
    folder.write("lua/client/main.lua", "error('no map')\n");
    auto engine = std::make_shared<LUA_REGISTER::LuaEngine>();
    engine->init();
    ASSERT_EQ(luaL_dostring(engine->getState(), "function on_init_game() error('no game today') end"), 0);
    // The same message may have been captured before, so the count is compared and not expected to
    // be 0.
    const std::size_t before = LogCapture::countContaining("no game today");
    quadron->initWorld("", engine);
    ASSERT_NE(quadron->world, nullptr);
    EXPECT_FALSE(quadron->world->isScriptLoaded());
    EXPECT_EQ(LogCapture::countContaining("no game today"), before);
    EXPECT_NE(quadron->renderWorld, nullptr);
}

TEST_F(QuadronFixture, SmallScriptMethodsReadAndWriteTheSettings)
{
    quadron->setGlobalMaxViewRange(7);
    // Values outside the range are refused and not clamped: 7 stays in place after both -1 and the
    // maximum plus 1.
    quadron->setGlobalMaxViewRange(-1);
    quadron->setGlobalMaxViewRange(QUADRON::GameSettings::MaxRenderRange + 1);
    EXPECT_EQ(quadron->gameSettings->globalMaxViewRange, 7);
    quadron->setGlobalMaxViewRange(QUADRON::GameSettings::MaxRenderRange);
    EXPECT_EQ(quadron->gameSettings->globalMaxViewRange, QUADRON::GameSettings::MaxRenderRange);
    // 0 is a valid range here, as is the maximum itself.
    quadron->setGlobalMaxViewRange(0);
    EXPECT_EQ(quadron->gameSettings->globalMaxViewRange, 0);
    quadron->gameSettings->wheelStep = 3;
    EXPECT_EQ(quadron->getWheelStep(), 3);
    quadron->cleanWheelStep();
    EXPECT_EQ(quadron->getWheelStep(), 0);
    quadron->setAutoSetMaxFps(false);
    EXPECT_FALSE(quadron->isAutoSetMaxFps());
    quadron->clearBlockRenderBoxs(); // no current map: nothing happens
}

// The pending steps against the world clock, one frame a case, on one object in turn.
TEST_F(QuadronFixture, TheTickRunsCatchesUpAndDropsStepsAgainstTheWorldClock)
{
    buildWorld();
    // The clock is already 8 steps ahead, yet the first three frames must not run any of them.
    nowMs = 400;
    for (int frame = 0; frame < 3; ++frame)
        quadron->tick(1.5f);
    // Each frame claims 1.5 s and is cut to 0.4 s, so 3 x 0.4 = 1.2 s are left, and 1.2 / 0.05
    // gives a partial tick of 24.
    EXPECT_EQ(steps(), 0) << "the first three frames run nothing";
    EXPECT_FLOAT_EQ(quadron->tickTimeLeft, 1.2f) << "each frame clamped to 0.4 s";
    EXPECT_FLOAT_EQ(quadron->partialTick, 24.0f);

    struct Case
    {
        const char* name;
        std::int64_t startTick; // -1 keeps the count
        // How far the clock is ahead of tickCount x 50 ms; negative when it is behind.
        std::int64_t aheadMs;
        float fps;
        // The steps that really run.
        long steps;
        // How far tickCount moves. It differs from the steps run when steps are dropped or the
        // clock lies behind.
        std::int64_t tickAdvance;
        std::size_t slow;
        std::size_t verySlow;
    };
    // Pending steps are the lead divided by 50 and cut towards zero: 99 gives 1, and -49 gives 0
    // where rounding down would give -1. 8 pending run quietly, 12 run with a log line, and for
    // 120 a single step runs while the count jumps by all 120. At 15 fps 5 pending also shrink to
    // one step. The long session starts at 20000000 x 50 = 1000000000 ms, where neighbouring
    // floats lie 64 ms apart, more than a step, so the arithmetic must not go through float.
    const Case cases[] = {
        {"400 ms ahead at 60 fps", -1, 400, 60.0f, 8, 8, 0, 0},
        {"600 ms ahead", -1, 600, 60.0f, 12, 12, 1, 0},
        {"6000 ms ahead", -1, 6000, 60.0f, 1, 120, 1, 1},
        {"15 fps with 5 pending", -1, 250, 15.0f, 1, 5, 0, 0},
        {"one pending", -1, 50, 60.0f, 1, 1, 0, 0},
        {"less than a step", -1, 49, 60.0f, 0, 0, 0, 0},
        {"a millisecond short of two steps", -1, 99, 60.0f, 1, 1, 0, 0},
        {"two steps", -1, 100, 60.0f, 2, 2, 0, 0},
        {"behind by less than a step", -1, -49, 60.0f, 0, 0, 0, 0},
        {"clock behind", -1, -100, 60.0f, 0, -2, 0, 0},
        {"a long session, one step behind", 20000000, 50, 60.0f, 1, 1, 0, 0},
        {"a long session, 8 behind", -1, 400, 60.0f, 8, 8, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.startTick >= 0)
            quadron->tickCount = c.startTick;
        // The cases share one object, so counts and log lines are taken before each and compared
        // as differences.
        const std::int64_t before = quadron->tickCount;
        const long stepsBefore = steps();
        const std::size_t slow = LogCapture::countContaining("===Client::tick===== client frame slow, forwardTicks");
        const std::size_t verySlow =
            LogCapture::countContaining("===Client::tick===== client frame very slow, skip ticks");
        // Set from the present tickCount, so the lead is exact even when the case before left part
        // of a step over.
        nowMs = before * 50 + c.aheadMs;
        fps = c.fps;
        quadron->tick(1.0f / 60.0f);
        EXPECT_EQ(steps() - stepsBefore, c.steps);
        EXPECT_EQ(quadron->tickCount - before, c.tickAdvance);
        EXPECT_EQ(LogCapture::countContaining("===Client::tick===== client frame slow, forwardTicks") - slow, c.slow);
        EXPECT_EQ(LogCapture::countContaining("===Client::tick===== client frame very slow, skip ticks") - verySlow,
                  c.verySlow);
        if (c.slow != 0)
        {
            const std::vector<std::string> texts = LogCapture::texts();
            // Searched from the end, because earlier cases have logged lines with the same
            // beginning.
            const auto last = std::find_if(texts.rbegin(), texts.rend(), [](const std::string& text) {
                return text.find("client frame slow, forwardTicks") != std::string::npos;
            });
            ASSERT_NE(last, texts.rend());
            EXPECT_EQ(*last, "===Client::tick===== client frame slow, forwardTicks " + std::to_string(c.tickAdvance));
        }
        // The world's own clock must follow tickCount, also when steps were dropped or the count
        // went back.
        EXPECT_EQ(worldClockTick(), quadron->tickCount);
        // What is left after whole steps: 99 ms ahead leaves 49 ms, so 0.049 s and a partial tick
        // of 0.98. For a clock 49 ms behind, both are negative.
        EXPECT_FLOAT_EQ(quadron->tickTimeLeft, static_cast<float>(nowMs - quadron->tickCount * 50) * 0.001f);
        EXPECT_FLOAT_EQ(quadron->partialTick, quadron->tickTimeLeft / 0.05f);
    }
}

TEST_F(QuadronFixture, APausedWorldRunsNoStepAndNoPickButIsStillDrawn)
{
    buildWorld();
    // The first frames run no steps, as the test above shows, so they are used up before the steps
    // are counted.
    warmUp();
    // 120 ms are 2 steps with 20 ms over, a partial tick of 0.4. That value must still be drawn
    // during the pause.
    nowMs = 120;
    quadron->tick(0.016f);
    ASSERT_EQ(steps(), 2);
    const float partial = quadron->partialTick;
    const std::uint64_t picks = quadron->mouseOverInfo.refreshCount;
    const double worldTime = quadron->world->getWorldTime();

    quadron->world->setGamePause(true);
    // The clock goes on while the world is paused, which makes a large lead for the first frame
    // after it.
    nowMs = 2000;
    quadron->tick(0.016f);
    EXPECT_EQ(steps(), 2);
    EXPECT_EQ(quadron->tickCount, 2);
    EXPECT_EQ(quadron->mouseOverInfo.refreshCount, picks);
    // The frame is still drawn, but with a step of 0 seconds and the partial tick from before the
    // pause, so nothing seems to move.
    EXPECT_EQ(recorder().calls.back(), RecordingRenderWorld::Call::UpdateCameraAndRender);
    EXPECT_EQ(recorder().lastStepSeconds, 0.0f);
    EXPECT_EQ(recorder().lastPartialTick, partial);
    EXPECT_EQ(quadron->world->getWorldTime(), worldTime);

    quadron->world->setGamePause(false);
    // 2000 / 50 = 40: the count catches up from 2 in this one frame, and picking resumes.
    quadron->tick(0.016f);
    EXPECT_EQ(quadron->tickCount, 40) << "the pause's time falls under the catch-up";
    EXPECT_EQ(quadron->mouseOverInfo.refreshCount, picks + 1);
}

TEST_F(QuadronFixture, TheChunkCacheFollowsTheViewer)
{
    buildWorld();
    auto* map = dynamic_cast<QUADRON::MapInstanceClient*>(quadron->world->createMap(1, "m1#MEMORY#", false));
    ASSERT_NE(map, nullptr);
    quadron->setCurMap(1, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
    QUADRON::ChunkCache& cache = map->getChunkCache();
    const std::size_t half = cache.getWindowSide() / 2;
    // The column of lowest x that the window holds while it is centred on chunk 0.
    const std::int32_t edge = -static_cast<std::int32_t>(half);
    // Two chunks lie in the edge column and one in the column beside it. When the window moves on
    // by one, the first two drop out and the third, now at the edge, stays.
    for (const QUADRON::ChunkPos pos : {QUADRON::ChunkPos{edge, 0}, QUADRON::ChunkPos{edge, 7},
                                        QUADRON::ChunkPos{edge + 1, 0}})
        map->getChunk(pos);
    const std::size_t occupied = cache.occupiedSlotCount();

    quadron->setViewerPosNow(ZEPH::Vector3(16.0f, 64.0f, 0.0f)); // one chunk on in x
    quadron->tick(0.016f);
    EXPECT_EQ(cache.getCentre(), (QUADRON::ChunkPos{1, 0}));
    EXPECT_EQ(cache.occupiedSlotCount(), occupied - 2) << "the column that left the window";

    // -0.5 lies in chunk -1. Cutting towards zero would give chunk 0 instead.
    quadron->setViewerPosNow(ZEPH::Vector3(-0.5f, 64.0f, -0.5f));
    quadron->tick(0.016f);
    EXPECT_EQ(cache.getCentre(), (QUADRON::ChunkPos{-1, -1}));
}

TEST_F(QuadronFixture, TheRenderGlobalIsMadeAfterTheSettingsSetAtEachMapChangeAndFreedByUnInit)
{
    bool settingsFirst = false;
    // The factory refers to a local of this test, so it must be cleared before the test returns.
    QUADRON::Quadron::applicationHooks().createRenderGlobal = [&](QUADRON::Quadron& owner) {
        settingsFirst = owner.gameSettings != nullptr;
        return new RecordingRenderGlobal();
    };
    startRecordingLifecycle();
    ASSERT_TRUE(quadron->init());
    EXPECT_TRUE(settingsFirst);
    // The render global is freed before its successor is made, while the new ObjectRenderManager
    // is made before the old one goes.
    EXPECT_EQ(takeLifecycle(), (std::vector<std::string>{"-RenderGlobal", "+RenderGlobal", "+ObjectRenderManager",
                                                         "-ObjectRenderManager"}))
        << "a second initialisation replaces the render global";
    buildWorld();
    takeLifecycle();
    quadron->world->createMap(1, "m1#MEMORY#", false);
    // The id 99 belongs to no map.
    for (const std::uint32_t mapId : {1u, 99u})
        quadron->setCurMap(mapId, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
    EXPECT_EQ(recordingRenderGlobal(*quadron).worldSetCount, 2) << "a map the world lacks is a change too";
    EXPECT_EQ(recordingRenderGlobal(*quadron).world, quadron->world);
    quadron->unInit();
    EXPECT_EQ(takeLifecycle(), (std::vector<std::string>{"-RenderWorld", "-RenderGlobal", "-ObjectRenderManager",
                                                         "-EntityFxManager"}));
    QUADRON::LifecycleJournal::setObserver(nullptr);

    // With no factory, init must still succeed, and the map change at the end must cope with a
    // null render global.
    QUADRON::Quadron::applicationHooks().createRenderGlobal = nullptr;
    ASSERT_TRUE(quadron->init());
    EXPECT_EQ(quadron->renderGlobal, nullptr) << "without the application's factory there is none";
    quadron->setCurMap(1, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
}

TEST_F(QuadronFixture, SetCurMapLoadsTheChunksAroundThePositionOrClearsTheMap)
{
    buildWorld();
    auto* map = dynamic_cast<QUADRON::MapInstanceClient*>(quadron->world->createMap(1, "m1#MEMORY#", false));
    ASSERT_NE(map, nullptr);
    // The position lies in chunk (0, -1). The nearer chunk borders are x = 0 and z = 0, 5 away
    // each, and the chunks across them are loaded too. Chunk (1, 0) begins at x = 16, 11 away, and
    // is not.
    quadron->setCurMap(1, ZEPH::Vector3(5.0f, 64.0f, -5.0f));
    EXPECT_EQ(quadron->curMap, map);
    EXPECT_EQ(quadron->getCurMapInstance().get(), map);
    EXPECT_EQ(recorder().getMap().get(), map);
    EXPECT_EQ(recordingRenderGlobal(*quadron).world, quadron->world);
    QUADRON::ChunkCache& cache = map->getChunkCache();
    for (const QUADRON::ChunkPos pos : {QUADRON::ChunkPos{-1, -1}, QUADRON::ChunkPos{0, -1}, QUADRON::ChunkPos{-1, 0},
                                        QUADRON::ChunkPos{0, 0}})
    {
        SCOPED_TRACE(::testing::Message() << pos.x << ", " << pos.z);
        EXPECT_TRUE(cache.contains(pos));
    }
    EXPECT_FALSE(cache.contains(QUADRON::ChunkPos{1, 0}));

    // Placed on the map while it is still shown, so that a later clear that reached the old map
    // would be seen.
    map->setBlockRenderBox(ZEPH::Vector3(0, 0, 0), ZEPH::Vector3(1, 1, 1), ZEPH::Color(1, 0, 0, 1));
    quadron->setCurMap(99, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(quadron->curMap, nullptr);
    EXPECT_EQ(quadron->getCurMapInstance(), nullptr);
    EXPECT_EQ(recorder().calls.back(), RecordingRenderWorld::Call::SetNoMap);
    // The map is still in the world after it is no longer shown, so its cache can be read here.
    EXPECT_EQ(cache.occupiedSlotCount(), 0u) << "the old map's cache was emptied";
    quadron->clearBlockRenderBoxs();
    EXPECT_EQ(map->getBlockRenderBoxes().size(), 1u) << "no current map: nothing cleared";
}

// A script closes the map it shows, or makes another map under its id: the render world's share
// is then the shown map's last, and the next map shown releases it.
TEST_F(QuadronFixture, AShownMapThatLeftTheWorldIsStillEmptiedWhenTheNextIsShown)
{
    for (const bool closed : {true, false})
    {
        SCOPED_TRACE(closed ? "closed" : "replaced under its id");
        buildWorld();
        auto* shown = dynamic_cast<QUADRON::MapInstanceClient*>(quadron->world->createMap(1, "m1#MEMORY#", false));
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(quadron->world->createMap(2, "m2#MEMORY#", false), nullptr);
        quadron->setCurMap(1, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
        // Held weakly, so that after the world lets go the render world is the last owner.
        const std::weak_ptr<QUADRON::MapInstanceClient> left = quadron->getCurMapInstance();
        // Both branches take the map out of the world. The plain pointer may dangle once map 2 is
        // shown and is not used after that.
        if (closed)
            shown->close();
        else
            ASSERT_NE(quadron->world->createMap(1, "m1b#MEMORY#", false), nullptr);
        ASSERT_FALSE(left.expired()) << "the render world still draws it";

        quadron->setCurMap(2, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
        EXPECT_TRUE(left.expired());
        EXPECT_EQ(quadron->curMap, quadron->world->findMapInstance(2));
    }
}

// A script's position where no chunk lies (NaN, infinite, past the int32 range) was truncated
// into chunk coordinates.
TEST_F(QuadronFixture, SetCurMapRefusesAPositionWhereNoChunkLies)
{
    buildWorld();
    auto* shown = dynamic_cast<QUADRON::MapInstanceClient*>(quadron->world->createMap(1, "m1#MEMORY#", false));
    ASSERT_NE(quadron->world->createMap(2, "m2#MEMORY#", false), nullptr);
    quadron->setCurMap(1, ZEPH::Vector3(0.0f, 64.0f, 0.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Each has a bad x or z. -2147483648 is refused as well, although an int32 can hold it, so the
    // lower limit itself is outside the range.
    const ZEPH::Vector3 refused[] = {{nan, 64.0f, 0.0f}, {0.0f, 64.0f, infinity}, {3e9f, 64.0f, 0.0f},
                                     {0.0f, 64.0f, -2147483648.0f}};
    for (const ZEPH::Vector3& position : refused)
    {
        SCOPED_TRACE(::testing::Message() << position.x << ", " << position.z);
        quadron->setCurMap(2, position);
        EXPECT_EQ(quadron->curMap, shown);
    }
    // One log line for each refused position, so no refusal is silent and none is logged twice.
    EXPECT_EQ(LogCapture::countContaining("setCurMap: refused map 2 at"), std::size(refused));
    // Floats just below 2147483648 lie 128 apart, so 2147483520 is the largest of them. It must be
    // accepted in both signs.
    quadron->setCurMap(2, ZEPH::Vector3(2147483520.0f, 64.0f, -2147483520.0f));
    EXPECT_NE(quadron->curMap, shown) << "the farthest coordinate a float below 2^31 holds";
}

// The render world's stage 1 waits on the tessellation thread until the test lets it go.
class HeldStageOne
{
public:
    // Installs the callback, so the object must exist before stage 1 begins. The thread and the
    // render world are borrowed and must outlive it.
    explicit HeldStageOne(Quadron& quadron)
        : thread(quadron.visualTessThread)
        , world(&recordingRenderWorld(quadron))
    {
        // Inside the lambda released is the shared future of held, not the atomic member of the
        // same name. A shared future can be copied along with the lambda.
        world->tessStageWork.visitSections = [this, released = held.get_future().share()](float) {
            // A promise can be set only once, so one object serves a single run of stage 1; a
            // second run would throw.
            entered.set_value();
            released.wait();
        };
    }
    // After the frame's wait: the pass that the thread's stop runs must not enter this object.
    ~HeldStageOne() { world->tessStageWork = {}; }
    // Can be called once for each object, because a promise hands out its future only once.
    void waitUntilEntered() { entered.get_future().wait(); }
    // From another thread after a while: the stage goes on and the frame ends.
    std::thread releaseLater()
    {
        // The thread uses this object, so the caller must join it before the object goes out of
        // scope.
        return std::thread([this] {
            // Gives the test's thread time to enter the call that is meant to wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Set before the promise, so that a caller whose wait has ended is sure to read true.
            released = true;
            held.set_value();
            // The frame ends only after its later stages are let go as well. The test's thread is
            // blocked and cannot do that itself.
            thread->activeStage2(0);
            thread->activeStage5(0);
        });
    }

    QUADRON::VisualTessThread* thread;
    RecordingRenderWorld* world;
    std::promise<void> entered;
    std::promise<void> held;
    // Written by the releasing thread and read by the test's thread; true after a call shows that
    // the call did not return early.
    std::atomic<bool> released{false};
};

TEST_F(QuadronFixture, SetCurMapWaitsForABusyTessellationThread)
{
    buildWorld();
    std::vector<std::string> reported;
    Quadron::applicationHooks().reportGameEvent = [&](const ZEPH::String& event) { reported.emplace_back(event.c_str()); };
    HeldStageOne held(*quadron);
    quadron->beginTessVisual_stage1(quadron->renderWorld, 0.5f, 0.016f, true);
    // Without this the map change could come before the thread has entered stage 1, and there
    // would be nothing to wait for.
    held.waitUntilEntered();
    std::thread release = held.releaseLater();
    // Map 1 was never made in this world; the wait and the report must happen all the same.
    quadron->setCurMap(1, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(held.released);
    release.join();
    EXPECT_GE(LogCapture::countContaining(" --------------- visualTessThread stop at setCurMap !!!! ok ---------------"), 1u);
    EXPECT_EQ(reported, (std::vector<std::string>{"event_setcurmap_when_vstrun"}));
    // Called while held still exists, because the thread's frame uses its callback.
    quadron->finishAsync();
}

TEST_F(QuadronFixture, TheHandshakeWaitsOnlyForAnActivatedOrBusyThread)
{
    buildWorld();
    quadron->finishAsync(); // never activated: returns at once
    quadron->interruptVTThread(); // not busy: returns at once
    quadron->beginTessVisual_stage1(nullptr, 0.5f, 0.016f, false);
    EXPECT_FALSE(quadron->visualTessThread->isActivated()) << "no render world, no stage";

    HeldStageOne held(*quadron);
    quadron->beginTessVisual_stage1(quadron->renderWorld, 0.5f, 0.016f, true);
    // Beginning stage 1 activates the thread at once, before the stage's work is entered.
    EXPECT_TRUE(held.thread->isActivated());
    EXPECT_EQ(held.thread->getRenderWorld(), quadron->renderWorld);
    held.waitUntilEntered();
    std::thread release = held.releaseLater();
    quadron->interruptVTThread();
    EXPECT_TRUE(held.released) << "waited while busy";
    release.join();
    quadron->finishAsync();
    EXPECT_FALSE(held.thread->isBusy());

    // A full frame driven through the object: finishAsync waits for it and resets the done event.
    recorder().tessStageWork.visitSections = nullptr;
    quadron->beginTessVisual_stage1(quadron->renderWorld, 0.5f, 0.016f, false);
    quadron->beginTessVisual_stage2(quadron->renderWorld, true);
    quadron->beginTessVisual_stage5(quadron->renderWorld, 0.0f, true);
    // Waits until the three stages just begun are over.
    quadron->finishAsync();
    EXPECT_EQ(held.thread->getStage2Flag(), 1);
    EXPECT_EQ(held.thread->getStage5Flag(), 1);
    // A done event that stayed set would let the next frame's wait return before that frame has
    // finished.
    EXPECT_FALSE(held.thread->waitFinished(1)) << "the done event was reset";
}

TEST_F(QuadronFixture, ChunkEditsWaitForTheFrameAndANewWorldIsNotEnteredByTheOldFrame)
{
    buildWorld();
    QUADRON::MapInstance* map = quadron->world->createMap(1, "m1#MEMORY#", false);
    std::atomic<bool> stage2Ended{false};
    // Runs on the tessellation thread and refers to a local, hence the atomic flag and the
    // finishAsync below.
    recorder().tessStageWork.tessSections = [&] {
        // Long enough that an edit that did not wait would return before the flag is set.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stage2Ended = true;
    };
    quadron->beginTessVisual_stage1(quadron->renderWorld, 0.5f, 0.016f, true);
    quadron->beginTessVisual_stage2(quadron->renderWorld, true);
    quadron->beginTessVisual_stage5(quadron->renderWorld, 0.0f, true);
    // As a script hook late in the frame would.
    map->setBlockId(QUADRON::BlockPos{1, 2, 3}, 1);
    EXPECT_TRUE(stage2Ended) << "the edit waited for the frame's stages";
    quadron->finishAsync();

    // Kept as an address for the comparison only; the render world it points to is replaced by
    // initWorld.
    const QUADRON::RenderWorldFrame* old = quadron->renderWorld;
    quadron->initWorld("", nullptr);
    EXPECT_NE(quadron->visualTessThread->getRenderWorld(), old);
    EXPECT_EQ(quadron->visualTessThread->getRenderWorld(), nullptr);
}

TEST_F(QuadronFixture, PlayersBeyondTheNearCountDrawCheaperByDistance)
{
    buildWorld();
    QUADRON::MapInstance* map = quadron->world->createMap(1, "m1#MEMORY#", false);
    quadron->setCurMap(1, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    // The map gets plain pointers while the test owns the objects, so each must leave the map
    // before it is destroyed.
    std::vector<std::unique_ptr<QUADRON::EntityClient>> players;
    auto addPlayers = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            auto player = std::make_unique<QUADRON::EntityClient>(nullptr, quadron->world, 1000 + static_cast<int>(players.size()));
            player->setPlayerFlag(true);
            // Farther for a higher index, so the rank is the index.
            player->setPosition(ZEPH::Vector3(static_cast<float>(players.size()) + 1.0f, 0.0f, 0.0f));
            map->joinObject(player.get());
            players.push_back(std::move(player));
        }
    };
    QUADRON::EntityClientMainPlayer local(nullptr, quadron->world, 999);
    map->joinObject(&local);
    QUADRON::EntityClient creature(nullptr, quadron->world, 998);
    map->joinObject(&creature);

    // Counts the players by render mode: entry 0 is full detail, 1 and 2 are the cheaper ones.
    auto modes = [&] {
        std::vector<int> counts(3, 0);
        for (const auto& player : players)
            ++counts[static_cast<std::size_t>(player->getRenderMode())];
        return counts;
    };
    // A count of -1 keeps the present one, here 50 near and 50 middle.
    quadron->resetEntityRenderMode(true, -1, -1);
    addPlayers(3);
    quadron->updateEntityRenderMode();
    EXPECT_EQ(modes(), (std::vector<int>{3, 0, 0}));

    // 120 players in all: the nearest 50 get mode 0, the next 50 mode 1 and the last 20 mode 2.
    // The indices 49, 50 and 100 below check both borders.
    addPlayers(117);
    // The local player and the creature start in the cheapest mode, so the update must actively
    // put them back to 0. Neither takes a place in the ranking.
    local.setRenderMode(2);
    creature.setRenderMode(2);
    quadron->updateEntityRenderMode();
    EXPECT_EQ(modes(), (std::vector<int>{50, 50, 20}));
    EXPECT_EQ(players[49]->getRenderMode(), 0);
    EXPECT_EQ(players[50]->getRenderMode(), 1);
    EXPECT_EQ(players[100]->getRenderMode(), 2);
    EXPECT_EQ(local.getRenderMode(), 0);
    EXPECT_EQ(creature.getRenderMode(), 0);

    // Switching off puts every player back to mode 0 at once, with no update in between. The near
    // count is stored even so.
    quadron->resetEntityRenderMode(false, 10, -1);
    EXPECT_EQ(quadron->entityRenderModeNear, 10);
    EXPECT_EQ(quadron->entityRenderModeMiddle, 50);
    EXPECT_EQ(modes(), (std::vector<int>{120, 0, 0}));
    players[0]->setRenderMode(2);
    quadron->updateEntityRenderMode();
    EXPECT_EQ(players[0]->getRenderMode(), 2) << "while off, the ticks leave the modes alone";

    // Must come before the players and the two locals are destroyed, or the map would keep
    // pointers to freed objects.
    for (const auto& player : players)
        map->leaveObject(player.get());
    map->leaveObject(&local);
    map->leaveObject(&creature);
}

TEST_F(QuadronFixture, CloudLayersReachTheRenderGlobalSorted)
{
    auto layer = [](float first) {
        QUADRON::VolumetricCloudLayerInfo info;
        // The first value is the sort key: 300 and 100 are added in that order and arrive as 100
        // and 300.
        info.values[0] = first;
        info.values[3] = 2.0f; // clamped to 1
        return info;
    };
    quadron->addVolumetricCloudLayer(layer(300.0f), false);
    quadron->addVolumetricCloudLayer(layer(100.0f), false);
    quadron->updateVolumetricCloudLayers();
    ASSERT_EQ(recordingRenderGlobal(*quadron).cloudLayers.size(), 2u);
    EXPECT_EQ(recordingRenderGlobal(*quadron).cloudLayers[0].values[0], 100.0f);
    EXPECT_EQ(recordingRenderGlobal(*quadron).cloudLayers[1].values[0], 300.0f);
    EXPECT_EQ(recordingRenderGlobal(*quadron).cloudLayers[0].values[3], 1.0f);
    // Pending layers are handed over once; the list is empty after the update.
    EXPECT_TRUE(quadron->pendingCloudLayers.empty());

    // Goes to the default list. With nothing pending, the update sends the defaults in place of
    // the earlier two layers, and unlike pending ones they are kept.
    quadron->addVolumetricCloudLayer(layer(50.0f), true);
    quadron->updateVolumetricCloudLayers();
    ASSERT_EQ(recordingRenderGlobal(*quadron).cloudLayers.size(), 1u);
    EXPECT_EQ(recordingRenderGlobal(*quadron).cloudLayers[0].values[0], 50.0f);
    EXPECT_EQ(quadron->defaultCloudLayers.size(), 1u);
    EXPECT_TRUE(quadron->pendingCloudLayers.empty());
}

// A script's loop of adds grew either list without end, outside its memory limit.
TEST_F(QuadronFixture, EachCloudLayerListHoldsAtMostItsBound)
{
    QUADRON::VolumetricCloudLayerInfo layer;
    for (const bool asDefault : {false, true})
    {
        SCOPED_TRACE(asDefault ? "default" : "pending");
        // One more add than the bound, so exactly the last is refused and logged once.
        for (std::size_t i = 0; i <= QUADRON::Quadron::MostCloudLayers; ++i)
            quadron->addVolumetricCloudLayer(layer, asDefault);
        const auto& held = asDefault ? quadron->defaultCloudLayers : quadron->pendingCloudLayers;
        EXPECT_EQ(held.size(), QUADRON::Quadron::MostCloudLayers);
        EXPECT_EQ(LogCapture::countContaining(std::string("addVolumetricCloudLayer: 64 ") +
                                              (asDefault ? "default" : "pending") +
                                              " layers are held, the most; the layer is refused"),
                  1u);
    }
    // Both lists are full now, and the render global receives the layers of one, not of both
    // together.
    quadron->updateVolumetricCloudLayers();
    EXPECT_EQ(recordingRenderGlobal(*quadron).cloudLayers.size(), QUADRON::Quadron::MostCloudLayers);
}

TEST(QuadronLightLabels, OnlyChangedLightsAreLabelledWhileAskedFor)
{
    ZEPH::SceneManager* scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
    QUADRON::WallTextRenderer* text = ZEPH::Singleton<QUADRON::WallTextRenderer>::create();
    WorldTextFixtureFont font;
    std::vector<ZEPH::String> fontsAsked;
    // The finder returns a font that lives in this test, so the text renderer is destroyed before
    // the test ends.
    text->setFontFinder([&](const ZEPH::String& name) -> ZEPH::GUIFont* {
        fontsAsked.push_back(name);
        return &font;
    });
    // Only its fourth colour component is set, and light 3 with these values gets no label. Light
    // 7 differs in colour and position and gets one.
    ZEPH::SceneManager::PointLight standard;
    standard.color[3] = 1.0f;
    scene->setVirtualPointLightInfo(3, standard);
    ZEPH::SceneManager::PointLight orange = standard;
    orange.color[0] = 1.0f;
    orange.color[1] = 0.5f;
    orange.position[0] = 1.0f;
    orange.position[1] = 2.0f;
    orange.position[2] = 3.0f;
    scene->setVirtualPointLightInfo(7, orange);

    Quadron::drawLightLabels();
    EXPECT_TRUE(text->getTexts().empty()) << "not asked for";

    Quadron::requestLightLabels();
    Quadron::drawLightLabels();
    ASSERT_EQ(text->getTexts().size(), 1u);
    EXPECT_EQ(fontsAsked, std::vector<ZEPH::String>{"HT24"});
    const QUADRON::WallText& label = text->getTexts()[0];
    // The label floats 0.25 above the light, at y = 2.25 for a light at 2.
    EXPECT_EQ(label.position, ZEPH::Vector3(1.0f, 2.25f, 3.0f));
    EXPECT_EQ(label.duration, 1) << "shown for one frame";
    // "[C=FFFF8000]P 7": three glyphs, the space an empty one, in the light's colour.
    ASSERT_EQ(label.characters.size(), 3u);
    // The colour passes through the hexadecimal tag, so 0.5 becomes 80 hex, which is 128 / 255,
    // about 0.502.
    EXPECT_EQ(label.characters[0].colors[0], ZEPH::Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));

    Quadron::drawLightLabels();
    EXPECT_EQ(text->getTexts().size(), 1u) << "the request was cleared";

    // A channel a script set to no number is labelled 0, as one at or below 0 is.
    orange.color[1] = std::numeric_limits<float>::quiet_NaN();
    scene->setVirtualPointLightInfo(7, orange);
    Quadron::requestLightLabels();
    Quadron::drawLightLabels();
    // The first label is still in the list, so the new one is at index 1.
    ASSERT_EQ(text->getTexts().size(), 2u);
    EXPECT_EQ(text->getTexts()[1].characters[0].colors[0], ZEPH::Color(1.0f, 0.0f, 0.0f, 1.0f));
    ZEPH::Singleton<QUADRON::WallTextRenderer>::destroy();
    ZEPH::Singleton<ZEPH::SceneManager>::destroy();
}

TEST_F(QuadronFixture, TheViewerInterpolatesOverItsTransition)
{
    buildWorld();
    quadron->viewerFrom.yaw = 0.0f;
    quadron->viewerTo.yaw = 90.0f;
    // A transition of 10 ticks that ends at tick 10 began at tick 0. A partial tick of 5 is
    // therefore half way, and the yaw is 45.
    quadron->viewerTransitionTicks = 10.0f;
    quadron->viewerTransitionEnd = 10.0f; // the world's tick count is 0
    EXPECT_FLOAT_EQ(quadron->interpolateViewer(Quadron::ViewerComponent::Yaw, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(quadron->interpolateViewer(Quadron::ViewerComponent::Yaw, 5.0f), 45.0f);
    EXPECT_FLOAT_EQ(quadron->interpolateViewer(Quadron::ViewerComponent::Yaw, 10.0f), 90.0f);
    // With no transition running the target values apply. The look that follows is the one for
    // viewerTo's yaw of 90, which points along -x, and not for the 0 it came from.
    quadron->viewerTransitionEnd = -1.0f;
    EXPECT_FLOAT_EQ(quadron->interpolateViewer(Quadron::ViewerComponent::Distance, 0.0f), 2.0f);
    const ZEPH::Vector3 look = quadron->getViewerLook(0.0f);
    EXPECT_NEAR(look.x, -1.0f, 1e-5f);
    EXPECT_NEAR(look.z, 0.0f, 1e-5f);
}

TEST(QuadronBlockQuads, TheTickKeepsThePreviousFramesCount)
{
    // No world and no init are needed: the tick moves the quad count over even on a bare object.
    Quadron quadron(20.0f);
    // The count is static and adds up within a frame, 5 + 7 = 12. The tick stores it as the
    // previous frame's count and starts again from 0, so the second tick reports 0.
    Quadron::addBlockQuads(5);
    Quadron::addBlockQuads(7);
    quadron.tick(0.016f);
    EXPECT_EQ(Quadron::getPrevFrameBlockQuads(), 12);
    quadron.tick(0.016f);
    EXPECT_EQ(Quadron::getPrevFrameBlockQuads(), 0);
}
}
