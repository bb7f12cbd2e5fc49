/*
 * Draws queued section renderables with a program whose uniforms depend on a level; above 2
 * nothing is drawn. init looks the uniforms up, then renderQueue sets the values shared by the
 * whole list once and, for each renderable, its section position and any animation value before
 * _render draws it. In depth-map mode from level 1 the light's matrix takes the place of the
 * camera's, and fog and lighting are left out. The current blend and depth-stencil pointers refer
 * to either the main or the alternative states and own nothing.
 */
#include "engine/tesspass/TessRenderQueue.h"

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessStateDescs.h"
#include "engine/texture/Texture.h"
#include "platform/log/AsyncLogger.h"
#include "platform/log/LogLevelTable.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// Unit 0 holds the renderable's own texture, so the shadow depth map takes the next one. The level
// + 1 units cleared at the end of renderQueue rely on this order.
constexpr std::int32_t kDepthMapUnit = 1;

// Logged under the queue's full name, which the engine's log readers match.
void logMissingTexture()
{
    if (Platform::LogLevelTable::isEnabled(LogLevels::Error))
        Platform::AsyncLogger::capture(__FILE__, __LINE__, "ZEPH::TessRenderQueue::_render", LogLevels::Error,
                                       "TessRenderQueue::_render texture is null");
}
}

TessRenderQueue::TessRenderQueue(std::int32_t id) : TessSectionQueue(id)
{
    // No program is known yet, so the locations start at -1, the value locate() also gives without
    // a program.
    std::fill(std::begin(m_locations), std::end(m_locations), -1);
    // These calls need a current renderer: without one the sampler, blend and depth-stencil states
    // stay null until they are set again.
    initSamplerState(TessStateDescs::sampler());
    setBlendState(TessStateDescs::blend());
    setDepthStencilState(TessStateDescs::depthStencil());
    setRasterizerState(TessStateDescs::rasterizer());
}

TessRenderQueue::~TessRenderQueue()
{
    delete m_pAlternativeBlend;
    delete m_pAlternativeDepthStencil;
}

void TessRenderQueue::init(ShaderProgram* program, std::int32_t level, bool depthMapMode)
{
    m_pProgram = program;
    m_bDepthMapMode = depthMapMode;
    // Clears what an earlier program left, as a level looks up only part of the set. After a
    // change from level 2 to level 0, for example, ViewPos is -1 again.
    std::fill(std::begin(m_locations), std::end(m_locations), -1);
    lookUp(SectionPos, "sectionPos");
    // These three uniforms are all that renderDepthMap writes.
    if (depthMapMode)
    {
        lookUp(TexSamplerTexture, "texSampler_texture");
        lookUp(MatWVP, "matWVP");
        return;
    }
    lookUp(MatWVP, "matWVP");
    lookUp(FogParam, "fogParam");
    lookUp(TexSamplerTexture, "texSampler_texture");
    if (hasUVAnimation())
        lookUp(UVTime, "uvTime");
    if (getKind() == 13)
        lookUp(FrameColor, "frameColor");
    // Level 1 adds the light direction and shadow values to the brightness, and level 2 adds the
    // view position, light colour and specular switch. setOnceValues writes by the same steps, so
    // a uniform added here needs its value set there.
    if (level == 0)
    {
        lookUp(BrightnessColor, "brightnessColor");
    }
    else if (level == 1)
    {
        lookUp(LightDir, "lightDir");
        lookUp(BrightnessColor, "brightnessColor");
        lookUp(LightSpaceMatrix, "lightSpaceMatrix");
        lookUp(TexSamplerDepthmap, "texSampler_depthmap");
        lookUp(UseShadow, "useShadow");
    }
    else if (level == 2)
    {
        lookUp(ViewPos, "viewPos");
        lookUp(LightDir, "lightDir");
        lookUp(LightColor, "lightColor");
        lookUp(BrightnessColor, "brightnessColor");
        lookUp(LightSpaceMatrix, "lightSpaceMatrix");
        lookUp(TexSamplerDepthmap, "texSampler_depthmap");
        lookUp(UseSpecularAndIntensity, "useSpecularAndIntensity");
        lookUp(UseShadow, "useShadow");
    }
}

