/*
 * Draws a scene's static mesh batches in a colour pass and a shadow pass, and keeps their
 * materials in step with the quality level. A level change picks the program first, then fills its
 * shared material if needed, and then rebuilds the batch materials, which take the program's name.
 * Each frame culls the batches, refreshes their shadow state and hands them to render queues,
 * while the shadow pass binds its own program and draws at once.
 */
#include "client/scene/StaticMeshBatchRenderer.h"

#include "client/scene/BatchParamSources.h"
#include "client/scene/BatchRenderSupport.h"
#include "client/scene/BatchShaderParams.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/Renderer.h"
#include "engine/render/SamplerState.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraFrustum.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
constexpr std::size_t kSharedRoom = 120;
// The first entry only the mesh batches' shared set holds: a shared material that has it was
// set up before (by this renderer or by an earlier scene's).
const char* const kSharedSetMarker = "texSampler_noise";

using Sampler = ZEPH::SamplerState;

// Minification and magnification share one filter, and U and V one address mode. Fields not set
// here keep the values of engineDesc().
Sampler::SamplerDesc meshBatchSampler(Sampler::FilterOption minMag, Sampler::FilterOption mip,
                                      Sampler::AddressMode uvMode)
{
    Sampler::SamplerDesc sampler = Sampler::engineDesc();
    sampler.minFilter = minMag;
    sampler.magFilter = minMag;
    sampler.mipFilter = mip;
    sampler.addrUMode = uvMode;
    sampler.addrVMode = uvMode;
    sampler.addrWMode = Sampler::AM_WRAP;
    sampler.cmpFunc = Sampler::CF_NEVER;
    return sampler;
}

bool holdsSharedSet(const ZEPH::Material& material)
{
    const auto& params = material.getShaderParams();
    return std::any_of(params.begin(), params.end(), [](const auto& param) { return param.name == kSharedSetMarker; });
}

bool realtimeShadowOn()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    // The setting is a float used as a switch: any value but 0.0 counts as on, and without a root
    // shadows count as off.
    return root != nullptr && root->getRenderSettings().shadow().getEnableRealtimeShadow() != 0.0f;
}

ZEPH::RenderQueue* queueNamed(const char* name)
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    return scene != nullptr ? scene->getRenderQueue(name) : nullptr;
}
}

StaticMeshBatchRenderer::StaticMeshBatchRenderer(std::int32_t qualityLevel)
    : StaticMeshBatchRenderSet(-1)
{
    setQuality(qualityLevel);
    m_pShadowProgram = batchProgramNamed(MeshBatchShadowProgram);
}

// The batches go while this object is still whole, before its own members and the base are
// destroyed.
StaticMeshBatchRenderer::~StaticMeshBatchRenderer() { clearStaticMeshBatches(); }

bool StaticMeshBatchRenderer::isFullPath() const { return getQualityLevel() > 0 && batchES3NewLighting(); }

void StaticMeshBatchRenderer::setQuality(std::int32_t level)
{
    if (level == getQualityLevel())
        return;
    // The base learns the new level first, because isFullPath() below reads it back through
    // getQualityLevel().
    onQualityChanged(level);
    const bool es3NewLighting = batchES3NewLighting();
    m_pProgram = batchProgramNamed(meshBatchProgramName(level, es3NewLighting));
    if (m_pProgram != nullptr)
    {
        m_pProgram->bind();
        ZEPH::Material* shared = m_pProgram->getSharedMaterial();
        if (shared != nullptr && !holdsSharedSet(*shared))
        {
            shared->clearShaderParams(kSharedRoom);
            // The owners are empty because shared values belong to no single batch; those come
            // from setupShaderParams() on each batch's own material.
            addBatchParams(*shared, meshBatchSharedParams(level, es3NewLighting), BatchParamOwners{});
            m_pProgram->rebindSharedMaterial();
        }
    }
    const bool full = isFullPath();
    forEachRender(
        [this, full](StaticMeshBatchRender& render)
        {
            // Batches without a renderable are passed over before a material is made, so they do
            // not raise the build count.
            ZEPH::Renderable* renderable = render.getRenderable();
            if (renderable == nullptr)
                return;
            ZEPH::Ref<ZEPH::Material> material = createBatchMaterial();
            render.setupShaderParams(*material, full, true);
            // A new material starts without the atlas, so it is set again here; the shadow texture
            // in slot 1 is put back by the next render() that queues the batch.
            material->setTexture(0, render.getAtlasTexture());
            renderable->setMaterial(material.get());
        });
}

