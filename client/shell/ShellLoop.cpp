#include "client/shell/ShellLoop.h"

#include "client/app/ConsoleStop.h"
#include "client/shell/ShellGameCalls.h"
#include "client/shell/ShellGlobals.h"
#include "client/shell/ShellRunOptions.h"
#include "client/shell/WndProc.h"
#include "engine/debug/GameClock.h"
#include "engine/log/Log.h"

#include <SDL2/SDL.h>

namespace Pelorin
{
namespace
{
bool s_quitRequested = false;
std::int32_t s_exitCode = 0;
bool s_resetRequested = false;
std::uint32_t s_framesRun = 0;

void resetGameBetweenFrames()
{
    s_resetRequested = false;
    gameCalls().destroyGame();
    startGameAtWindowSize();
}
}

void startGameAtWindowSize()
{
    // The renderer and its developer GUI are made at the record's size, and that GUI hears of no
    // other until the window's size changes: the launcher's record has none of its own, and the
    // window may have changed since.
    if (g_windowWidth > 0 && g_windowHeight > 0)
    {
        g_startParam.wndWidth = g_windowWidth;
        g_startParam.wndHeight = g_windowHeight;
    }
    ShellGameCalls& calls = gameCalls();
    calls.initGame(g_startParam);
    if (calls.isGameInited())
        calls.onWindowResize(g_windowWidth, g_windowHeight);
}

std::int32_t runMessageLoop()
{
    for (;;)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
            WndProc(event);
        flushTouches();
        matchHeldInputToDesktop();
        if (GameClient::ConsoleStop::isStopRequested())
        {
            GameClient::ConsoleStop::clearStopRequest();
            ZEPH_LOG_INFO("========== Client Will Stop ============");
            requestLoopQuit(0);
        }
        if (s_quitRequested)
            return s_exitCode;
        ZEPH::GameClock::advanceFrame();
        gameCalls().tick();
        ++s_framesRun;
        if (g_runOptions.frames != 0 && s_framesRun >= g_runOptions.frames)
        {
            ZEPH_LOG_INFO("%u frames run: leaving the game", s_framesRun);
            if (gameCalls().exitGame)
                gameCalls().exitGame("normal");
            // Without a shell interface (a game that did not start) the game cannot ask itself.
            requestLoopQuit(0);
        }
        if (s_resetRequested)
            resetGameBetweenFrames();
    }
}

void requestLoopQuit(std::int32_t exitCode)
{
    if (s_quitRequested)
        return;
    s_quitRequested = true;
    s_exitCode = exitCode;
}

bool isLoopQuitRequested() { return s_quitRequested; }

void requestGameReset() { s_resetRequested = true; }

bool isGameResetRequested() { return s_resetRequested; }

std::uint32_t loopFramesRun() { return s_framesRun; }

bool isLastCountedFrame() { return g_runOptions.frames != 0 && s_framesRun + 1 == g_runOptions.frames; }

void resetLoopState()
{
    s_quitRequested = false;
    s_exitCode = 0;
    s_resetRequested = false;
    s_framesRun = 0;
}
}
