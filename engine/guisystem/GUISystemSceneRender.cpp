#include "engine/guisystem/GUISystemOperations.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/root/Root.h"

namespace ZEPH
{
namespace
{
bool interfaceShown(bool systemEnabled)
{
    const Root* root = Root::Instance();
    return systemEnabled && root != nullptr && root->getRenderSettings().switches().enableRenderUI &&
           GUIRenderManager::Instance() != nullptr;
}

// Draws one record's tree into its target at the target's size, then gives the GUI the
// screen's size back.
template <typename Record>
void drawIntoTarget(GUISystem& system, const Record& record, std::uint32_t screenWidth,
                           std::uint32_t screenHeight)
{
    // Without its target the tree would land on the screen.
    GUIRenderTargetManager* targets = GUIRenderTargetManager::Instance();
    if (targets == nullptr || record.renderTargetId < GUIRenderTargetManager::FirstId)
        return;
    targets->BeginRenderTarget(record.renderTargetId, static_cast<std::int32_t>(record.textureWidth),
                               static_cast<std::int32_t>(record.textureHeight));
    system.OnSized1(record.textureWidth, record.textureHeight, record.window);
    record.window->Render();
    GUIRenderManager::Instance()->Render(GUIRenderManager::Render_Immediate);
    targets->EndRenderTarget();
    system.OnSized1(screenWidth, screenHeight, record.window);
}
}

void GUISystem::updateSceneRecordWindows(std::uint32_t elapsed)
{
    {
        ZEPH_PROFILE_NAMED("UpdateSceneWindows");
        for (const auto& [name, record] : m_sceneWindows)
            if (record.window != nullptr)
                record.window->Update(elapsed);
    }
    {
        ZEPH_PROFILE_NAMED("UpdateHeadWindows");
        for (const auto& [id, record] : m_headWindows)
            if (record.window != nullptr)
                record.window->Update(elapsed);
    }
    ZEPH_PROFILE_NAMED("UpdateWorldGUIWindows");
    for (const auto& [name, record] : m_worldWindows)
        if (record.window != nullptr)
            record.window->Update(elapsed);
}

void GUISystem::RenderSceneGUI()
{
    if (!interfaceShown(m_bEnableRender))
        return;
    const std::uint32_t screenWidth = m_screenWidth;
    const std::uint32_t screenHeight = m_screenHeight;
    for (auto& [name, record] : m_sceneWindows)
    {
        if (!record.bNeedRedraw || record.window == nullptr)
            continue;
        drawIntoTarget(*this, record, screenWidth, screenHeight);
        record.bNeedRedraw = false;
    }
    OnSized1(screenWidth, screenHeight, nullptr);
}

// The client clears a head window's flag itself.
void GUISystem::RenderEntityGUI()
{
    if (!interfaceShown(m_bEnableRender))
        return;
    const std::uint32_t screenWidth = m_screenWidth;
    const std::uint32_t screenHeight = m_screenHeight;
    for (const auto& [id, record] : m_headWindows)
    {
        if (record.bNeedRedraw && record.window != nullptr && record.window->IsVisible())
            drawIntoTarget(*this, record, screenWidth, screenHeight);
    }
    OnSized1(screenWidth, screenHeight, nullptr);
}

void GUISystem::RenderWorldGUI()
{
    const CPUTimerScope timing("GUISystem::RenderWorldGUI");
    if (!interfaceShown(m_bEnableRender) || m_worldWindows.empty())
        return;
    const std::uint32_t screenWidth = m_screenWidth;
    const std::uint32_t screenHeight = m_screenHeight;
    GUIRenderManager* gui = GUIRenderManager::Instance();
    for (auto& [name, record] : m_worldWindows)
    {
        if (!record.bNeedRedraw || record.window == nullptr)
            continue;
        OnSized1(record.textureWidth, record.textureHeight, record.window);
        record.window->Render();
        gui->RenderWorldGUIAutoZ(record.worldMatrix);
        record.bNeedRedraw = false;
    }
    OnSized1(screenWidth, screenHeight, nullptr);
}
}
