#pragma once

#include "engine/tesspass/TessQueuedRenderables.h"
#include "engine/tesspass/TessSectionQueue.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class WaterRenderable;

// The water of one kind and quality level (id level x 3 + kind): kind 0 the plain water, kind 1
// in surface mode the waves over the water normal texture with the sky's reflection. The three
// levels draw alike.
class WaterRenderQueue : public TessSectionQueue, public TessQueuedRenderables<WaterRenderable>
{
public:
    static constexpr std::int32_t KindStride = 3;
    static constexpr std::uint32_t SamplerCount = 4;
    static constexpr std::uint32_t VertexStride = 6;

    // Makes no state: the set-up gives them.
    explicit WaterRenderQueue(std::int32_t id);

    void init(ShaderProgram* program, std::int32_t level, bool surfaceMode);
    void setVertexDeclaration(const RenderInput::VertexElements& elements) { initRenderInput(elements); }
    void setBlendState(const BlendState::BlendDesc& desc) { initBlendState(desc); }
    void setDepthStencilState(const DepthStencilState::DepthStencilDesc& desc) { initDepthStencilState(desc); }
    void setRasterizerState(const RasterizerState::RasterizerDesc& desc) { initRasterizerState(desc); }
    // 0 the water normal texture's, 1 the sky texture's; 2 and 3 are kept unused.
    void setSamplerState(std::int32_t index, const SamplerState::SamplerDesc& desc);

    // Null takes the current camera's view-projection. Nothing while the list is empty or either
    // texture is missing.
    void renderQueue(const Matrix4* matrix);
    void _render(Renderer& renderer, WaterRenderable& renderable);

    std::int32_t getLevel() const { return m_nId / KindStride; }
    bool isSurfaceMode() const { return m_bSurfaceMode; }
    const std::shared_ptr<SamplerState>& getSampler(std::int32_t index) const;

private:
    enum Uniform
    {
        MatWVP,
        SectionPos,
        FogParam,
        WaterNormalTex,
        CubeMap,
        WaveScale,
        WaterColor,
        WaveMovement,
        CamPos,
        UniformCount
    };

    void lookUp(Uniform uniform, const char* name) { m_locations[uniform] = locate(name); }

    std::shared_ptr<SamplerState> m_samplers[SamplerCount];
    std::int32_t m_locations[UniformCount];
    bool m_bSurfaceMode = false;
};
}