bool TessRenderQueue::hasUVAnimation() const
{
    const std::int32_t kind = getKind();
    return kind == 2 || kind == 7 || kind == 9;
}

void TessRenderQueue::setBlendState(const BlendState::BlendDesc& desc)
{
    // This deletes the old blend state, which the current pointer may refer to, so the pointer is
    // set anew. It also takes the queue off the alternative blend until selectStates() runs.
    initBlendState(desc);
    m_pCurrentBlend = m_pBlend;
}

void TessRenderQueue::setDepthStencilState(const DepthStencilState::DepthStencilDesc& desc)
{
    initDepthStencilState(desc);
    m_pCurrentDepthStencil = m_pDepthStencil;
}

void TessRenderQueue::setAlternativeBlendState(const BlendState::BlendDesc& desc)
{
    // Compared before the replacement, which deletes the old alternative. The null test keeps a
    // current pointer that is itself null from counting as the alternative.
    const bool wasCurrent = m_pAlternativeBlend != nullptr && m_pCurrentBlend == m_pAlternativeBlend;
    makeBlendState(m_pAlternativeBlend, desc);
    if (wasCurrent)
        m_pCurrentBlend = m_pAlternativeBlend;
}

void TessRenderQueue::setAlternativeDepthStencilState(const DepthStencilState::DepthStencilDesc& desc)
{
    // As with the blend, the order is compare, replace, repoint, so a queue using the old
    // alternative moves on to the new one.
    const bool wasCurrent =
        m_pAlternativeDepthStencil != nullptr && m_pCurrentDepthStencil == m_pAlternativeDepthStencil;
    makeDepthStencilState(m_pAlternativeDepthStencil, desc);
    if (wasCurrent)
        m_pCurrentDepthStencil = m_pAlternativeDepthStencil;
}

void TessRenderQueue::setSamplerState(std::int32_t index, const SamplerState::SamplerDesc& desc)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    if (index == 0)
        m_pSampler = renderer->createSamplerState(desc);
    else if (index == 1)
        m_pSecondSampler = renderer->createSamplerState(desc);
    else if (index == 2)
        m_pShadowSampler = renderer->createSamplerState(desc);
}

const std::shared_ptr<SamplerState>& TessRenderQueue::getSampler(std::int32_t index) const
{
    // Static, so the reference returned for an unknown index stays valid after the call.
    static const std::shared_ptr<SamplerState> none;
    switch (index)
    {
    case 0:
        return m_pSampler;
    case 1:
        return m_pSecondSampler;
    case 2:
        return m_pShadowSampler;
    default:
        return none;
    }
}

void TessRenderQueue::selectStates(bool alternative)
{
    // The alternatives apply only as a pair: with just one of them made, both main states are
    // used.
    const bool useAlternatives =
        alternative && m_pAlternativeBlend != nullptr && m_pAlternativeDepthStencil != nullptr;
    m_pCurrentBlend = useAlternatives ? m_pAlternativeBlend : m_pBlend;
    m_pCurrentDepthStencil = useAlternatives ? m_pAlternativeDepthStencil : m_pDepthStencil;
}

void TessRenderQueue::applyCurrentStates(Renderer& renderer)
{
    renderer.setDepthStencilState(m_pCurrentDepthStencil);
    renderer.setRasterizerState(m_pRasterizer);
    renderer.setBlendState(m_pCurrentBlend);
}

