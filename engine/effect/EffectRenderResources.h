/*
 * Keeps the states, inputs, layouts and uniform locations of the effect draw, with static builders
 * for the descriptions behind them. EffectSystemManager owns one instance, fills it in
 * initRenderer and empties most of it in unInitRenderer. The sky sampler and the additive blend
 * start from the effect sampler and the alpha blend, so an edit to either base changes both.
 */
#pragma once

#include "engine/memory/Ref.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/RenderInput.h"
#include "engine/render/SamplerState.h"
#include "engine/rendercore/Material.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class RenderQueue;
class ShaderProgram;
class Texture;

// The GPU objects of the effect draw, made once when the renderer is set up.
struct EffectRenderResources
{
    // Locations of one program's uniforms; -1 where it has none.
    struct ProgramLocations
    {
        std::int32_t matWVP = -1;
        std::int32_t texSampler = -1;
        std::int32_t densityAndOffset = -1;
    };

    // Borrowed from the scene manager and not deleted here; null before set-up and after release.
    RenderQueue* effectQueue = nullptr;
    RenderQueue* specialQueue = nullptr;
    ProgramLocations effect;
    ProgramLocations effectLocalScale;
    ProgramLocations effectSky;
    ProgramLocations effectSkyLocalScale;
    RenderInput::VertexElements effectLayout;
    RenderInput::VertexElements localScaleLayout;
    std::unique_ptr<RenderInput> effectInput;
    std::unique_ptr<RenderInput> localScaleInput;
    std::shared_ptr<SamplerState> skySampler;
    std::shared_ptr<SamplerState> effectSampler;
    std::unique_ptr<BlendState> alphaBlend;
    std::unique_ptr<BlendState> uiAlphaBlend;
    std::unique_ptr<BlendState> additiveBlend;
    std::unique_ptr<BlendState> uiAdditiveBlend;
    std::unique_ptr<DepthStencilState> firstDepth;
    std::unique_ptr<DepthStencilState> secondDepth;
    std::unique_ptr<RasterizerState> rasterizer;
    Ref<Material> distortionMaterial;
    // A bare pointer from the texture manager that nothing here releases. While it is null, the
    // next full initRenderer asks for the texture again.
    Texture* noiseTexture = nullptr;

    // The program manager's program of that name, or null.
    static ShaderProgram* findProgram(const char* name);
    static SamplerState::SamplerDesc skySamplerDesc();
    static SamplerState::SamplerDesc effectSamplerDesc();
    static BlendState::BlendDesc alphaBlendDesc(bool ui);
    static BlendState::BlendDesc additiveBlendDesc(bool ui);
    static DepthStencilState::DepthStencilDesc depthDesc();
    static RasterizerState::RasterizerDesc rasterizerDesc();
};
}
