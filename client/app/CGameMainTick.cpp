/*
 * Runs one frame of the client. MainTick wraps runFrame, which measures and paces the frame, then
 * handles a pending resize, the map start and a requested reset, and after that goes through
 * events, network, logic, script and drawing. paceFrame yields two lengths: whole milliseconds
 * capped at 100 for the logic, and uncapped nanoseconds for the frame rate. applyFrameRateCap sets
 * m_frameTime near the end of a frame, so a new cap first takes effect in the next paceFrame.
 * Suspension is tested again between steps, since a step may suspend the game halfway through the
 * frame.
 */
#include "client/app/CGame.h"

#include "client/app/TimerArea.h"
#include "client/gui/GUIManager.h"
#include "client/mappackage/MapManager.h"
#include "client/world/Quadron.h"
#include "engine/debug/GameClock.h"
#include "engine/debug/PerformanceStatistics.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/http/HttpPromise.h"
#include "engine/log/Log.h"
#include "engine/monitor/ResourceMonitor.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "engine/util/StringUtil.h"
#include "logic/taskqueue/SystemProxy.h"
#include "logic/world/GameSettings.h"

#include <algorithm>
#include <limits>

namespace GameClient
{
namespace
{
constexpr std::uint32_t MaxLogicFrameMilliseconds = 100;
// Compared with m_inGameFrames, which runFrame raises only while m_bGetServerInfo is set: the
// sixth such frame switches early drawing on.
constexpr std::uint64_t FramesBeforeEarlyRender = 5;

// Written each frame; the process's other parts read the last frame's length from it.
std::uint32_t s_frameMilliseconds = 0;
}

// Gives the capped length, so never more than 100; it keeps the last frame's value while runFrame
// returns early.
std::uint32_t CGame::getFrameMilliseconds() { return s_frameMilliseconds; }

void CGame::frameCall(const char* call, double value) const
{
    if (m_hooks.frame.frameObserver)
        m_hooks.frame.frameObserver(call, value);
}

// The times are only subtracted from each other or cut to seconds, so the hook's clock may start
// anywhere but must count nanoseconds.
std::int64_t CGame::steadyNow() const
{
    if (m_hooks.frame.steadyNanoseconds)
        return m_hooks.frame.steadyNanoseconds();
    return ZEPH::GameClock::nanoseconds();
}

void CGame::MainTick()
{
    try
    {
        runFrame();
    }
    catch (...)
    {
        // Reported before the exception leaves; the bare throw then passes on the same exception
        // with its type intact.
        reportEntryFailure("exception", "unknown exception");
        throw;
    }
}

// Measures the time since the last frame's end and sleeps first if the frame came in under
// m_frameTime. The first call has no earlier end to measure from, so it sets one and starts with
// an elapsed time of 0.
void CGame::paceFrame(std::uint32_t& frameMilliseconds, std::int64_t& elapsed)
{
    std::int64_t now = steadyNow();
    if (!m_bPacingStarted)
    {
        m_bPacingStarted = true;
        m_lastFrameEnd = now;
    }
    // The logic is handed whole milliseconds; the part below one waits for the next frame, or
    // frames of 6.9 ms would run every animation at 6/6.9 of its speed. A pause of 50 days still
    // counts as a long frame rather than wrapping to a short one.
    const auto counted = [&] {
        // With 6.9 ms frames the first gives 6 and leaves 900000 ns; the second then has 7800000
        // ns, gives 7 and leaves 800000. A negative elapsed counts as 0. The lambda holds elapsed
        // by reference, so the call after the sleep sees the new value.
        const std::int64_t ms = (std::max<std::int64_t>(elapsed, 0) + m_nFrameCarryNs) / 1000000;
        return static_cast<std::uint32_t>(std::min<std::int64_t>(ms, std::numeric_limits<std::uint32_t>::max()));
    };
    elapsed = now - m_lastFrameEnd;
    frameMilliseconds = counted();
    // A fixed-step clock does not move while the frame sleeps: only real time is paced.
    if (m_frameTime > 0 && frameMilliseconds < static_cast<std::uint32_t>(m_frameTime) &&
        !ZEPH::GameClock::isFixedStep())
    {
        // With m_frameTime at 22 and 15 ms already spent, the rest is 7 ms. The condition above
        // keeps this subtraction from going below zero.
        const auto rest = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_frameTime) - frameMilliseconds);
        {
            TimerArea idle("Idle");
            frameCall("sleep", rest);
            // SystemProxy::Sleep opens the "QUADRON::SystemProxy::Sleep" scope itself; the
            // scheduler here needs no timer-resolution request.
            if (m_hooks.frame.sleep)
                m_hooks.frame.sleep(rest);
            else
                QUADRON::SystemProxy::Sleep(rest);
        }
        // A sleep may last longer than asked, so the length is measured again.
        now = steadyNow();
        elapsed = now - m_lastFrameEnd;
        frameMilliseconds = counted();
    }
    // A frame past the cap drops its rest: nothing of a long pause is carried.
    m_nFrameCarryNs = frameMilliseconds <= MaxLogicFrameMilliseconds
                          ? (std::max<std::int64_t>(elapsed, 0) + m_nFrameCarryNs) % 1000000
                          : 0;
    // Cut only after the carry is settled, which needs the uncut count: a 250 ms frame reaches the
    // logic as 100 with a carry of 0. elapsed keeps the full length for updateFrameRate.
    frameMilliseconds = std::min(frameMilliseconds, MaxLogicFrameMilliseconds);
    m_lastFrameEnd = now;
}

