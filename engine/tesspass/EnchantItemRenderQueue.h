#pragma once

#include "engine/tesspass/EnchantedRenderQueue.h"
#include "engine/tesspass/ItemRenderQueue.h"

namespace ZEPH
{
class RenderInput;

// The item pass of enchanted items (kinds 3 and 4): the record's texture under the glint's two
// texture matrices, depth testing switched off for kind 4.
//
// Each mesh is bound by its own layout, told by its stride:
//   32 bytes  the declared render input: position, normal, texture coordinate (float x 3, 3, 2)
//   36 bytes  the item meshes' (pictures): position, normal, colour (ARGB in four bytes),
//             texture coordinate
// A mesh of any other stride is not drawn.
class EnchantItemRenderQueue : public EnchantedRenderQueue<EnchantItemRenderQueue, ItemRenderQueue, 4>
{
public:
    static constexpr std::uint32_t ColouredVertexStride = 36;

    EnchantItemRenderQueue() = default;
    ~EnchantItemRenderQueue() override;

    // Also makes the render input of the 36-byte item meshes for the program.
    void setShaderProgram(ShaderProgram* program) override;
    RenderInput* getColouredRenderInput() const { return m_pColouredInput; }

private:
    friend class EnchantedRenderQueue<EnchantItemRenderQueue, ItemRenderQueue, 4>;

    void beginEnchantedFrame(const Matrix4* viewProjection);
    void setEnchantedUniforms(const ItemRenderable& renderable) { setRenderableUniforms(renderable); }
    void drawEnchanted(Renderer& renderer, ItemRenderable* renderable, std::uint8_t wireframe);
    // Null for a stride of no known layout.
    RenderInput* renderInputFor(std::uint32_t stride) const;

    std::int32_t m_nTexSampler = -1;
    RenderInput* m_pColouredInput = nullptr;
    bool m_bUnknownStrideLogged = false;
};
}
