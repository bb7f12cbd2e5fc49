/*
 * Looks up, releases and guards the render targets that show scenes in the GUI, passing over any
 * manager that does not exist.
 */
#include "engine/guisystem/GUISceneTargets.h"

#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/tess/TessManager.h"

namespace ZEPH
{
Texture* GUIRenderTargetTexture(std::int32_t renderTargetId)
{
    const RenderTargetManager* targets = RenderTargetManager::current();
    // Refused before the cast, which would turn -1 into 4294967295.
    if (targets == nullptr || renderTargetId < 0)
        return nullptr;
    const RenderTarget* target = targets->getRenderTargetByID(static_cast<std::uint32_t>(renderTargetId));
    return target != nullptr ? target->getColourTexture(0) : nullptr;
}

// The quad goes before the target it shows. Both arguments are references and are reset even when
// a manager is gone, so a second call does nothing.
void ReleaseGUISceneTarget(StandardRenderable*& renderable, std::int32_t& renderTargetId)
{
    if (renderable != nullptr)
    {
        if (TessManager* tess = TessManager::Instance())
            tess->destroyStandardRenderable(renderable);
        renderable = nullptr;
    }
    // Lower ids belong to the engine's own targets and are not destroyed here.
    if (renderTargetId >= GUIRenderTargetManager::FirstId)
    {
        if (GUIRenderTargetManager* targets = GUIRenderTargetManager::Instance())
            targets->DestroyRenderTarget(renderTargetId);
    }
    renderTargetId = -1;
}

void DestroyGUISceneWindow(GUIWindow* window)
{
    if (window == nullptr)
        return;
    if (GUIWindowManager* windows = GUIWindowManager::Instance())
        windows->DestroyGUIWindow(window);
}

GUIFrameLock::GUIFrameLock()
{
    // Without a renderer m_lock stays empty and its destructor unlocks nothing.
    if (Renderer* renderer = Renderer::current())
        m_lock = std::unique_lock<std::mutex>(renderer->getFrameMutex());
}
}
