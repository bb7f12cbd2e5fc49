#include "engine/tesspass/EnchantItemRenderQueue.h"

#include "engine/render/Renderer.h"

namespace ZEPH
{
EnchantItemRenderQueue::~EnchantItemRenderQueue()
{
    delete m_pSecondDepthStencil;
}

void EnchantItemRenderQueue::setShaderProgram(ShaderProgram* program)
{
    ItemRenderQueue::setShaderProgram(program);
    m_nMatTexture1 = locate("matTexture1");
    m_nMatTexture2 = locate("matTexture2");
    m_nTexSampler = locate("texSampler");
}

void EnchantItemRenderQueue::initSecondDepthStencilState(const DepthStencilState::DepthStencilDesc& desc)
{
    makeDepthStencilState(m_pSecondDepthStencil, desc);
}

void EnchantItemRenderQueue::render(std::uint8_t wireframe, const Matrix4* viewProjection)
{
    if (m_renderables.empty())
        return;
    m_pLastTexture = nullptr;
    if (!beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    beginLitFrame(viewProjection);
    setEnchantMatrices(m_nMatTexture1, m_nMatTexture2);
    setSampler(m_nTexSampler, 0);
    uploadUniforms();
    applyStates(renderer);
    for (ItemRenderable* renderable : m_renderables)
    {
        renderer.setDepthStencilState(renderable->kind == SecondDepthKind ? m_pSecondDepthStencil
                                                                          : m_pDepthStencil);
        setRenderableUniforms(*renderable);
        uploadUniforms();
        const ItemRenderMesh* mesh = renderable->mesh;
        if (mesh == nullptr || mesh->quadCount == 0)
            continue;
        bindChangedTexture(renderer, 0, renderable->texture, m_pLastTexture);
        drawQuads(renderer, mesh->vertexBuffer, ItemRenderable::EnchantVertexStride, mesh->indexBuffer, 2,
                  mesh->quadCount, wireframe);
    }
    unbindTextureUnits(renderer, 2);
    m_pLastTexture = nullptr;
}
}
