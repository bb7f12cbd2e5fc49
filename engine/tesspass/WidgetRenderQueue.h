#pragma once

#include "engine/tesspass/TessPassBase.h"
#include "engine/tesspass/TessQueuedRenderables.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstdint>

namespace ZEPH
{
// Draws untextured widget quads; each renderable chooses depth testing.
class WidgetRenderQueue : public TessPassBase, public TessQueuedRenderables<WidgetRenderable>
{
public:
    void setShaderProgram(ShaderProgram* program);
    void initDepthStencilStatePair(const DepthStencilState::DepthStencilDesc& desc) { m_depthStates.init(desc); }
    // wireframe 1 draws the quad outlines; viewProjection null takes the current camera's.
    void render(std::uint8_t wireframe, const Matrix4* viewProjection);

    const DepthStencilStatePair& getDepthStencilStates() const { return m_depthStates; }

private:
    DepthStencilStatePair m_depthStates;
    std::int32_t m_nMatWVP = 0;
};
}
