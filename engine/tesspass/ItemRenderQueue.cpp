/*
 * Draws item meshes through the lit pass: beginLitFrame sets the values shared by the frame, then
 * each record gets its own placement and brightness, an upload and a draw. The draw goes through
 * the virtual renderRenderable, which relies on render having uploaded the record's uniforms
 * first.
 */
#include "engine/tesspass/ItemRenderQueue.h"

#include "engine/render/Renderer.h"

namespace ZEPH
{
void ItemRenderQueue::setShaderProgram(ShaderProgram* program)
{
    m_pProgram = program;
    lookUpLitLocations();
}

void ItemRenderQueue::setRenderableUniforms(const ItemRenderable& renderable)
{
    placeRenderable(renderable.worldMatrix, renderable.firstPerson != 0);
    setBrightness(renderable.color);
}

void ItemRenderQueue::render(std::uint8_t wireframe, const Matrix4* viewProjection)
{
    if (m_renderables.empty() || !beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    beginLitFrame(viewProjection);
    uploadUniforms();
    applyStates(renderer);
    for (ItemRenderable* renderable : m_renderables)
    {
        // Skips the uniform work as well as the draw for a record without a mesh.
        if (renderable->mesh == nullptr)
            continue;
        setRenderableUniforms(*renderable);
        uploadUniforms();
        renderRenderable(renderer, renderable, wireframe);
    }
    unbindTextureUnits(renderer, 2);
}

void ItemRenderQueue::renderRenderable(Renderer& renderer, ItemRenderable* renderable, std::uint8_t wireframe)
{
    const ItemRenderMesh* mesh = renderable->mesh;
    // Repeats the null test for calls that do not come through render, and also drops empty
    // meshes.
    if (mesh == nullptr || mesh->quadCount == 0)
        return;
    // Stride and index size come from the mesh, so meshes of different vertex layouts can share
    // one queue.
    drawQuads(renderer, mesh->vertexBuffer, mesh->vertexStride, mesh->indexBuffer, mesh->indexSize, mesh->quadCount,
              wireframe);
}
}
