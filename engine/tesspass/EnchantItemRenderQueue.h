#pragma once

#include "engine/tesspass/ItemRenderQueue.h"

namespace ZEPH
{
// The item pass of enchanted items (kinds 3 and 4): the record's texture under the glint's two
// texture matrices, depth testing switched off for kind 4.
class EnchantItemRenderQueue : public ItemRenderQueue
{
public:
    static constexpr std::int32_t SecondDepthKind = 4;

    EnchantItemRenderQueue() : ItemRenderQueue(0) {}
    ~EnchantItemRenderQueue() override;

    void setShaderProgram(ShaderProgram* program) override;
    void render(std::uint8_t wireframe, const Matrix4* viewProjection) override;

    void initSecondDepthStencilState(const DepthStencilState::DepthStencilDesc& desc);
    DepthStencilState* getSecondDepthStencilState() const { return m_pSecondDepthStencil; }

private:
    std::int32_t m_nMatTexture1 = -1;
    std::int32_t m_nMatTexture2 = -1;
    std::int32_t m_nTexSampler = -1;
    DepthStencilState* m_pSecondDepthStencil = nullptr;
};
}
