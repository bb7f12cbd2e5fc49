#pragma once

#include "engine/tesspass/TessPassBase.h"
#include "engine/tesspass/TessQueuedRenderables.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstdint>

namespace ZEPH
{
// Draws effect quads of one kind. Their vertices are relative to the camera, so the camera's
// translation never enters the matrices; a flagged renderable takes the second projection.
class FxRenderQueue : public TessPassBase, public TessQueuedRenderables<FxRenderable>
{
public:
    explicit FxRenderQueue(std::int32_t kind) : m_nKind(kind) {}

    void setShaderProgram(ShaderProgram* program);
    // The view-projection argument is not used: the pass builds its own from the camera.
    void render(std::uint8_t wireframe, const Matrix4* viewProjection);

    std::int32_t getKind() const { return m_nKind; }

private:
    std::int32_t m_nMatWVP = 0;
    std::int32_t m_nMainLightColor = 0;
    std::int32_t m_nSubLightColor = 0;
    std::int32_t m_nTexSampler = 0;
    std::int32_t m_nKind;
};
}
