/*
 * Draws the overlay queue into a small square of the scene colour target, then empties the queue.
 * render leaves early, before touching the target, when a manager, the default viewport or
 * anything to draw is lacking.
 */
#include "engine/renderstage/EditorRenderStage.h"

#include "engine/render/Renderer.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/StageTiming.h"

#include <algorithm>

namespace ZEPH
{
bool EditorRenderStage::initialize()
{
    if (!m_bInitialised)
    {
        m_viewport.resize(0, 0, 0, 0);
        m_bInitialised = true;
    }
    return true;
}

void EditorRenderStage::render()
{
    RenderQueue* queue = queueOf(SceneManager::Instance());
    RenderTargetManager* targets = RenderTargetManager::current();
    Renderer* renderer = Renderer::current();
    if (queue == nullptr || targets == nullptr || renderer == nullptr || renderer->getDefaultViewport() == nullptr)
        return;
    if (!drawsAny(queue))
        return;
    StageTiming timing("(RT)EditorRenderStage", StageTiming::CpuOnly);
    targets->beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), true, 1.0f, false, 0);
    Viewport* screen = renderer->getDefaultViewport();
    // The shorter side keeps it square: 1920 x 1080 gives 1080 / 4 = 270 texels each way, with the
    // integer division rounding down.
    const std::uint32_t side = std::min(screen->getWidth(), screen->getHeight()) / SizeDivisor;
    m_viewport.resize(screen->getLeft(), screen->getTop(), side, side);
    renderer->setViewport(&m_viewport);
    queue->renderQueue(false);
    queue->clearRenderables();
    targets->endRenderTarget(RTI_LDRSceneColorMap);
    // Without this, later draws would stay confined to the small square.
    renderer->setViewport(screen);
}
}