void CGame::runFrame()
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::MainTick");
    // Tested ahead of m_bInited and m_bSuspended, so a suspended game can still be ended.
    if (m_bExitRequested)
    {
        DestroyGame();
        return;
    }
    // This path does no pacing and leaves m_lastFrameEnd behind; the cap in paceFrame keeps such a
    // gap from reaching the logic as one huge step.
    if (!m_bInited || m_bSuspended)
        return;

    std::uint32_t frameMilliseconds = 0;
    std::int64_t elapsed = 0;
    paceFrame(frameMilliseconds, elapsed);
    s_frameMilliseconds = frameMilliseconds;

    if (m_bResizePending.load())
    {
        frameCall("ReSize");
        ReSize();
    }
    // The engine root keeps no render size apart from the window's: ReSize covers it.

    frameCall("PerformanceStatistics::StartNewFrame");
    ZEPH::PerformanceStatistics::StartNewFrame();

    startMap();

    {
        TimerArea total("TotalTime", true);
        ++m_frameCount;
        if (m_bGetServerInfo)
            ++m_inGameFrames;

        if (m_bResetRequested)
            resetFrame();

        if (m_bRenderEarly)
            RenderTick();
        // Once this is on, later frames draw before events, network and logic, so the picture
        // shows the state the previous frame left. While it is off, drawing comes after them.
        m_bRenderEarly = !m_bEditorType2 && m_inGameFrames > FramesBeforeEarlyRender;

        frameCall("runEventHandlers");
        runEventHandlers();

        if (!m_bSuspended)
        {
            frameCall("HttpPromise::tickAll");
            ZEPH::HttpPromise::tickAll();
        }

        NetworkTick();

        if (!m_bSuspended)
            logicTick(frameMilliseconds);

        if (!m_bSuspended)
        {
            frameCall("UAsyncCall::realCall");
            // Repeats until realCall returns false, so the number of calls run in one frame has no
            // limit here.
            while (m_asyncCall.realCall())
            {
            }
        }

        if (m_luaEngine)
        {
            frameCall("handle_tick");
            m_luaEngine->callFunction("handle_tick");
        }

        if (!m_bRenderEarly)
            RenderTick();

        if (ZEPH::Root* root = ZEPH::Root::Instance())
        {
            if (ZEPH::ResourceMonitor* monitor = root->getResourceMonitor())
            {
                frameCall("ResourceMonitor::dispatchChanges");
                monitor->dispatchChanges();
            }
        }

        updateFrameRate(elapsed);
        applyFrameRateCap();

        if (!m_bGetServerInfo)
            checkEnterGameStatus();
    }
}

