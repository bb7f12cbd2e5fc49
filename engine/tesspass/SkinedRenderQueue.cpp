/*
 * Draws skinned models through the lit pass, adding bone rows and a texture to the shared
 * uniforms. render sets frame values first, then for each record its placement, bones and
 * brightness, uploads them and calls the virtual renderRenderable. That method binds a texture
 * only when it differs from m_pLastTexture.
 */
#include "engine/tesspass/SkinedRenderQueue.h"

#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

namespace ZEPH
{
void SkinedRenderQueue::setShaderProgram(ShaderProgram* program)
{
    m_pProgram = program;
    lookUpLitLocations();
    m_nBoneMatRows = locate("boneMatRows");
    m_nTexSampler = locate("texSampler");
}

void SkinedRenderQueue::beginSkinnedFrame(const Matrix4* viewProjection)
{
    beginLitFrame(viewProjection);
    setSampler(m_nTexSampler, 0);
    // Reads the front record, so the queue must not be empty; render has checked that. The first
    // upload thus already carries bone rows when that record has them.
    setBoneRows(*m_renderables.front());
}

void SkinedRenderQueue::setRenderableUniforms(const SkinedRenderable& renderable)
{
    // The record holds its world matrix by pointer, which must not be null here.
    placeRenderable(*renderable.worldMatrix, renderable.firstPerson != 0);
    setBoneRows(renderable);
    setBrightness(renderable.color);
}

void SkinedRenderQueue::setBoneRows(const SkinedRenderable& renderable) const
{
    // Three vectors per bone, so 20 bones send 60. A record without bones sets nothing.
    if (renderable.boneRows != nullptr && renderable.boneCount > 0)
        setVector4s(m_nBoneMatRows, renderable.boneRows, 3 * renderable.boneCount);
}

void SkinedRenderQueue::render(std::uint8_t wireframe, const Matrix4* viewProjection)
{
    if (m_renderables.empty())
        return;
    // Forgets the last frame's texture, so the first record with one counts as changed and binds
    // it.
    m_pLastTexture = nullptr;
    if (!beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    beginSkinnedFrame(viewProjection);
    uploadUniforms();
    applyStates(renderer);
    for (SkinedRenderable* renderable : m_renderables)
    {
        setRenderableUniforms(*renderable);
        uploadUniforms();
        renderRenderable(renderer, renderable, wireframe);
    }
    unbindTextureUnits(renderer, 2);
}

void SkinedRenderQueue::renderRenderable(Renderer& renderer, SkinedRenderable* renderable, std::uint8_t wireframe)
{
    // Checked after the uniforms are uploaded, so an empty record costs an upload but neither a
    // bind nor a draw.
    if (renderable->quadCount == 0)
        return;
    bindChangedTexture(renderer, 0, renderable->texture, m_pLastTexture);
    drawQuads(renderer, renderable->vertexBuffer, SkinedRenderable::VertexStride, renderable->indexBuffer, 2,
              renderable->quadCount, wireframe);
}
}
