/*
 * Draws the scene in two steps: geometry into the G-buffer, then one full-screen lighting draw
 * into the scene colour, followed by forward draws that share the G-buffer's depth. initialize
 * builds the lighting material before the quad, and render refreshes the values that change from
 * frame to frame before it draws. The material's parameters are addresses inside this stage, the
 * scene manager, the camera and the root's settings, so those objects have to outlive it. The
 * G-buffer is made by render, not by initialize, and m_bDeferredTargetsMade records that this
 * stage has to destroy it.
 */
#include "engine/renderstage/DeferredSceneColorRenderStage.h"

#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/GlobalClearColor.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/SSAOHelper.h"
#include "engine/renderstage/VirtualLightParams.h"
#include "engine/renderstage/ScreenSampler.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
namespace
{
// The texture units of the lighting material: G-buffer normal and roughness, albedo and
// metalness, depth, the shadow map and the occlusion; values the parameters point at.
constexpr std::int32_t kLightingUnits[] = {0, 1, 2, 3, 4};
// These serve both as texture units and as indices into kLightingUnits, so entry i of that array
// has to stay equal to i.
constexpr std::int32_t kDepthUnit = 2;
constexpr std::int32_t kShadowUnit = 3;
constexpr std::int32_t kOcclusionUnit = 4;

// Passes the address on, not a private copy, so the value has to stay where it is for as long as
// the material is in use. For arrays, count is the number of elements, such as 3 vectors for
// fogParam.
void addBorrowed(Material& material, const String& name, std::uint32_t type, const void* value, std::int32_t count = 1)
{
    material.addShaderParam(name, type, value, count, 0);
}
}

DeferredSceneColorRenderStage::DeferredSceneColorRenderStage()
    : RenderStage(ID)
    , m_inverseViewProjection(Matrix4::IDENTITY)
{
}

DeferredSceneColorRenderStage::~DeferredSceneColorRenderStage()
{
    // The helper's inputs draw the stage's quad: they go first.
    m_pSSAOHelper.reset();
    releaseLighting();
    if (RenderTargetManager* targets = RenderTargetManager::current(); targets != nullptr && m_bDeferredTargetsMade)
        targets->destroyRenderTarget(RTI_GBuffer);
}

bool DeferredSceneColorRenderStage::initialize()
{
    if (m_bInitialised)
        return true;
    // The order matters: createScreenQuad reads the material's program and hands the quad's
    // buffers to the helper, so both must exist by then.
    m_pSSAOHelper = std::make_unique<SSAOHelper>();
    createDeferLightingMaterial();
    createScreenQuad();
    m_bInitialised = true;
    return true;
}

void DeferredSceneColorRenderStage::destroy()
{
    releaseLighting();
    if (RenderTargetManager* targets = RenderTargetManager::current(); targets != nullptr && m_bDeferredTargetsMade)
        targets->destroyRenderTarget(RTI_GBuffer);
    m_bDeferredTargetsMade = false;
    m_bInitialised = false;
}

void DeferredSceneColorRenderStage::releaseLighting()
{
    m_pLightingMaterial = nullptr;
    m_quad = ScreenQuad();
}

