/*
 * Draws queued line lists with one view-projection for the whole pass, changing the rasterizer
 * state between draws only when the line width differs.
 */
#include "engine/tesspass/LineRenderQueue.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"

namespace ZEPH
{
void LineRenderQueue::setShaderProgram(ShaderProgram* program)
{
    m_pProgram = program;
    m_nMatWVP = locate("matWVP");
}

void LineRenderQueue::render(const Matrix4* viewProjection)
{
    if (m_renderables.empty() || !beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    setMatrix(m_nMatWVP, viewProjectionOf(viewProjection, *Camera::getActiveCamera()));
    uploadUniforms();
    applyStates(renderer);
    for (const LineRenderable* renderable : m_renderables)
    {
        if (renderable->vertexCount == 0 || renderable->segmentCount == 0)
            continue;
        applyLineWidth(renderer, renderable->lineWidth);
        // Each segment has two indices of its own, so 5 segments draw 10 indices.
        drawBuffers(renderer, renderable->vertexBuffer, LineRenderable::VertexStride, renderable->indexBuffer, 2,
                    renderable->vertexCount, 2u * renderable->segmentCount, RenderInput::LineList);
    }
}

void LineRenderQueue::applyLineWidth(Renderer& renderer, float width)
{
    // Without a rasterizer state there is nowhere to store a width, and the lines are drawn with
    // whatever state is current.
    if (m_pRasterizer == nullptr)
        return;
    const RasterizerState::RasterizerDesc* last = renderer.getLastRasterizerDesc();
    if (last != nullptr && last->lineWidth == width)
        return;
    // Starts from the current descriptor so that only the width changes and the other rasterizer
    // settings survive.
    RasterizerState::RasterizerDesc desc = m_pRasterizer->getDesc();
    desc.lineWidth = width;
    m_pRasterizer->setDesc(desc);
    renderer.setRasterizerState(m_pRasterizer);
}
}
