/*
 * Runs the GUI's part of a frame and its reaction to a new screen size. UpdateGUI advances the
 * windows and the touches; the "UI" queue's listener later calls RenderGUI, which cleans up,
 * renders the window tree and flushes the result. Handlers run while the window tree is walked may
 * destroy windows, so the sizing and update walks hold a WalkScope, and dead windows are cleaned
 * at the start of the render.
 */
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/gui/TouchManager.h"

#include "engine/debug/CPUTimer.h"
#include "engine/guifont/GUIHyperlinkManager.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guisystem/GUIManualRender.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
namespace
{
// Closes the CPU-timing scope it opened, also when the render leaves by an exception.
class RenderGUITiming
{
public:
    // Remembered for the destructor: if the timer is switched on or off during the render, End is
    // still called exactly when Begin was.
    RenderGUITiming() : m_bTimed(CPUTimer::IsActive())
    {
        if (m_bTimed)
            CPUTimer::Begin("GUISystem::RenderGUI");
    }
    ~RenderGUITiming()
    {
        if (m_bTimed)
            CPUTimer::End();
    }
    // A copy would end the same timing scope a second time.
    RenderGUITiming(const RenderGUITiming&) = delete;
    RenderGUITiming& operator=(const RenderGUITiming&) = delete;

private:
    bool m_bTimed;
};
}

void GUIManualRender::onRender(bool /*flag*/) { m_system.RenderGUI(); }

void WorldGUIManualRender::onRender(bool /*flag*/) { m_system.RenderWorldGUI(); }

void GUISystem::OnSized1(std::uint32_t width, std::uint32_t height, GUIWindow* window)
{
    m_screenWidth = width;
    m_screenHeight = height;
    // A window of scene root kind 1, or any window while adapting is off, uses the real size as
    // its logic size. Otherwise the logic size is fitted from the standard coordinate.
    if ((window != nullptr && window->GetSceneRootKind() == 1) || !m_bAdaptSize)
    {
        m_logicWidth = width;
        m_logicHeight = height;
    }
    else
        FitLogicSize(width, height, m_standardCoordinate, m_logicWidth, m_logicHeight);
    // The render manager works in logic size, not in real pixels, and gets it before the layout
    // below runs size handlers.
    if (GUIRenderManager* renderManager = GUIRenderManager::Instance())
        renderManager->SetScreenSize(static_cast<std::int32_t>(m_logicWidth),
                                     static_cast<std::int32_t>(m_logicHeight));
    if (window != nullptr)
    {
        // The layout walks the tree after each window's size handlers, whose scripts may destroy
        // windows and clean the dead pool: none is freed before the walk is done.
        const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
        window->OnParentSized();
    }
}

void GUISystem::SetRootWindow(GUIWindow* window)
{
    // Null is accepted and leaves the GUI without a root, which the update and render check for. A
    // new root is laid out at once rather than at the next resize.
    m_rootWindow = window;
    if (window != nullptr)
    {
        const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
        window->OnParentSized();
    }
}

Vector2 GUISystem::WorldPostionToScreen(const Vector3& position) const
{
    // Stays at zero without a renderer, so the result is then the adapted screen origin.
    Vector3 screen(0.0f, 0.0f, 0.0f);
    if (const Renderer* renderer = Renderer::current())
        renderer->projectToScreen(screen, position);
    return AdaptPosition(Vector2(screen.x, screen.y));
}

void GUISystem::setClipCustomRenderTaskByWindowSize(bool clip)
{
    if (m_renderManager != nullptr)
        m_renderManager->setClipCustomRenderTaskByWindowSize(clip);
}

void GUISystem::UpdateGUI()
{
    notifyStep("UpdateGUI");
    // A script among the update's handlers may clean the dead pool: not while the walk is on.
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    // Without a root link no time passes, but the windows are still updated.
    const std::uint32_t elapsed = m_rootLink != nullptr ? m_rootLink->getFrameTime() : 0;
    if (m_rootWindow != nullptr)
        m_rootWindow->Update(elapsed);
    // Runs inside the same walk scope, so handlers of these windows are covered too.
    updateSceneRecordWindows(elapsed);
    if (TouchManager* touches = TouchManager::Instance())
        touches->tick();
}

void GUISystem::RenderGUI()
{
    // Declared first, so the cleanup and the final flush are timed as well.
    const RenderGUITiming timing;
    // Done before the root window renders, so that no window is freed in the middle of that walk.
    if (m_windowManager != nullptr)
        m_windowManager->CleanDeadPool();
    if (m_imagesetManager != nullptr)
        m_imagesetManager->handleImagesetRelease();
    if (m_hyperlinkManager != nullptr)
        m_hyperlinkManager->ClearAllHyperLink();
    // The queues from "Background" up to the interface's are drawn by now: emptied for the next frame.
    if (SceneManager* scene = SceneManager::Instance())
    {
        const std::vector<RenderQueue*>& queues = scene->getRenderQueues();
        // The range is half open: from 3 to 6 it clears queues 3, 4 and 5. The size check covers a
        // scene with fewer queues than the stored end.
        for (std::size_t i = m_firstUIQueue; i < m_endUIQueue && i < queues.size(); ++i)
        {
            if (queues[i] != nullptr)
                queues[i]->clearRenderables();
        }
    }
    if (m_renderHitTextCallback != nullptr)
        m_renderHitTextCallback();
    if (m_rootWindow != nullptr)
        m_rootWindow->Render();
    // Comes after the windows have rendered and before the flush, so that buffered text is drawn
    // in this frame's flush.
    GUIRenderText::DrawTextBuffer();
    if (m_renderManager != nullptr)
        m_renderManager->Render(GUIRenderManager::Render_Immediate);
}
}
