#pragma once

#include "engine/render/Viewport.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/renderstage/RenderStage.h"
#include "engine/scenerender/SceneManager.h"

#include <cstdint>

namespace ZEPH
{
// The editor overlay: the scene's render queue "Editor" (the camera indicator) drawn over the
// scene colour after a depth clear, in a square of a quarter of the default viewport's shorter
// side at its left and top. A frame without that queue draws nothing.
class EditorRenderStage : public RenderStage
{
public:
    static constexpr std::int32_t ID = 7;
    static constexpr std::uint32_t SizeDivisor = 4;
    static constexpr const char* QueueName = "Editor";

    EditorRenderStage() : RenderStage(ID) {}
    ~EditorRenderStage() override { EditorRenderStage::destroy(); }

    void render() override;
    bool initialize() override;
    void destroy() override { m_bInitialised = false; }

    const Viewport& getViewport() const { return m_viewport; }

    // The scene's queue of the overlay; null without one. Asked every frame, remembered while the
    // queue list stays as it was (main thread only).
    static RenderQueue* queueOf(const SceneManager* scene)
    {
        static RenderQueueIndex::Remembered s_queue;
        return scene != nullptr ? scene->getRenderQueue(QueueName, s_queue) : nullptr;
    }
    // An empty queue without listeners draws nothing over the scene colour: its depth clear, a
    // whole screen's pixels on a software rasteriser, would be for nothing.
    static bool drawsAny(const RenderQueue* queue)
    {
        return queue != nullptr &&
               (!queue->getRenderables().empty() || queue->beginListener != nullptr || queue->endListener != nullptr);
    }

private:
    Viewport m_viewport;
};
}
