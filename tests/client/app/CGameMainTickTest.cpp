/*
 * Runs the client's main loop frame by frame on a clock the tests control. The argument of frame()
 * is the length of the frame in milliseconds; the steps that run are recorded by name in calls,
 * and the waits in sleeps. From these the tests check the pacing, the time handed to the logic,
 * the order of the steps, the delayed map start and reset, and the point at which rendering
 * happens. Many tests run one or two frames first, because the first frame has no predecessor to
 * be measured against and the map starts on the second.
 */
#include "tests/client/app/CGameFrameFixture.h"

#include "client/world/Quadron.h"
#include "engine/exception/Exception.h"
#include "logic/world/GameSettings.h"

#include <algorithm>
#include <stdexcept>

namespace
{
using Names = std::vector<std::string>;

// A missing name gives -1, which lies before every real position. A less-than check therefore
// proves an order only if the left name is known to be present, which is why the count is asserted
// first where a call might be absent.
std::ptrdiff_t indexOf(const Names& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : found - names.begin();
}

class CGameMainTickTest : public CGameFrameFixture
{
};

TEST_F(CGameMainTickTest, DefaultCapAndLevelTwoPaceToFortyFiveFramesAndSleepTheRest)
{
    start(startParameter());
    game->getQuadron()->gameSettings->renderRangeIndex = 2;
    EXPECT_EQ(game->getMaxFps(), 1000u);
    frame();
    // The first frame is measured against itself and waits out the default 1 ms.
    EXPECT_EQ(sleeps, (std::vector<std::int32_t>{1}));
    // The level in the settings takes effect during a frame, so the cap was still 1000 before the
    // first one.
    EXPECT_EQ(game->getMaxFps(), 45u);
    // 1000 / 45 is 22.2, cut to whole milliseconds.
    EXPECT_EQ(game->getFrameTime(), 22);

    sleeps.clear();
    frame(10);
    // 22 ms of target less the 10 ms already used.
    EXPECT_EQ(sleeps, (std::vector<std::int32_t>{12}));
    // After the sleep the frame is measured again: 22 ms of logic time.
    EXPECT_EQ(game->getFrameMilliseconds(), 22u);

    sleeps.clear();
    frame(30);
    EXPECT_TRUE(sleeps.empty()) << "a frame longer than the target does not wait";
}

TEST_F(CGameMainTickTest, LevelZeroGivesTwoHundredAndAMaximumOfZeroNeverSleeps)
{
    start(startParameter());
    game->getQuadron()->gameSettings->renderRangeIndex = 0;
    frame();
    EXPECT_EQ(game->getMaxFps(), 200u);
    EXPECT_EQ(game->getFrameTime(), 5);
    sleeps.clear();
    frame(2);
    // Level zero allows 1000 / 200 = 5 ms a frame, and 2 of them are used.
    EXPECT_EQ(sleeps, (std::vector<std::int32_t>{3}));

    // With the automatic cap off, the maximum set by hand survives the following frames instead of
    // giving way to the level's 200.
    game->getQuadron()->gameSettings->autoSetMaxFps = false;
    game->SetMaxFps(0);
    // A maximum of zero has no frame length; -1 stands for no target, so even frames of 0 ms do
    // not wait.
    EXPECT_EQ(game->getFrameTime(), -1);
    sleeps.clear();
    for (int i = 0; i < 3; ++i)
        frame(0);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(game->getMaxFps(), 0u);
}

TEST_F(CGameMainTickTest, ALongFrameHandsTheLogicAtMostOneHundredMillisecondsAndTheCounterTheTruth)
{
    start(startParameter());
    frame();
    game->setGetServerInfo(true);
    clearCalls();
    frame(250);
    // The logic gets the 250 ms cut to 100, while the frame counter below gets the real rate, 1000
    // / 250 = 4.
    EXPECT_DOUBLE_EQ(argumentOf("Root::frameMove"), 100.0);
    EXPECT_DOUBLE_EQ(argumentOf("GUIManager::timePulse"), 100.0);
    // This step takes seconds, the two above milliseconds.
    EXPECT_NEAR(argumentOf("Quadron::tick"), 0.1, 1e-6);
    EXPECT_NEAR(argumentOf("FrameState::setFrameTime"), 4.0, 1e-3);
    EXPECT_NEAR(game->getLastFrameFps(), 4.0, 1e-3);
    EXPECT_NEAR(game->getAvgFps(), 4.0, 1e-3);
    frame(500);
    // The 500 ms frame runs at 2 frames a second, and (4 + 2) / 2 = 3.
    EXPECT_NEAR(game->getAvgFps(), 3.0, 1e-3) << "the running mean of 4 and 2";
}

// Frames of 6.9 ms (a 144 Hz display) hand the logic 6, 7 or 7 ms, not 6 each: the animations
// keep their speed at any frame rate. The part of a frame past the cap is dropped, not carried.
TEST_F(CGameMainTickTest, TheMillisecondBelowWholeWaitsForTheNextFrameButNotPastTheCap)
{
    start(startParameter());
    game->getQuadron()->gameSettings->autoSetMaxFps = false;
    game->SetMaxFps(0);
    frame();
    double handed = 0.0;
    for (int i = 0; i < 100; ++i)
    {
        clearCalls();
        // Added to the 6 ms of the call, this makes a frame of 6.9 ms. The first hands over 6 and
        // keeps 0.9; the second has 7.8, hands over 7 and keeps 0.8.
        nowNs += 900000;
        frame(6);
        handed += argumentOf("Root::frameMove");
        EXPECT_DOUBLE_EQ(argumentOf("Root::frameMove"), argumentOf("GUIManager::timePulse"));
    }
    // 100 frames of 6.9 ms are exactly 690 ms, so nothing is lost and no remainder is left for the
    // long frame below.
    EXPECT_DOUBLE_EQ(handed, 690.0);

    clearCalls();
    nowNs += 900000;
    frame(250);
    EXPECT_DOUBLE_EQ(argumentOf("Root::frameMove"), 100.0);
    clearCalls();
    frame(6);
    // Had the 150.9 ms above the cap been carried over, this frame would have reached the cap
    // again.
    EXPECT_DOUBLE_EQ(argumentOf("Root::frameMove"), 6.0) << "nothing of the long frame is left over";

    // 2^32 ms and 5 (49.7 days, a machine paused in a debugger) is a long frame, not one of 5 ms.
    clearCalls();
    // A millisecond count held in 32 bits would wrap here and leave just the 5 ms of the call.
    nowNs += (std::int64_t{1} << 32) * 1000000;
    frame(5);
    EXPECT_DOUBLE_EQ(argumentOf("Root::frameMove"), 100.0);
}

TEST_F(CGameMainTickTest, OneFrameCallsEachStepOnceInOrder)
{
    start(startParameter());
    frame(); // the map starts on the next frame
    game->setGetServerInfo(true);
    clearCalls();
    game->postEventHandler([] {});
    frame(30);
    const Names expected = {
        "PerformanceStatistics::StartNewFrame",
        "initMap",
        "onDownloadMapSuccess",
        "runEventHandlers",
        "HttpPromise::tickAll",
        "Root::frameMove",
        "GUIManager::timePulse",
        "Quadron::tick",
        "UAsyncCall::realCall",
        "RenderTick",
        "ResourceMonitor::dispatchChanges",
        "FrameState::setFrameTime",
    };
    // The whole list is compared, so an added, missing, repeated or moved step fails the test. A
    // new step in the frame has to be entered here at its place.
    EXPECT_EQ(callNames(), expected);

    // Before the map starts, the script engine still belongs to the client: its tick runs
    // after the main-thread calls and before the late render.
    clearCalls();
    game->setGetServerInfo(false);
    frame(30);
    EXPECT_EQ(countOf("handle_tick"), 0u) << "the world's engine took over with the map";
}

TEST_F(CGameMainTickTest, TheClientScriptTickRunsBetweenTheMainThreadCallsAndTheRender)
{
    start(startParameter());
    frame(30);
    const Names names = callNames();
    ASSERT_EQ(countOf("handle_tick"), 1u);
    EXPECT_LT(indexOf(names, "UAsyncCall::realCall"), indexOf(names, "handle_tick"));
    EXPECT_LT(indexOf(names, "handle_tick"), indexOf(names, "RenderTick"));
    EXPECT_EQ(countOf("initMap"), 0u) << "not on the first frame";
}

TEST_F(CGameMainTickTest, TheMapStartsOnTheSecondFrameAlsoAfterAReset)
{
    start(startParameter());
    frame();
    EXPECT_EQ(countOf("initMap"), 0u);
    EXPECT_EQ(game->getMapStartState(), 0);
    frame();
    EXPECT_EQ(countOf("initMap"), 1u);
    EXPECT_EQ(game->getMapStartState(), 2);
    frame();
    // The calls were not cleared since the first frame, so a count of one means that the third
    // frame did not start the map again.
    EXPECT_EQ(countOf("initMap"), 1u);

    // Asked for by an event of frame n: runs in frame n + 1, before that frame's events.
    const ZEPH::String games = startParameter().gameRootDir;
    // The folder is captured by value because the handler runs later, inside a frame.
    game->postEventHandler([this, games] { game->restartGame(games, "g1", 0, false); });
    frame();
    // The handler has run by now, but it only leaves a request; the reset itself waits for the
    // start of the next frame.
    EXPECT_EQ(countOf("resetGame"), 0u);
    clearCalls();
    frame();
    const Names names = callNames();
    ASSERT_EQ(countOf("resetGame"), 1u);
    EXPECT_LT(indexOf(names, "resetGame"), indexOf(names, "runEventHandlers"));
    EXPECT_TRUE(game->isInited());
    EXPECT_FALSE(game->isResetRequested());
    // The frame that resets does not count itself, so the two that follow are again the first and
    // second, and the map starts on the latter.
    EXPECT_EQ(game->getFrameCount(), 0u);

    clearCalls();
    frame();
    EXPECT_EQ(countOf("initMap"), 0u);
    frame();
    EXPECT_EQ(countOf("initMap"), 1u) << "the second frame after the reset";
}

TEST_F(CGameMainTickTest, SuspendedOrUninitialisedFramesDoNothingNotEvenPacing)
{
    frame(); // before InitGame
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sleeps.empty());