// Uses the program in force at the time of the call, so a material made before a program change
// keeps the old program's name. The atlas is left to the caller.
ZEPH::Ref<ZEPH::Material> StaticMeshBatchRenderer::createBatchMaterial()
{
    ++m_nMaterialBuilds;
    ZEPH::Ref<ZEPH::Material> material = ZEPH::Material::create("PartMeshStaticBatchMaterial");
    // A source factor of one and a target factor of zero make the batch's colour replace what is
    // there.
    material->setBlendState(batchBlendDesc(true, ZEPH::BlendState::BF_ONE, ZEPH::BlendState::BF_ZERO));
    ZEPH::DepthStencilState::DepthStencilDesc depth;
    depth.depthEnable = true;
    depth.depthFunc = ZEPH::DepthStencilState::CF_LESS_EQUAL;
    depth.writeDepth = true;
    material->setDepthState(depth);
    // Slot 0 samples the atlas. Slot 1 samples the shadow depth texture with point filtering, so
    // neighbouring depths are not averaged.
    material->setSamplerState(0, meshBatchSampler(Sampler::FO_LINEAR, Sampler::FO_LINEAR, Sampler::AM_MIRROR));
    material->setSamplerState(1, meshBatchSampler(Sampler::FO_POINT, Sampler::FO_NONE, Sampler::AM_CLAMP));
    material->setSamplerState(6, meshBatchSampler(Sampler::FO_LINEAR, Sampler::FO_NONE, Sampler::AM_CLAMP));
    if (m_pProgram != nullptr)
        material->setShaderProgram(m_pProgram->getName());
    material->updateSortKey();
    return material;
}

void StaticMeshBatchRenderer::render(const ZEPH::Camera& camera)
{
    cullAndQueue(ZEPH::frustumOf(camera));
    if (getQueued().empty())
        return;
    ZEPH::RenderQueue* sceneQueue = queueNamed("Scene_Static");
    ZEPH::RenderQueue* alphaTestQueue = queueNamed("PartModel_AlphaTest");
    ZEPH::Texture* shadowTexture = batchShadowDepthTexture();
    const bool shadowOn = realtimeShadowOn();
    for (StaticMeshBatchRender* render : getQueued())
    {
        ZEPH::Renderable* renderable = render->getRenderable();
        if (renderable == nullptr)
            continue;
        // Writing the value is enough to switch shadows, since the material reads it by address
        // when the queue is drawn; no parameter has to be set again.
        render->setUseShadow(shadowOn);
        ZEPH::Material* material = renderable->getMaterial();
        if (material == nullptr)
            continue;
        // Set only on a difference, which covers new materials and a replaced depth texture.
        // Without a depth texture the slot keeps what it had.
        if (shadowTexture != nullptr && material->getTexture(1) != shadowTexture)
            material->setTexture(1, shadowTexture);
        // A discardAlpha of 0.5 sends the batch to the alpha-test queue, 0.0 to the scene queue.
        // If the chosen queue is missing, the batch is left out of this frame.
        ZEPH::RenderQueue* queue = render->getValues().discardAlpha > 0.0f ? alphaTestQueue : sceneQueue;
        if (queue != nullptr)
            queue->addRenderable(renderable);
    }
}

void StaticMeshBatchRenderer::renderShadow(const ZEPH::Camera& lightCamera)
{
    prepareShadow(ZEPH::frustumOf(lightCamera));
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    // Binding is tested last, so the earlier exits leave no program bound and unbind() below pairs
    // with a successful bind().
    if (getShadowCasters().empty() || m_pShadowProgram == nullptr || renderer == nullptr || !m_pShadowProgram->bind())
        return;
    // Uniform values are passed by address, so the texture unit number needs a variable of its
    // own.
    static const std::int32_t unit0 = 0;
    m_pShadowProgram->setUniform(m_pShadowProgram->getUniformLocation("matVP"),
                                 lightCamera.getViewProjectionMatrix().m, ZEPH::SPT_MAT4, 1);
    m_pShadowProgram->setUniform(m_pShadowProgram->getUniformLocation("texSampler"), &unit0, ZEPH::SPT_TEXTURE, 1);
    // One upload serves every caster, because the light's matrix and the texture unit are the same
    // for all of them.
    m_pShadowProgram->bindUniforms();
    for (StaticMeshBatchRender* render : getShadowCasters())
        drawBatchInput(*renderer, render->getRenderable());
    m_pShadowProgram->unbind();
}
}
