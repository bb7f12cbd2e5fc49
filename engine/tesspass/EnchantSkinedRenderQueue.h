#pragma once

#include "engine/tesspass/EnchantedRenderQueue.h"
#include "engine/tesspass/SkinedRenderQueue.h"

namespace ZEPH
{
// The skinned pass of enchanted models (kinds 5 and 6): the glint's two texture matrices, an
// atlas rectangle a renderable, and depth testing switched off for kind 6.
class EnchantSkinedRenderQueue : public EnchantedRenderQueue<EnchantSkinedRenderQueue, SkinedRenderQueue, 6>
{
public:
    void setShaderProgram(ShaderProgram* program) override;

private:
    friend class EnchantedRenderQueue<EnchantSkinedRenderQueue, SkinedRenderQueue, 6>;

    // The whole atlas until the first renderable sets its rectangle.
    void beginEnchantedFrame(const Matrix4* viewProjection);
    void setEnchantedUniforms(const SkinedRenderable& renderable);
    void drawEnchanted(Renderer& renderer, SkinedRenderable* renderable, std::uint8_t wireframe)
    {
        renderRenderable(renderer, renderable, wireframe);
    }

    std::int32_t m_nTexAtlas = -1;
};
}
