#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/tesspass/TessPassBase.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstdint>
#include <list>

namespace ZEPH
{
// Draws effect quads of one kind. Their vertices are relative to the camera, so the camera's
// translation never enters the matrices; a flagged renderable takes the second projection.
class FxRenderQueue : public TessPassBase
{
public:
    using Renderables = std::list<FxRenderable*, SA<FxRenderable*>>;

    explicit FxRenderQueue(std::int32_t kind) : m_nKind(kind) {}

    void setShaderProgram(ShaderProgram* program);
    // The view-projection argument is not used: the pass builds its own from the camera.
    void render(std::uint8_t wireframe, const Matrix4* viewProjection);

    void addRenderable(FxRenderable* renderable) { m_renderables.push_back(renderable); }
    void clearRenderables() { m_renderables.clear(); }
    const Renderables& getRenderables() const { return m_renderables; }
    std::int32_t getKind() const { return m_nKind; }

private:
    std::int32_t m_nMatWVP = 0;
    std::int32_t m_nMainLightColor = 0;
    std::int32_t m_nSubLightColor = 0;
    std::int32_t m_nTexSampler = 0;
    std::int32_t m_nKind;
    Renderables m_renderables;
};
}