void TessRenderQueue::renderQueue(const Matrix4* matrix)
{
    if (m_renderables.empty())
        return;
    // The last run unbound its textures, so the first section drawn has to bind its own again.
    m_pLastTexture = nullptr;
    if (!beginPass())
        return;
    const std::int32_t level = getLevel();
    if (level > 2)
        return;
    Renderer& renderer = *Renderer::current();
    if (m_bDepthMapMode && level >= 1)
    {
        renderDepthMap(renderer);
        return;
    }
    const TessSectionFrame& frame = sectionFrame();
    const std::int32_t tick = frame.tickCounter;
    // Uploaded with each renderable's own values: before them "sectionPos" is still unset.
    setOnceValues(matrix, level);
    bindFirstTexture(renderer, m_renderables.front()->getTexture());
    applyCurrentStates(renderer);
    // Bound once, outside the loop, because _render changes textures on unit 0.
    if (level >= 1 && frame.useShadow > 0.0f && frame.shadowDepthTexture != nullptr)
        bindTexture(renderer, kDepthMapUnit, frame.shadowDepthTexture, m_pShadowSampler);

    const std::int32_t kind = getKind();
    const bool animated = hasUVAnimation();
    // Depends only on the kind and the frame, so it holds for the whole list: without blockUVs,
    // kinds 2, 7, 9 and 13 draw nothing here, while other kinds need no per-tick value.
    const bool skipped = !frame.blockUVs && (animated || kind == 13);
    for (TessRenderable* renderable : m_renderables)
    {
        if (skipped)
            continue;
        setSectionPos(m_locations[SectionPos], *renderable);
        if (animated)
        {
            const Vector4 uvTime = renderable->getUVAnimParams(tick);
            setVector4(m_locations[UVTime], &uvTime);
        }
        else if (kind == 13)
        {
            const Color frameColor = renderable->getFrameColor(tick);
            setVector4(m_locations[FrameColor], &frameColor);
        }
        // Has to come after this renderable's values are set and before its draw, which would
        // otherwise use those of the renderable before it.
        uploadUniforms();
        _render(renderer, *renderable);
    }
    // One unit at level 0, two at level 1 (texture and depth map), three at level 2.
    unbindTextureUnits(renderer, level + 1);
}

void TessRenderQueue::renderDepthMap(Renderer& renderer)
{
    // renderQueue has already bound the program and made sure the list is not empty, which front()
    // needs. The blockUVs test does not apply here, so animated kinds still go into the depth map.
    setMatrix(m_locations[MatWVP], sectionFrame().lightSpaceMatrix);
    setSampler(m_locations[TexSamplerTexture], 0);
    bindFirstTexture(renderer, m_renderables.front()->getTexture());
    applyCurrentStates(renderer);
    for (TessRenderable* renderable : m_renderables)
    {
        setSectionPos(m_locations[SectionPos], *renderable);
        uploadUniforms();
        _render(renderer, *renderable);
    }
    unbindTextureUnits(renderer, 1);
}

void TessRenderQueue::setOnceValues(const Matrix4* matrix, std::int32_t level)
{
    const TessSectionFrame& frame = sectionFrame();
    const Camera* camera = Camera::getActiveCamera();
    setViewProjection(m_locations[MatWVP], matrix);
    setSampler(m_locations[TexSamplerTexture], 0);
    // renderQueue gets here in depth-map mode only below level 1, since it hands higher levels to
    // renderDepthMap. init looked up none of the uniforms that follow.
    if (m_bDepthMapMode)
        return;
    setVector4s(m_locations[FogParam], frame.fog, 3);
    setVector4(m_locations[BrightnessColor], &frame.brightness);
    if (level < 1)
        return;
    setVector3(m_locations[LightDir], &frame.lightDir);
    setMatrix(m_locations[LightSpaceMatrix], frame.lightSpaceMatrix);
    setSampler(m_locations[TexSamplerDepthmap], kDepthMapUnit);
    setFloats(m_locations[UseShadow], &frame.useShadow, SPT_FLOAT);
    if (level < 2)
        return;
    setVector4(m_locations[LightColor], &frame.lightColor);
    // Without an active camera viewPos is not written, and the other values still are.
    if (camera != nullptr)
        setVector3(m_locations[ViewPos], &camera->getPosition());
    setFloats(m_locations[UseSpecularAndIntensity], &frame.specular, SPT_FLOAT);
}

void TessRenderQueue::_render(Renderer& renderer, TessRenderable& renderable)
{
    GPUBuffer* buffer = nullptr;
    std::uint32_t quads = 0;
    // A renderable with nothing to draw leaves the remembered texture as it is.
    if (!drawnBuffer(renderable, buffer, quads))
        return;
    Texture* texture = renderable.getTexture();
    // Tested here because bindChangedTexture ignores null, which would draw the section with the
    // texture of the one before it.
    if (texture == nullptr)
    {
        logMissingTexture();
        return;
    }
    bindChangedTexture(renderer, 0, texture, m_pLastTexture);
    drawSection(renderer, renderable, buffer, quads, VertexStride, renderable.getKind());
}
}
