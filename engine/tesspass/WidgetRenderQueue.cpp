/*
 * Draws the queued widgets with one matrix, rasterizer state and blend state for the whole pass,
 * switching only the depth state and buffers per widget. setShaderProgram has to come before
 * render, which uses the location it looks up.
 */
#include "engine/tesspass/WidgetRenderQueue.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"

namespace ZEPH
{
void WidgetRenderQueue::setShaderProgram(ShaderProgram* program)
{
    m_pProgram = program;
    m_nMatWVP = locate("matWVP");
}

void WidgetRenderQueue::render(std::uint8_t wireframe, const Matrix4* viewProjection)
{
    if (m_renderables.empty() || !beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    setMatrix(m_nMatWVP, viewProjectionOf(viewProjection, *Camera::getActiveCamera()));
    uploadUniforms();
    renderer.setRasterizerState(m_pRasterizer);
    renderer.setBlendState(m_pBlend);
    for (const WidgetRenderable* renderable : m_renderables)
    {
        // Skipped before the depth state is touched, so an empty widget causes no state change.
        if (renderable->quadCount == 0)
            continue;
        renderer.setDepthStencilState(m_depthStates.select(renderable->depthTest != 0));
        drawQuads(renderer, renderable->vertexBuffer, WidgetRenderable::VertexStride, renderable->indexBuffer, 2,
                  renderable->quadCount, wireframe);
    }
}
}
