/*
 * Paints five face layers into a target texture with one quad. The constructor sets up the
 * material first, because the quad is built over it, and then takes a frame buffer from the
 * renderer. draw assigns the layers to fixed texture units, renders into its own frame buffer and
 * hands the frame back to the current render target.
 */
#include "engine/rendercore/ActorFaceRender.h"

#include "engine/render/FrameBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"

namespace ZEPH
{
namespace
{
// Units 0 to 4: eye, mouth, cosmetics, tattoo, model.
constexpr std::int32_t kFaceLayerUnits[5] = {0, 1, 2, 3, 4};
// Indexed by unit, so the order has to match kFaceLayerUnits and the layers array in draw.
constexpr const char* kFaceLayerSamplers[5] = {"texSamplerEye", "texSamplerMouse", "texSamplerCosmetics",
                                               "texSamplerTattoo", "texSamplerModel"};
}

ActorFaceRender::ActorFaceRender()
{
    setUpMaterial();
    m_quad.build(ScreenQuad::vertexElements(), m_pMaterial);
    if (Renderer* renderer = Renderer::current())
        m_pFrameBuffer.reset(renderer->createFrameBuffer());
}

ActorFaceRender::~ActorFaceRender()
{
    // The quad was built with the material, so it goes before the reference taken in setUpMaterial
    // is released.
    m_quad = ScreenQuad();
    m_pFrameBuffer.reset();
    if (m_pMaterial != nullptr)
        m_pMaterial->release();
}

void ActorFaceRender::setUpMaterial()
{
    m_pMaterial = new Material("actor_face");
    m_pMaterial->addRef();
    m_pMaterial->setShaderProgram("ActorFaceTexture");
    SamplerState::SamplerDesc sampler;
    // Point filtering without mip levels takes single texels unblended, and clamping keeps the
    // edges from wrapping round.
    sampler.minFilter = SamplerState::FO_POINT;
    sampler.magFilter = SamplerState::FO_POINT;
    sampler.mipFilter = SamplerState::FO_NONE;
    sampler.addrUMode = SamplerState::AM_CLAMP;
    sampler.addrVMode = SamplerState::AM_CLAMP;
    for (std::int32_t unit : kFaceLayerUnits)
    {
        // The parameter's value is the unit number; the pointer leads into a static array and so
        // stays valid.
        m_pMaterial->addShaderParam(kFaceLayerSamplers[unit], SPT_TEXTURE, &kFaceLayerUnits[unit], 1,
                                    sizeof(std::int32_t));
        m_pMaterial->setSamplerState(unit, sampler);
    }
    BlendState::BlendDesc blend;
    blend.blendEnable = false;
    m_pMaterial->setBlendState(blend);
    DepthStencilState::DepthStencilDesc depth;
    depth.depthEnable = false;
    depth.writeDepth = false;
    m_pMaterial->setDepthState(depth);
}

void ActorFaceRender::draw(Texture* target, Texture* model, Texture* eye, Texture* mouth, Texture* cosmetics,
                                  Texture* tattoo)
{
    Renderer* renderer = Renderer::current();
    // The frame buffer is requested only in the constructor, so an object built without a renderer
    // never draws.
    if (renderer == nullptr || !m_pFrameBuffer || !m_quad.renderable)
        return;
    Texture* const layers[5] = {eye, mouth, cosmetics, tattoo, model};
    // Emptied first, so that a null layer does not show the texture of the previous call.
    for (std::int32_t unit : kFaceLayerUnits)
        m_pMaterial->clearTexture(unit);
    for (std::int32_t unit : kFaceLayerUnits)
    {
        if (layers[unit] != nullptr)
            m_pMaterial->setTexture(unit, layers[unit]);
    }

    m_pFrameBuffer->bind();
    m_pFrameBuffer->attachTexture(target, 0);
    renderer->setViewport(static_cast<std::uint32_t>(m_nLeft), static_cast<std::uint32_t>(m_nTop), FaceSize,
                          FaceSize);
    m_quad.input->referenceShaderProgram = m_pMaterial->getShaderProgram();
    m_quad.renderable->render(*renderer);

    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets != nullptr && targets->getCurrentTarget() != RTI_None)
    {
        const std::uint32_t current = targets->getCurrentTarget();
        // The frame buffer bound above has displaced the current target, so it is begun again, and
        // its full size replaces the small face viewport.
        targets->beginRenderTarget(current, false, Color(), false, 1.0f, false, 0);
        if (const RenderTarget* again = targets->findRenderTarget(current))
            renderer->setViewport(0, 0, again->getWidth(), again->getHeight());
    }
    renderer->bindTexture(0, 0, 0);
}
}