void CGame::startMap()
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::initMap");
    // runFrame raises m_frameCount after this call, so the first frame passes with 0 and the map
    // starts in the second.
    if (m_bMapStarted || m_frameCount == 0)
        return;
    m_bMapStarted = true;
    m_mapStartState = 1;
    frameCall("initMap");
    if (!m_startParameter.needDownloadMap)
    {
        onDownloadMapSuccess();
        return;
    }
    MapManager* maps = MapManager::Instance();
    if (maps == nullptr)
    {
        ZEPH_LOG_ERROR("CGame::initMap: no map manager to download the map package");
        onDownloadMapFailure(false);
        return;
    }
    // Both callbacks hold this, so the game has to outlive the download.
    maps->downloadGame([this](double progress, float speed) { onDownloadMapProgress(progress, speed); },
                       [this](bool usable) { onDownloadMapFailure(usable); });
}

void CGame::resetFrame()
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::_resetGame");
    frameCall("resetGame");
    m_bResetting = true;
    DestroyGame();
    m_bInited = false;
    // A copy, so that InitGame's argument stays whole even if the member is rewritten meanwhile.
    const StartParameter start = m_startParameter;
    InitGame(start);
    m_bResetRequested = false;
    // runFrame goes on with the same frame after this. The zero makes startMap pass over the next
    // frame, and early drawing has to wait for its frame count again.
    m_frameCount = 0;
    m_inGameFrames = 0;
    m_bRenderEarly = false;
}

void CGame::logicTick(std::uint32_t frameMilliseconds)
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::GameLogicTick");
    TimerArea area("GameLogicTick");
    if (ZEPH::Root* root = ZEPH::Root::Instance())
    {
        frameCall("Root::frameMove", frameMilliseconds);
        root->frameMove(frameMilliseconds);
    }
    if (GUI::GUIManager* guiManager = GUI::GUIManager::Instance())
    {
        frameCall("GUIManager::timePulse", frameMilliseconds);
        guiManager->timePulse(static_cast<float>(frameMilliseconds));
    }
    // The single held touch of the touch manager belongs here; there is no touch manager yet,
    // and the scene's own update runs inside the world's tick.
    if (m_bGetServerInfo && m_pQuadron != nullptr)
    {
        // The world takes seconds where the root and the GUI take milliseconds: 16 becomes 0.016.
        const float seconds = static_cast<float>(frameMilliseconds) * 0.001f;
        frameCall("Quadron::tick", seconds);
        m_pQuadron->tick(seconds);
    }
}

void CGame::updateFrameRate(std::int64_t elapsed)
{
    const double seconds = static_cast<double>(elapsed) * 1e-9;
    // Used as it stands only without an engine root; the floor of 1e-9 s keeps a frame of zero
    // length from dividing by zero.
    float current = static_cast<float>(1.0 / std::max(seconds, 1e-9));
    if (ZEPH::Root* root = ZEPH::Root::Instance())
    {
        root->frameState.setFrameTime(static_cast<float>(seconds));
        current = root->frameState.instantFPS;
    }
    frameCall("FrameState::setFrameTime", current);
    if (!m_bGetServerInfo)
        return;
    ++m_fpsSamples;
    m_curFps = current;
    if (m_avgFps <= 0.0f)
        m_avgFps = current;
    // A running mean: rates of 60 and then 30 give 60 + (30 - 60) / 2 = 45. Frames before
    // m_bGetServerInfo is set do not count towards it.
    m_avgFps += (current - m_avgFps) / static_cast<float>(m_fpsSamples);
}

// m_frameTime is the length paceFrame sleeps up to and belongs to m_maxFps: 1000 / 200 is 5, and
// 1000 / 45 is cut to 22. Both are written only when m_maxFps differs, so code that changes one
// must change the other.
void CGame::applyFrameRateCap()
{
    if (m_pQuadron == nullptr)
        return;
    const QUADRON::GameSettings& settings = *m_pQuadron->gameSettings;
    if (!settings.autoSetMaxFps)
        return;
    switch (settings.renderRangeIndex)
    {
    case 0:
        if (m_maxFps != 200)
        {
            m_maxFps = 200;
            m_frameTime = 5;
        }
        break;
    case 1:
    case 2:
        if (m_maxFps != 45)
        {
            m_frameTime = 22;
            m_maxFps = 45;
        }
        break;
    // Any other range leaves the present cap as it is.
    default:
        break;
    }
}
}