// Later changes to the lights, shadows or fog reach the shader through the borrowed addresses,
// without building the material again. Parameters that need the scene manager or the root are left
// out if that object is missing now, and stay out until the material is next built.
void DeferredSceneColorRenderStage::createDeferLightingMaterial()
{
    m_pLightingMaterial = Material::create("MaterialBaseUpdate");
    Material& material = *m_pLightingMaterial;
    material.setShaderProgram("DeferredLighting");
    material.updateSortKey();
    material.clearShaderParams(0);

    SceneManager* scene = SceneManager::Instance();
    Root* root = Root::Instance();
    addBorrowed(material, "texGNormalRough", SPT_TEXTURE, &kLightingUnits[0]);
    addBorrowed(material, "texGAlbedoMetal", SPT_TEXTURE, &kLightingUnits[1]);
    addBorrowed(material, "texGDepth", SPT_TEXTURE, &kLightingUnits[kDepthUnit]);
    addBorrowed(material, "texSSAO", SPT_TEXTURE, &kLightingUnits[kOcclusionUnit]);
    addBorrowed(material, "inverseVPMatrix", SPT_MAT4, &m_inverseViewProjection);
    addBorrowed(material, "viewPos", SPT_VEC3, &Camera::getSharedViewPosition());
    if (scene != nullptr)
    {
        SceneManager::LightBlock& lights = scene->lights();
        addBorrowed(material, "ambientLight.equatorColor", SPT_VEC3, lights.ambientEquatorColor);
        addBorrowed(material, "ambientLight.skyColor", SPT_VEC3, lights.ambientSkyColor);
        addBorrowed(material, "ambientLight.intensity", SPT_FLOAT, &lights.ambientLightIntensity);
        addBorrowed(material, "dirLight.direction", SPT_VEC3, lights.dirLightDir);
        addBorrowed(material, "dirLight.color", SPT_VEC3, lights.dirLightColor);
        addBorrowed(material, "dirLight.intensity", SPT_FLOAT, &lights.dirLightIntensity);
        addVirtualLightParams(material, lights);
        addBorrowed(material, "blinn", SPT_INT, &lights.blinn);
        addBorrowed(material, "hdr", SPT_INT, &lights.hdr);
        addBorrowed(material, "reinhard", SPT_INT, &lights.reinhard);
        addBorrowed(material, "exposure", SPT_FLOAT, &lights.exposure);
        addBorrowed(material, "gamma", SPT_FLOAT, &lights.gamma);
    }
    if (root != nullptr)
        addBorrowed(material, "useShadow", SPT_FLOAT, root->getRenderSettings().shadow().realtimeShadowAddress());
    // This parameter and texSamplerMapArray below share unit 3, so the one shadow texture bound in
    // render serves both.
    addBorrowed(material, "texSampler_depthmap", SPT_TEXTURE, &kLightingUnits[kShadowUnit]);
    if (scene != nullptr)
    {
        addBorrowed(material, "lightSpaceMatrix", SPT_MAT4, scene->shadowMatrices(), SceneManager::ShadowCascadeCount);
        // The level is read once, to choose which entry the parameter points at: level 2 borrows
        // shadowImageSizes()[2], and without a root it is entry 0.
        const std::int32_t level = root != nullptr ? root->getRenderSettings().shadow().getRealtimeShadowTexSizeLevel() : 0;
        addBorrowed(material, "imageSize", SPT_FLOAT, &scene->shadowImageSizes()[level]);
    }
    if (root != nullptr)
        addBorrowed(material, "shadowIntensity", SPT_FLOAT, root->getRenderSettings().shadow().intensityLevelAddress());
    addBorrowed(material, "texSamplerMapArray", SPT_TEXTURE, &kLightingUnits[kShadowUnit]);
    if (scene != nullptr)
    {
        addBorrowed(material, "farBounds", SPT_VEC4, scene->shadowCascadeValues());
        addBorrowed(material, "fogParam", SPT_VEC4, scene->fog().param, 3);
        addBorrowed(material, "ssaoIntensity", SPT_FLOAT, &scene->sceneSettings().ssaoIntensity);
    }

    // The lighting draw replaces each pixel, so nothing is blended. Depth is neither tested nor
    // written, because the G-buffer's depth is attached during this draw and the forward draws
    // after it still need those values.
    BlendState::BlendDesc blend;
    blend.blendEnable = false;
    material.setBlendState(blend);
    DepthStencilState::DepthStencilDesc depth;
    depth.depthEnable = false;
    depth.writeDepth = false;
    material.setDepthState(depth);
    // Listed in unit order: the two G-buffer colours are filtered linearly, while depth, shadow
    // map and occlusion are point sampled.
    const SamplerState::FilterOption filters[] = {SamplerState::FO_LINEAR, SamplerState::FO_LINEAR,
                                                  SamplerState::FO_POINT, SamplerState::FO_POINT,
                                                  SamplerState::FO_POINT};
    for (std::int32_t unit = 0; unit < 5; ++unit)
        material.setSamplerState(unit, screenSampler(filters[unit]));
}

