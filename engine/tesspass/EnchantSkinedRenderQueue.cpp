#include "engine/tesspass/EnchantSkinedRenderQueue.h"

#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

namespace ZEPH
{
namespace
{
constexpr Vector4 kWholeAtlas{1.0f, 1.0f, 1.0f, 1.0f};
}

EnchantSkinedRenderQueue::~EnchantSkinedRenderQueue()
{
    delete m_pSecondDepthStencil;
}

void EnchantSkinedRenderQueue::setShaderProgram(ShaderProgram* program)
{
    SkinedRenderQueue::setShaderProgram(program);
    m_nMatTexture1 = locate("matTexture1");
    m_nMatTexture2 = locate("matTexture2");
    m_nTexAtlas = locate("texAtlas");
}

void EnchantSkinedRenderQueue::initSecondDepthStencilState(const DepthStencilState::DepthStencilDesc& desc)
{
    makeDepthStencilState(m_pSecondDepthStencil, desc);
}

void EnchantSkinedRenderQueue::render(std::uint8_t wireframe, const Matrix4* viewProjection)
{
    if (m_renderables.empty())
        return;
    m_pLastTexture = nullptr;
    if (!beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    beginSkinnedFrame(viewProjection);
    setEnchantMatrices(m_nMatTexture1, m_nMatTexture2);
    setVector4s(m_nTexAtlas, &kWholeAtlas, 1);
    uploadUniforms();
    applyStates(renderer);
    for (SkinedRenderable* renderable : m_renderables)
    {
        renderer.setDepthStencilState(renderable->kind == SecondDepthKind ? m_pSecondDepthStencil
                                                                          : m_pDepthStencil);
        setRenderableUniforms(*renderable);
        setVector4s(m_nTexAtlas, &renderable->atlasRect, 1);
        uploadUniforms();
        renderRenderable(renderer, renderable, wireframe);
    }
    unbindTextureUnits(renderer, 2);
}
}
