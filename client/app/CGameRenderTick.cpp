/*
 * Draws one frame and the debug texts on it. RenderTick first takes over the last frame's rate and
 * counters, then prepares the overlay and the sky, lets renderFrame draw and present, and lets the
 * Quadron finish its asynchronous work. The order matters, because the overlay texts are handed
 * over before the scene is rendered and so show the figures of the frame before. Optional hooks
 * supply the text drawing, the developer windows and a step just before presenting.
 */
#include "client/app/CGame.h"

#include "client/app/DebugOverlay.h"
#include "client/app/TimerArea.h"
#include "client/network/ClientNetwork.h"
#include "client/render/global/RenderGlobal.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/GPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/debug/TimerNodePrinter.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/log/Log.h"
#include "engine/render/RenderStatistics.h"
#include "engine/render/Renderer.h"
#include "engine/root/Root.h"

#include <mutex>
#include <sstream>

namespace GameClient
{
namespace
{
// RenderTick counts 200 calls in m_renderCount; the 201st sets m_bRenderWarm and puts the count
// back to 0.
constexpr std::uint32_t RendersBeforeWarm = 200;
constexpr std::int64_t NanosecondsPerSecond = 1000000000;

// Takes the CPU or the GPU timer's print function, so both reports come out in the same form.
ZEPH::String timerReport(void (*print)(std::ostream&, int, ZEPH::TimerTree::NodePrinter))
{
    std::ostringstream stream;
    print(stream, 1, &ZEPH::TimerNodePrinter::printSummary);
    return ZEPH::String(stream.str().c_str());
}
}

void CGame::setDebugOverlay(bool debugMessage, bool showFps, bool renderableObjs)
{
    m_bShowDebugMessage = debugMessage;
    m_bShowFPS = showFps;
    m_bShowRenderableObjs = renderableObjs;
}

void CGame::RenderTick()
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::RenderTick");
    TimerArea area("RenderTick", true);
    if (!m_bInited)
    {
        ZEPH_LOG_INFO("CGame::RenderTick m_bInited:false!!");
        return;
    }
    // Needed besides the test in runFrame, because an event or the network may suspend the game
    // before a late draw.
    if (m_bSuspended)
        return;
    frameCall("RenderTick");

    ZEPH::Root* root = ZEPH::Root::Instance();
    ZEPH::RenderStatistics& statistics = ZEPH::RenderStatistics::get();
    if (root != nullptr)
    {
        m_renderFps = root->frameState.instantFPS;
        // Cleared once read, so a second draw with no updateFrameRate in between reads 0 and not
        // an old rate.
        root->frameState.instantFPS = 0.0f;
    }
    // Copied and then zeroed before anything is drawn: the copies describe the previous frame, and
    // this frame counts from 0.
    const std::uint32_t drawCalls = statistics.drawCalls;
    const std::uint32_t vertices = statistics.vertexNum;
    const std::uint32_t triangles = statistics.triangleNum;
    statistics.drawCalls = 0;
    statistics.vertexNum = 0;
    statistics.triangleNum = 0;

    drawDebugOverlay(drawCalls, vertices, triangles);
    hideSkyWithoutView();
    renderFrame();

    // The actors' end of render and the part batch table belong here once those exist.
    if (!m_bRenderWarm)
    {
        if (m_renderCount < RendersBeforeWarm)
            ++m_renderCount;
        else
        {
            m_renderCount = 0;
            m_bRenderWarm = true;
        }
    }

    if (m_bGetServerInfo && m_pQuadron != nullptr)
    {
        ZEPH_PROFILE_NAMED("(RT)FinishAsync");
        TimerArea finish("(RT)FinishAsync");
        m_pQuadron->finishAsync();
    }
}

void CGame::hideSkyWithoutView()
{
    if (m_pQuadron == nullptr)
        return;
    // The cast also gives null for a null pointer or for another kind of renderer, and both are
    // left alone.
    auto* renderGlobal = dynamic_cast<QUADRON::RenderGlobal*>(m_pQuadron->renderGlobal);
    if (renderGlobal == nullptr)
        return;
    // The world's frame (Quadron::tick) sets the sky up with its camera, and only with a map.
    const bool worldDrawn = m_bGetServerInfo && m_pQuadron->world != nullptr && m_pQuadron->renderWorld != nullptr &&
                            m_pQuadron->curMap != nullptr;
    // Nothing sets up the sky's camera in such a frame, so a sky left visible would be drawn with
    // an old view.
    if (!worldDrawn)
        renderGlobal->hideSky();
}

