#include "engine/renderstage/EditorRenderStage.h"

#include "engine/render/Renderer.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/StageTiming.h"
#include "engine/scenerender/SceneManager.h"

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
    SceneManager* scene = SceneManager::Instance();
    // Asked every frame, remembered while the queue list stays as it was (main thread only).
    static RenderQueueIndex::Remembered s_queue;
    RenderQueue* queue = scene != nullptr ? scene->getRenderQueue(QueueName, s_queue) : nullptr;
    RenderTargetManager* targets = RenderTargetManager::current();
    Renderer* renderer = Renderer::current();
    if (queue == nullptr || targets == nullptr || renderer == nullptr || renderer->getDefaultViewport() == nullptr)
        return;
    // An empty queue draws nothing over the scene colour: its depth clear, a whole screen's
    // pixels on a software rasteriser, would be for nothing.
    if (queue->getRenderables().empty() && queue->beginListener == nullptr && queue->endListener == nullptr)
        return;
    StageTiming timing("(RT)EditorRenderStage", StageTiming::CpuOnly);
    targets->beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), true, 1.0f, false, 0);
    Viewport* screen = renderer->getDefaultViewport();
    const std::uint32_t side = std::min(screen->getWidth(), screen->getHeight()) / SizeDivisor;
    m_viewport.resize(screen->getLeft(), screen->getTop(), side, side);
    renderer->setViewport(&m_viewport);
    queue->renderQueue(false);
    queue->clearRenderables();
    targets->endRenderTarget(RTI_LDRSceneColorMap);
    renderer->setViewport(screen);
}
}
