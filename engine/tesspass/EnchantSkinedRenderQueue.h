#pragma once

#include "engine/tesspass/SkinedRenderQueue.h"

namespace ZEPH
{
// The skinned pass of enchanted models (kinds 5 and 6): the glint's two texture matrices, an
// atlas rectangle a renderable, and depth testing switched off for kind 6.
class EnchantSkinedRenderQueue : public SkinedRenderQueue
{
public:
    static constexpr std::int32_t SecondDepthKind = 6;

    EnchantSkinedRenderQueue() : SkinedRenderQueue(0) {}
    ~EnchantSkinedRenderQueue() override;

    void setShaderProgram(ShaderProgram* program) override;
    void render(std::uint8_t wireframe, const Matrix4* viewProjection) override;

    void initSecondDepthStencilState(const DepthStencilState::DepthStencilDesc& desc);
    DepthStencilState* getSecondDepthStencilState() const { return m_pSecondDepthStencil; }

private:
    std::int32_t m_nMatTexture1 = -1;
    std::int32_t m_nMatTexture2 = -1;
    std::int32_t m_nTexAtlas = -1;
    DepthStencilState* m_pSecondDepthStencil = nullptr;
};
}
