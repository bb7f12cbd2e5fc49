#pragma once

#include "engine/tesspass/EnchantedRenderQueue.h"
#include "engine/tesspass/ItemRenderQueue.h"

namespace ZEPH
{
// The item pass of enchanted items (kinds 3 and 4): the record's texture under the glint's two
// texture matrices, depth testing switched off for kind 4.
class EnchantItemRenderQueue : public EnchantedRenderQueue<EnchantItemRenderQueue, ItemRenderQueue, 4>
{
public:
    void setShaderProgram(ShaderProgram* program) override;

private:
    friend class EnchantedRenderQueue<EnchantItemRenderQueue, ItemRenderQueue, 4>;

    void beginEnchantedFrame(const Matrix4* viewProjection);
    void setEnchantedUniforms(const ItemRenderable& renderable) { setRenderableUniforms(renderable); }
    // The record's texture and its mesh under the enchanted stride, whatever the mesh says.
    void drawEnchanted(Renderer& renderer, ItemRenderable* renderable, std::uint8_t wireframe);

    std::int32_t m_nTexSampler = -1;
};
}
