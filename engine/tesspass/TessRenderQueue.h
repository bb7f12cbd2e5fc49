#pragma once

#include "engine/tesspass/TessQueuedRenderables.h"
#include "engine/tesspass/TessSectionQueue.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class TessRenderable;

// The block faces of one material kind and quality level (id level x 15 + kind). The values
// common to the queue are set once a draw, then each renderable's section origin and animation
// values, one upload and one draw. Level 0 has fog and texture only, level 1 adds the main
// light and the real-time shadow, level 2 the light colour, the eye and specular. In depth-map
// mode the queue draws the same geometry with the light's matrix.
class TessRenderQueue : public TessSectionQueue, public TessQueuedRenderables<TessRenderable>
{
public:
    static constexpr std::int32_t KindStride = 15;
    static constexpr std::uint32_t VertexStride = 32;

    // The tess defaults as texture sampler and primary (current) states.
    explicit TessRenderQueue(std::int32_t id);
    ~TessRenderQueue();

    // The program, the mode and the uniform locations the level, kind and mode use.
    void init(ShaderProgram* program, std::int32_t level, bool depthMapMode);
    // A render input from the elements and the program; after init.
    void setVertexDeclaration(const RenderInput::VertexElements& elements) { initRenderInput(elements); }
    // The primary states become current.
    void setBlendState(const BlendState::BlendDesc& desc);
    void setDepthStencilState(const DepthStencilState::DepthStencilDesc& desc);
    void setAlternativeBlendState(const BlendState::BlendDesc& desc);
    void setAlternativeDepthStencilState(const DepthStencilState::DepthStencilDesc& desc);
    void setRasterizerState(const RasterizerState::RasterizerDesc& desc) { initRasterizerState(desc); }
    // 0 the renderables' texture, 1 the second sampler, 2 the shadow texture's.
    void setSamplerState(std::int32_t index, const SamplerState::SamplerDesc& desc);
    // The alternative pair only when both alternatives exist; else the primaries.
    void selectStates(bool alternative);

    // Null takes the current camera's view-projection. Nothing while the list is empty.
    void renderQueue(const Matrix4* matrix);
    void _render(Renderer& renderer, TessRenderable& renderable);

    std::int32_t getLevel() const { return m_nId / KindStride; }
    std::int32_t getKind() const { return m_nId - KindStride * getLevel(); }
    bool isDepthMapMode() const { return m_bDepthMapMode; }
    BlendState* getCurrentBlendState() const { return m_pCurrentBlend; }
    DepthStencilState* getCurrentDepthStencilState() const { return m_pCurrentDepthStencil; }
    BlendState* getAlternativeBlendState() const { return m_pAlternativeBlend; }
    DepthStencilState* getAlternativeDepthStencilState() const { return m_pAlternativeDepthStencil; }
    const std::shared_ptr<SamplerState>& getSampler(std::int32_t index) const;

private:
    enum Uniform
    {
        MatWVP,
        SectionPos,
        ViewPos,
        FogParam,
        TexSamplerTexture,
        UVTime,
        FrameColor,
        LightSpaceMatrix,
        LightDir,
        LightColor,
        TexSamplerDepthmap,
        UseSpecularAndIntensity,
        UseShadow,
        BrightnessColor,
        UniformCount
    };

    bool hasUVAnimation() const;
    void lookUp(Uniform uniform, const char* name) { m_locations[uniform] = locate(name); }
    void applyCurrentStates(Renderer& renderer);
    void renderDepthMap(Renderer& renderer);
    void setOnceValues(const Matrix4* matrix, std::int32_t level);

    std::shared_ptr<SamplerState> m_pSecondSampler;
    std::shared_ptr<SamplerState> m_pShadowSampler;
    BlendState* m_pCurrentBlend = nullptr;
    BlendState* m_pAlternativeBlend = nullptr;
    DepthStencilState* m_pCurrentDepthStencil = nullptr;
    DepthStencilState* m_pAlternativeDepthStencil = nullptr;
    std::int32_t m_locations[UniformCount];
    bool m_bDepthMapMode = false;
};
}
