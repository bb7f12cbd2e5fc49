/*
 * Draws the queued gizmo meshes, setting camera and light uniforms once for a renderable and
 * matrix and colour for each of its instances. Every instance goes through drawInstance twice,
 * under the greater depth state and then the visible one.
 */
#include "engine/gizmo/GizmoRenderQueue.h"

#include "engine/render/Renderer.h"

namespace ZEPH
{
void GizmoRenderQueue::render(std::uint8_t wireframe)
{
    // An empty queue returns before beginPass is called.
    if (m_renderables.empty() || !beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    renderer.setRasterizerState(m_pRasterizer);
    renderer.setBlendState(m_pBlend);
    for (GizmoRenderable* renderable : m_renderables)
    {
        setViewUniforms(renderable->matView, renderable->matProj, renderable->lightPos, renderable->scale);
        for (std::int32_t i = 0; i < renderable->instanceCount; ++i)
        {
            renderer.setDepthStencilState(m_pDepthGreater);
            // Both instance arrays must hold at least instanceCount entries.
            setPartUniforms(renderable->instanceMatrices[i], renderable->instanceColours[i]);
            uploadUniforms();
            drawInstance(renderer, *renderable, wireframe);
            renderer.setDepthStencilState(m_pDepthStencil);
            uploadUniforms();
            drawInstance(renderer, *renderable, wireframe);
        }
    }
}

void GizmoRenderQueue::drawInstance(Renderer& renderer, GizmoRenderable& renderable, std::uint8_t wireframe)
{
    // A renderable without quads leaves its drawn flag as it was.
    if (renderable.quadCount == 0)
        return;
    renderable.drawn = 1;
    drawQuads(renderer, renderable.vertexBuffer, GizmoRenderable::VertexStride, renderable.indexBuffer, 2,
              renderable.quadCount, wireframe);
}
}
