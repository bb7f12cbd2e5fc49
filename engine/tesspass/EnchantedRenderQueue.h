#pragma once

#include "engine/render/DepthStencilState.h"
#include "engine/render/Renderer.h"

#include <cstdint>

namespace ZEPH
{
class ShaderProgram;
struct Matrix4;

// What the enchanted passes add to their plain pass Queue: the glint's two texture matrices, a
// second depth-stencil state for the kind SecondKind (drawn without depth testing), and the
// render of the list. Pass, the enchanted class itself, gives what differs by its records:
// beginEnchantedFrame (the frame uniforms besides the glint's), setEnchantedUniforms (those of
// one record) and drawEnchanted (one record's draw, its uniforms uploaded).
template <typename Pass, typename Queue, std::int32_t SecondKind>
class EnchantedRenderQueue : public Queue
{
public:
    static constexpr std::int32_t SecondDepthKind = SecondKind;

    // Looks the glint's matrices up after the plain pass's names; Pass adds its own after these.
    void setShaderProgram(ShaderProgram* program) override
    {
        Queue::setShaderProgram(program);
        m_nMatTexture1 = this->locate("matTexture1");
        m_nMatTexture2 = this->locate("matTexture2");
    }

    void render(std::uint8_t wireframe, const Matrix4* viewProjection) override
    {
        if (this->m_renderables.empty())
            return;
        this->m_pLastTexture = nullptr;
        if (!this->beginPass())
            return;
        Renderer& renderer = *Renderer::current();
        Pass& pass = static_cast<Pass&>(*this);
        pass.beginEnchantedFrame(viewProjection);
        this->setEnchantMatrices(m_nMatTexture1, m_nMatTexture2);
        this->uploadUniforms();
        this->applyStates(renderer);
        for (auto* renderable : this->m_renderables)
        {
            renderer.setDepthStencilState(renderable->kind == SecondKind ? m_pSecondDepthStencil
                                                                         : this->m_pDepthStencil);
            pass.setEnchantedUniforms(*renderable);
            this->uploadUniforms();
            pass.drawEnchanted(renderer, renderable, wireframe);
        }
        this->unbindTextureUnits(renderer, 2);
        // The textures are the records' and may go before the next frame.
        this->m_pLastTexture = nullptr;
    }

    void initSecondDepthStencilState(const DepthStencilState::DepthStencilDesc& desc)
    {
        Queue::makeDepthStencilState(m_pSecondDepthStencil, desc);
    }
    DepthStencilState* getSecondDepthStencilState() const { return m_pSecondDepthStencil; }

protected:
    EnchantedRenderQueue() : Queue(0) {}
    ~EnchantedRenderQueue() override { delete m_pSecondDepthStencil; }

private:
    std::int32_t m_nMatTexture1 = -1;
    std::int32_t m_nMatTexture2 = -1;
    DepthStencilState* m_pSecondDepthStencil = nullptr;
};
}
