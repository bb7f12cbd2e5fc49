#pragma once

#include "engine/tesspass/TessPassBase.h"
#include "engine/tesspass/TessQueuedRenderables.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstdint>

namespace ZEPH
{
// Draws glyph quads of one kind; kinds 1 and 2 also sample a background texture on unit 1.
// Each renderable chooses depth testing.
class FontRenderQueue : public TessPassBase, public TessQueuedRenderables<FontRenderable>
{
public:
    explicit FontRenderQueue(std::int32_t kind) : m_nKind(kind) {}

    void setShaderProgram(ShaderProgram* program);
    void initDepthStencilStatePair(const DepthStencilState::DepthStencilDesc& desc) { m_depthStates.init(desc); }
    // The current camera's view-projection; the argument is not used.
    void render(std::uint8_t wireframe, const Matrix4* viewProjection);

    std::int32_t getKind() const { return m_nKind; }
    const DepthStencilStatePair& getDepthStencilStates() const { return m_depthStates; }

private:
    bool hasBackground() const { return m_nKind == 1 || m_nKind == 2; }
    // Binds what changed, both textures together in the kinds with a background.
    void bindTextures(Renderer& renderer, const FontRenderable& renderable);

    DepthStencilStatePair m_depthStates;
    Texture* m_pLastBackground = nullptr;
    std::int32_t m_nMatWVP = 0;
    std::int32_t m_nTexSampler = 0;
    std::int32_t m_nBackgroundSampler = -1;
    std::int32_t m_nKind;
};
}