    start(startParameter());
    game->setSuspended(true);
    bool ran = false;
    // A handler posted during suspension is kept in the queue and runs in the first frame after
    // it.
    game->postEventHandler([&ran] { ran = true; });
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(sleeps.empty());
    EXPECT_FALSE(ran);
    EXPECT_EQ(game->getFrameCount(), 0u);

    game->setSuspended(false);
    frame();
    EXPECT_TRUE(ran);
    EXPECT_EQ(game->getFrameCount(), 1u);
}

TEST_F(CGameMainTickTest, RenderingMovesToTheStartOnceMoreThanFiveInGameFramesHaveRun)
{
    start(startParameter());
    frame();
    frame();
    game->setGetServerInfo(true);
    // The two frames before this loop started the map and do not count as in-game frames. In-game
    // frames 1 to 5 render late, the sixth switches without rendering, and the seventh is the
    // first to render early.
    for (int inGame = 1; inGame <= 5; ++inGame)
    {
        clearCalls();
        frame();
        const Names names = callNames();
        ASSERT_EQ(countOf("RenderTick"), 1u) << inGame;
        EXPECT_GT(indexOf(names, "RenderTick"), indexOf(names, "UAsyncCall::realCall")) << inGame;
    }
    // The sixth: the switch, which renders neither early nor late.
    clearCalls();
    frame();
    EXPECT_EQ(countOf("RenderTick"), 0u);
    EXPECT_TRUE(game->isRenderEarly());

    clearCalls();
    frame();
    const Names names = callNames();
    ASSERT_EQ(countOf("RenderTick"), 1u);
    EXPECT_LT(indexOf(names, "RenderTick"), indexOf(names, "runEventHandlers"));

    // A reset moves it back to the end.
    const ZEPH::String games = startParameter().gameRootDir;
    game->postEventHandler([this, games] { game->restartGame(games, "g1", 1, false); });
    // This frame runs the handler that asks for the reset; the next one carries it out and already
    // renders late.
    frame();
    clearCalls();
    frame();
    EXPECT_FALSE(game->isRenderEarly());
    const Names afterReset = callNames();
    ASSERT_EQ(countOf("RenderTick"), 1u);
    EXPECT_GT(indexOf(afterReset, "RenderTick"), indexOf(afterReset, "runEventHandlers"));
}

