/*
 * Sends each queued glyph renderable to the GPU in queue order, with one matrix and one set of
 * samplers for the whole pass. setShaderProgram finds the uniform locations that render later
 * fills. render then works in two stages: it sets up the pass from the front entry, then loops
 * over the queue, where bindTextures skips rebinding whatever the cached pointers show is already
 * bound.
 */
#include "engine/tesspass/FontRenderQueue.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"

namespace ZEPH
{
void FontRenderQueue::setShaderProgram(ShaderProgram* program)
{
    m_pProgram = program;
    m_nMatWVP = locate("matWVP");
    m_nTexSampler = locate("texSampler_texture");
    // Kinds without a background keep -1 here; render tests hasBackground() too before it touches
    // this sampler or unit 1.
    m_nBackgroundSampler = hasBackground() ? locate("texSampler_texture_background") : -1;
}

void FontRenderQueue::render(std::uint8_t wireframe, const Matrix4*)
{
    if (m_renderables.empty())
        return;
    // Both cached pointers start from null each frame, so bindings remembered from the last frame
    // cannot suppress a bind in this one.
    m_pLastTexture = nullptr;
    m_pLastBackground = nullptr;
    if (!beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    setMatrix(m_nMatWVP, Camera::getActiveCamera()->getViewProjectionMatrix());
    setSampler(m_nTexSampler, 0);
    if (hasBackground())
        setSampler(m_nBackgroundSampler, 1);
    uploadUniforms();

    // The first renderable decides whether the pass draws at all this frame.
    const FontRenderable& first = *m_renderables.front();
    if (first.texture == nullptr || (hasBackground() && first.backgroundTexture == nullptr))
        return;
    bindTexture(renderer, 0, first.texture);
    if (hasBackground())
        bindTexture(renderer, 1, first.backgroundTexture);

    renderer.setRasterizerState(m_pRasterizer);
    renderer.setBlendState(m_pBlend);
    for (const FontRenderable* renderable : m_renderables)
    {
        if (renderable->quadCount == 0)
            continue;
        bindTextures(renderer, *renderable);
        // Depth testing varies by renderable, so this state is set inside the loop, while
        // rasterizer and blend are set once before it.
        renderer.setDepthStencilState(m_depthStates.select(renderable->depthTest != 0));
        drawQuads(renderer, renderable->vertexBuffer, FontRenderable::VertexStride, renderable->indexBuffer, 2,
                  renderable->quadCount, wireframe);
    }
    unbindTextureUnits(renderer, hasBackground() ? 2 : 1);
}

void FontRenderQueue::bindTextures(Renderer& renderer, const FontRenderable& renderable)
{
    if (!hasBackground())
    {
        bindChangedTexture(renderer, 0, renderable.texture, m_pLastTexture);
        return;
    }
    // One changed texture rebinds both. If either is null, nothing is bound and the cache stays as
    // it was, so the draw that follows uses the pair bound before.
    const bool changed = renderable.texture != m_pLastTexture || renderable.backgroundTexture != m_pLastBackground;
    if (!changed || renderable.texture == nullptr || renderable.backgroundTexture == nullptr)
        return;
    bindTexture(renderer, 0, renderable.texture);
    bindTexture(renderer, 1, renderable.backgroundTexture);
    m_pLastTexture = renderable.texture;
    m_pLastBackground = renderable.backgroundTexture;
}
}
