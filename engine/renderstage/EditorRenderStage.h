#pragma once

#include "engine/render/Viewport.h"
#include "engine/renderstage/RenderStage.h"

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

private:
    Viewport m_viewport;
};
}
