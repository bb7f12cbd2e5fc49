/*
 * Draws the queued textured quads in list order under one program. The matrix and sampler unit are
 * uploaded once a run, then unit 0 is rebound only when a renderable's texture changes.
 */
#include "engine/tesspass/StandardRenderQueue.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"

namespace ZEPH
{
void StandardRenderQueue::setShaderProgram(ShaderProgram* program)
{
    m_pProgram = program;
    m_nMatWVP = locate("matWVP");
    m_nTexSampler = locate("texSampler_texture");
}

void StandardRenderQueue::render(std::uint8_t wireframe, const Matrix4* viewProjection)
{
    if (m_renderables.empty())
        return;
    // The previous run ended by unbinding unit 0, so the remembered texture is forgotten;
    // otherwise a first renderable with that same texture would skip its bind.
    m_pLastTexture = nullptr;
    if (!beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    setMatrix(m_nMatWVP, viewProjectionOf(viewProjection, *Camera::getActiveCamera()));
    setSampler(m_nTexSampler, 0);
    uploadUniforms();
    bindFirstTexture(renderer, m_renderables.front()->texture);
    applyStates(renderer);
    for (const StandardRenderable* renderable : m_renderables)
        drawTexturedQuads(renderer, renderable->texture, renderable->vertexBuffer, StandardRenderable::VertexStride,
                          renderable->indexBuffer, renderable->quadCount, wireframe);
    unbindTextureUnits(renderer, 1);
}
}