void CGame::renderFrame()
{
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    if (renderer == nullptr)
        return;
    // Called before the frame mutex is taken, so this work does not run under the lock.
    renderer->delayHandleTick();
    // Held until the picture is presented: whoever else takes it waits for the frame's end.
    std::unique_lock<std::mutex> frame(renderer->getFrameMutex());
    renderer->setInRender(true);
    renderer->setRendering(true);
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const bool singleStage = root != nullptr && root->getClientSettings().singleStageRender;
    // Both the setting and the hook are needed; with the setting alone the normal scene is still
    // drawn.
    if (singleStage && m_hooks.frame.singleStageRender)
    {
        frameCall("singleStageRender");
        m_hooks.frame.singleStageRender();
    }
    else
    {
        frameCall("Renderer::renderScene");
        renderer->renderScene();
    }
    // Cleared ahead of the developer windows and the present, which therefore run outside the
    // render flags but still under the frame mutex.
    renderer->setInRender(false);
    renderer->setRendering(false);

    auto* gles = dynamic_cast<ZEPH::GLES2Renderer*>(renderer);
    ZEPH::GLES2DebugUI* debugUI = gles != nullptr ? gles->getDebugUI() : nullptr;
    if (debugUI != nullptr && debugUI->isRunning())
    {
        frameCall("developerWindows");
        // The debug UI takes the frame's length in seconds: 50 frames a second give 0.02, and a
        // rate of 0 gives 0 instead of a division by zero. endFrame has to follow even when no
        // windows hook is set.
        debugUI->beginFrame(m_renderFps > 0.0f ? 1.0f / m_renderFps : 0.0f);
        if (m_hooks.frame.developerWindows)
            m_hooks.frame.developerWindows();
        debugUI->endFrame();
    }

    if (m_hooks.frame.beforePresent)
        m_hooks.frame.beforePresent();
    frameCall("doPresent");
    renderer->doPresent();
}

void CGame::drawDebugOverlay(std::uint32_t drawCalls, std::uint32_t vertices, std::uint32_t triangles)
{
    ZEPH_PROFILE_NAMED("(RT)DebugMessage");
    // With every overlay off, neither the input nor the timer reports are built.
    if (!m_bShowDebugMessage && !m_bShowFPS && !m_bEditorType2 && !m_bShowRenderableObjs)
        return;
    const QUADRON::World* world = m_pQuadron != nullptr ? m_pQuadron->world : nullptr;
    DebugOverlayInput input;
    input.showDebugMessage = m_bShowDebugMessage;
    input.showFps = m_bShowFPS;
    input.showRenderableObjs = m_bShowRenderableObjs;
    input.editorType2 = m_bEditorType2;
    input.timingOn = ZEPH::CPUTimer::IsEnabled() || ZEPH::GPUTimer::IsEnabled();
    input.worldExists = world != nullptr;
    input.drawCalls = drawCalls;
    input.vertices = vertices;
    input.triangles = triangles;
    input.renderFps = m_renderFps;
    input.maxFps = m_maxFps;
    // The overlay gets 0 without a network, where CGame::getPing would give -1.
    input.ping = m_pClientNetwork != nullptr ? m_pClientNetwork->getPing() : 0;
    input.windowWidth = m_wndWidth;
    if (const ZEPH::Root* root = ZEPH::Root::Instance())
    {
        input.glesMajor = root->getClientSettings().glesVersion;
        input.glesMinor = root->getClientSettings().glesMinorVersion;
        input.detailedDebug = root->getClientSettings().detailedDebug;
    }
    if (m_bShowDebugMessage && input.timingOn)
    {
        input.cpuReport = timerReport(&ZEPH::CPUTimer::PrintTree);
        input.gpuReport = timerReport(&ZEPH::GPUTimer::PrintTree);
    }
    else if (m_bShowFPS || m_bEditorType2)
    {
        const std::int64_t second = steadyNow() / NanosecondsPerSecond;
        // The shown rate changes at most once a second, so that it can be read: 12.3 s and 12.9 s
        // both give 12 and keep it, 13.0 s takes a new one. While the timer reports are shown this
        // branch is skipped and the old value stays.
        if (second != m_lastOverlaySecond)
        {
            m_displayFps = m_renderFps;
            m_lastOverlaySecond = second;
        }
    }
    input.displayFps = m_displayFps;
    // Without the renderer's text operation and the GUI fonts there is nothing to draw with.
    if (!m_hooks.frame.drawText)
        return;
    // Adds the world's texts to the input, so it has to run before buildDebugOverlay reads it.
    if (m_pQuadron != nullptr)
        fillWorldDebugTexts(input, *m_pQuadron);
    for (const OverlayText& text : buildDebugOverlay(input))
        m_hooks.frame.drawText(text);
}
}
