/*
 * Runs the real message loop with a scripted tick and compares the order of the recorded calls.
 * Each test ends the loop in its own way: exitGame, a frame count, a quit event, SIGINT or
 * requestLoopQuit. Whichever it is, runMessageLoop returns 0 here, and input queued behind the
 * request is still delivered where a test pushes some. Run options, start parameters and the
 * signal handler belong to the whole process, so the tests that change them put them back.
 */
#include "ShellEventFixture.h"

#include "client/app/ConsoleStop.h"
#include "client/shell/ShellInterfaceWin32.h"
#include "client/shell/ShellLoop.h"
#include "client/shell/ShellRunOptions.h"

#include <csignal>

namespace Pelorin
{
using Calls = std::vector<std::string>;

TEST_F(ShellEventFixture, ExitGameEndsTheLoopWithZeroOnceTheQueueIsDrained)
{
    GameClient::ShellInterfaceWin32 shell;
    int frames = 0;
    gameCalls().tick = [&] {
        calls.push_back("tick");
        if (++frames == 2)
        {
            shell.exitGame("normal");
            // Still taken before the loop ends.
            pushKey(SDL_SCANCODE_E, true);
        }
    };
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_EQ(calls, (Calls{"tick", "tick", "keyDown 69"}));
}

TEST_F(ShellEventFixture, ACountedRunLeavesTheGameAfterItsLastFrameAndKnowsWhichThatIs)
{
    const ShellRunOptions saved = g_runOptions;
    g_runOptions.frames = 3;
    std::vector<bool> last;
    gameCalls().tick = [&] {
        calls.push_back("tick");
        last.push_back(isLastCountedFrame());
    };
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_EQ(calls, (Calls{"tick", "tick", "tick", "exitGame normal"}));
    // The answer has to be right during the tick itself: with three frames it turns true in the
    // third, before exitGame is called.
    EXPECT_EQ(last, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(loopFramesRun(), 3u);
    g_runOptions = saved;
}

TEST_F(ShellEventFixture, ClosingTheWindowEndsTheLoop)
{
    pushKey(SDL_SCANCODE_Q, true);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // Queued behind the quit event, yet its keyDown 82 is expected: quitting does not cut the
    // queue short.
    pushKey(SDL_SCANCODE_R, true);
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_EQ(calls, (Calls{"keyDown 81", "keyDown 82"}));
}

TEST_F(ShellEventFixture, CtrlCInTheTerminalEndsTheLoop)
{
    GameClient::ConsoleStop::install();
    // A request left from earlier would end the loop before the tick that raises the signal.
    GameClient::ConsoleStop::clearStopRequest();
    int frames = 0;
    gameCalls().tick = [&] {
        calls.push_back("tick");
        if (++frames == 1)
        {
            std::raise(SIGINT);
            pushKey(SDL_SCANCODE_S, true);
        }
    };
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_EQ(calls, (Calls{"tick", "keyDown 83"}));
    // The loop uses up the request, so a later run does not stop at once.
    EXPECT_FALSE(GameClient::ConsoleStop::isStopRequested());
    std::signal(SIGINT, SIG_DFL);
}

TEST_F(ShellEventFixture, AResetAskedForByAScriptRunsAfterTheFrame)
{
    GameClient::ShellInterfaceWin32 shell;
    int frames = 0;
    gameCalls().tick = [&] {
        ++frames;
        calls.push_back("tick begin");
        // The reset is only noted here. "tick end" comes before destroyGame, so the game is never
        // torn down while its own tick is still running.
        if (frames == 1)
            shell.resetGame(7, "g1", "");
        calls.push_back("tick end");
        if (frames == 2)
            requestLoopQuit(0);
    };
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_EQ(calls, (Calls{"tick begin", "tick end", "destroyGame", "initGame", "resize 800x600", "tick begin",
                            "tick end"}));
}

// The game starts again at the window's size as it is by then, not as the start record had it:
// the renderer and its developer GUI are made at that size, and that GUI hears of no other.
TEST_F(ShellEventFixture, AResetStartsTheGameAtTheWindowsSizeNow)
{
    GameClient::ShellInterfaceWin32 shell;
    const GameClient::StartParameter saved = g_startParam;
    // Differs from the 1280x720 event below, so initGame shows which of the two sizes was used.
    g_startParam.wndWidth = 1024;
    g_startParam.wndHeight = 768;
    gameCalls().initGame = [this](const GameClient::StartParameter& start) {
        calls.push_back("initGame " + std::to_string(start.wndWidth) + "x" + std::to_string(start.wndHeight));
    };
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720);
    int frames = 0;
    gameCalls().tick = [&] {
        if (++frames == 1)
            shell.resetGame(7, "g1", "");
        else
            requestLoopQuit(0);
    };
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_EQ(calls, (Calls{"resize 1280x720", "destroyGame", "initGame 1280x720", "resize 1280x720"}));
    g_startParam = saved;
}
}