void DeferredSceneColorRenderStage::createScreenQuad()
{
    // Without a shader program the quad stays unbuilt, its input stays null, and render then skips
    // the lighting draw but still does the forward draws.
    if (m_pLightingMaterial->getShaderProgram() != nullptr)
        m_quad.build(ScreenQuad::vertexElements(), m_pLightingMaterial.get());
    m_pSSAOHelper->initialize(m_quad.vertices.get(), m_quad.indices.get());
}

void DeferredSceneColorRenderStage::render()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    SceneManager* scene = SceneManager::Instance();
    Renderer* renderer = Renderer::current();
    if (targets == nullptr || scene == nullptr || renderer == nullptr)
        return;
    if (!m_bDeferredTargetsMade)
        m_bDeferredTargetsMade = targets->initDeferredRenderRT();
    RenderTarget* gBuffer = targets->findRenderTarget(RTI_GBuffer);
    if (gBuffer == nullptr)
        return;
    SceneColorFrame::fitViewport();
    m_frame.renderVolumetricCloud();

    targets->beginRenderTarget(RTI_GBuffer, true, Color(0.0f, 0.0f, 0.0f, 1.0f), true, 1.0f, false, 0);
    scene->renderShadowMap();
    scene->renderSceneQueues();
    // Occlusion runs after the scene queues have filled the G-buffer and before the lighting draw,
    // which binds its texture. An intensity of 0 skips the work.
    if (scene->sceneSettings().ssaoIntensity > 0.0f && m_pSSAOHelper)
        m_pSSAOHelper->render();

    targets->beginRenderTarget(RTI_LDRSceneColorMap, true, GlobalClearColor::get(), false, 1.0f, false, 0);
    // The shared matrix is copied first and the copy inverted in place, so the camera's own matrix
    // is untouched. This has to come before the lighting draw, whose inverseVPMatrix parameter
    // points at the member.
    m_inverseViewProjection = Camera::getSharedViewProjection();
    m_inverseViewProjection.inverse();
    scene->refreshVirtualLights();
    DepthStencilView* depth = gBuffer->getDepthStencilView();
    // Attached to the scene colour target from here to the end of the forward draws, so that scene
    // geometry hides the effects behind it.
    if (depth != nullptr)
        depth->onAttached();

    if (m_pLightingMaterial && m_quad.input)
    {
        // Colour i of the G-buffer goes to unit i. Depth, shadow and occlusion are bound after the
        // loop, so units 2 to 4 end up with them however many colours there are.
        for (std::uint32_t i = 0; i < gBuffer->getColourCount(); ++i)
            m_pLightingMaterial->setTexture(static_cast<std::int32_t>(i), gBuffer->getColourTexture(i));
        m_pLightingMaterial->setTexture(kDepthUnit, gBuffer->getDepthTexture());
        m_pLightingMaterial->setTexture(kShadowUnit, scene->getShadowDepthTexture());
        m_pLightingMaterial->setTexture(kOcclusionUnit, m_pSSAOHelper ? m_pSSAOHelper->getOcclusionTexture() : nullptr);
        if (m_pLightingMaterial->active())
            renderer->render(m_quad.input.get(), true, false);
    }

    if (scene->renderHooks().renderBetween)
        scene->renderHooks().renderBetween(0, 1);
    if (RenderQueue* effects = scene->getRenderQueue("Effect"))
    {
        effects->renderQueue(false);
        // Emptied once drawn, so these renderables are not drawn again unless they are queued
        // again.
        effects->clearRenderables();
    }
    SceneColorFrame::renderDistortionAndQueries();

    if (depth != nullptr)
        depth->onDetached();
    targets->endRenderTarget(RTI_LDRSceneColorMap);
}
}
