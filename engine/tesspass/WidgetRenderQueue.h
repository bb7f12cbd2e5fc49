#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/tesspass/TessPassBase.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstdint>
#include <list>

namespace ZEPH
{
// Draws untextured widget quads; each renderable chooses depth testing.
class WidgetRenderQueue : public TessPassBase
{
public:
    using Renderables = std::list<WidgetRenderable*, SA<WidgetRenderable*>>;

    void setShaderProgram(ShaderProgram* program);
    void initDepthStencilStatePair(const DepthStencilState::DepthStencilDesc& desc) { m_depthStates.init(desc); }
    // wireframe 1 draws the quad outlines; viewProjection null takes the current camera's.
    void render(std::uint8_t wireframe, const Matrix4* viewProjection);

    void addRenderable(WidgetRenderable* renderable) { m_renderables.push_back(renderable); }
    void clearRenderables() { m_renderables.clear(); }
    const Renderables& getRenderables() const { return m_renderables; }
    const DepthStencilStatePair& getDepthStencilStates() const { return m_depthStates; }

private:
    DepthStencilStatePair m_depthStates;
    std::int32_t m_nMatWVP = 0;
    Renderables m_renderables;
};
}
