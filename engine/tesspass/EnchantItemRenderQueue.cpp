#include "engine/tesspass/EnchantItemRenderQueue.h"

#include "engine/render/Renderer.h"

namespace ZEPH
{
void EnchantItemRenderQueue::setShaderProgram(ShaderProgram* program)
{
    EnchantedRenderQueue::setShaderProgram(program);
    m_nTexSampler = locate("texSampler");
}

void EnchantItemRenderQueue::beginEnchantedFrame(const Matrix4* viewProjection)
{
    beginLitFrame(viewProjection);
    setSampler(m_nTexSampler, 0);
}

void EnchantItemRenderQueue::drawEnchanted(Renderer& renderer, ItemRenderable* renderable, std::uint8_t wireframe)
{
    const ItemRenderMesh* mesh = renderable->mesh;
    if (mesh == nullptr || mesh->quadCount == 0)
        return;
    bindChangedTexture(renderer, 0, renderable->texture, m_pLastTexture);
    drawQuads(renderer, mesh->vertexBuffer, ItemRenderable::EnchantVertexStride, mesh->indexBuffer, 2, mesh->quadCount,
              wireframe);
}
}