TEST_F(CGameMainTickTest, AnEditorOfTypeTwoNeverRendersEarly)
{
    GameClient::StartParameter parameters = startParameter();
    parameters.isEditor = true;
    parameters.editorType = 2;
    start(parameters);
    game->setGetServerInfo(true);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_FALSE(game->isRenderEarly());
    // The frame that switches to early rendering draws nothing, so ten renders in ten frames also
    // show that no switch took place.
    EXPECT_EQ(countOf("RenderTick"), 10u);
}

TEST_F(CGameMainTickTest, AFailingFrameIsReportedLoggedWaitedForAndPassedOn)
{
    struct Case
    {
        std::function<void()> thrower;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {[] { throw std::runtime_error("broken"); }, "exception: broken"},
        {[] { throw ZEPH::Exception("engine broke", "Where.cpp"); }, "exception: Where.cpp:0:engine broke"},
        {[] { throw 7; }, "unknown exception"},
    };
    start(startParameter());
    // The cases share one game: each later one can log its own text only if the handler that threw
    // before it has left the queue and the loop still runs.
    for (const Case& c : cases)
    {
        events.clear();
        game->postEventHandler(c.thrower);
        // The exception is logged and still leaves the frame, so the caller has to deal with it.
        EXPECT_ANY_THROW(frame());
        EXPECT_EQ(events.size(), 1u) << "one failure wait";
        EXPECT_GE(loggedCount(c.logged), 1u) << c.logged;
    }
}
}
