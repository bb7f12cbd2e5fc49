// The shadow map's depth passes: the single map, the cascaded map and the bake map, and the
// drawing of one caster through the shadow material its own material asks for.
#include "engine/scenerender/ShadowMap.h"

#include "engine/debug/GPUTimerScope.h"
#include "engine/log/Log.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/GlobalClearColor.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <memory>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kDepthAttachment = 4;
constexpr std::uint32_t kDepthStencilAttachment = 5;
constexpr std::int32_t kMeshBatchShadowType = 6;
constexpr std::int32_t kMeshBatchCount = 32;
const Color kDepthPassClearColour{1.0f, 1.0f, 1.0f, 0.0f};

// Without a Root the version counts as 2, which selects the first three shadow materials.
std::int32_t glesVersionOfRoot()
{
    const Root* root = Root::Instance();
    return root != nullptr ? root->getClientSettings().glesVersion : 2;
}

// The depth passes draw only with shadows on and a scene and renderer to draw with.
bool depthPassOn(const Root* root, const SceneManager* scene, const Renderer* renderer)
{
    return root != nullptr && root->getRenderSettings().shadow().getEnableRealtimeShadow() > 0.0f && scene != nullptr &&
           renderer != nullptr;
}

void clearQueue(RenderQueue* queue)
{
    if (queue != nullptr)
        queue->clearRenderables();
}

// The value must point to a whole Matrix4, so callers first check that the material carries the
// parameter.
const Matrix4& matrixAt(const void* value)
{
    return *static_cast<const Matrix4*>(value);
}

// Whether the caster's material carries a value of that name; its program need not be linked yet
// (the depth passes run before the frame's first use of many programs).
bool carries(const Material& material, const char* name)
{
    return material.findShaderParamValue(name) != nullptr;
}
}

// Runs the frame's shadow work in order: init first, so that changed settings take effect at once,
// then the pass for the current mode. Cascades need both ES3 and the Csm type; everything else
// takes the single map.
void ShadowMap::update()
{
    SceneManager* scene = SceneManager::Instance();
    init(Camera::getActiveCamera());
    const Root* root = Root::Instance();
    if (root == nullptr || root->getClientSettings().glesVersion < 3 ||
        root->getRenderSettings().shadow().getShadowType() != ShadowSettings::Csm)
    {
        renderDepthMap();
        return;
    }
    // Must come before the pass, which draws with the light matrices computed here.
    computeCascades(Camera::getActiveCamera(), scene != nullptr ? scene->getDepthMapCamera() : nullptr);
    renderCascadedDepthMap();
}

// Sets the fixed states for casters. The rasterizer state changes only when front faces are to be
// culled; otherwise the one in force stays.
void ShadowMap::applyShadowStates()
{
    Renderer* renderer = Renderer::current();
    const Root* root = Root::Instance();
    if (renderer == nullptr)
        return;
    if (root != nullptr && root->getRenderSettings().shadow().getRealtimeShadowCullFront())
    {
        RasterizerState::RasterizerDesc desc;
        desc.polygonMode = RasterizerState::PM_FILL;
        desc.shadeModel = static_cast<RasterizerState::ShadeModel>(1);
        desc.cullMode = RasterizerState::CULL_FRONT;
        desc.frontFaceCCW = false;
        // The renderer is handed a raw pointer, so the state is kept in a static that outlives
        // this call.
        static std::unique_ptr<RasterizerState> s_cullFront;
        s_cullFront.reset(renderer->createRasterizerState(desc));
        renderer->setRasterizerState(s_cullFront.get());
    }
    static std::unique_ptr<DepthStencilState> s_depth;
    s_depth.reset(renderer->createDepthStencilState(DepthStencilState::DepthStencilDesc()));
    renderer->setDepthStencilState(s_depth.get());
}

// Reads the caster's matrices from its own material, moves them into one of the shared shadow
// materials and draws. A caster whose material has no matWorld is skipped.
void ShadowMap::drawCaster(Renderable* renderable, const Matrix4& lightViewProj)
{
    Renderer* renderer = Renderer::current();
    Material* material = renderable != nullptr ? renderable->getMaterial() : nullptr;
    if (renderer == nullptr || material == nullptr || !carries(*material, "matWorld"))
        return;
    const bool es3 = glesVersionOfRoot() >= 3;
    const bool skinned = carries(*material, "boneMatRows");
    // Merging counts only together with bones; a material with merge_worldProj alone is drawn as
    // plain.
    const bool merged = skinned && carries(*material, "merge_worldProj");
    // Adds the ES3 offset to the kind: a skinned caster on ES3 takes 3 + 1 = 4, a plain one on ES2
    // takes 0.
    Material* shadow = m_shadowMaterials[(es3 ? 3 : 0) + (merged ? 2 : skinned ? 1 : 0)].get();
    if (shadow == nullptr)
        return;
    if (merged)
    {
        const ShaderProgram::ShaderParam& source = material->getShaderParam("merge_worldProj");
        // The parameter has a different name on each side. The count comes from the caster, as the
        // number of merged matrices varies.
        shadow->modifyShaderParam("mergeWorldProj", SPT_MAT4, source.values, source.count, 0);
        m_matVP = lightViewProj;
    }
    else
    {
        // The shadow material reads this member through the address given in
        // createShadowMaterials, so assigning it is enough, provided it happens before active().
        m_matWVP = matrixAt(material->findShaderParamValue("matWorld")) * lightViewProj;
    }
    if (skinned)
    {
        const ShaderProgram::ShaderParam& bones = material->getShaderParam("boneMatRows");
        shadow->modifyShaderParam("boneMatRows", SPT_VEC4, bones.values, bones.count, 0);
    }
    // Activation comes after all the values are set, and a material that cannot be activated draws
    // nothing.
    if (shadow->active())
        renderer->render(renderable->renderInput, true, false);
}

// Leaves the shadow frame buffer and restarts the render target that was current. The caller
// decides whether its depth is cleared too; the single map passes false and the cascaded map true.
void ShadowMap::restoreCurrentTarget(bool clearDepth)
{
    Renderer* renderer = Renderer::current();
    if (m_pFrameBuffer)
        m_pFrameBuffer->unbind();
    // The default viewport replaces the shadow map's own size even when there is no render target
    // to restart.
    if (renderer != nullptr)
        renderer->setViewport(renderer->getDefaultViewport());
    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets != nullptr && targets->findRenderTarget(targets->getCurrentTarget()) != nullptr)
        // The world's clear colour, so that what no draw covers meets the fog.
        targets->beginRenderTarget(targets->getCurrentTarget(), true, GlobalClearColor::get(), clearDepth, 1.0f, false,
                                   0);
}

// Fills the single map in a fixed order: tessellated world, mesh batches, named callbacks, then
// the remaining casters one by one. update() calls it after init, which prepares the texture and
// the frame buffer.
void ShadowMap::renderDepthMap()
{
    const Root* root = Root::Instance();
    SceneManager* scene = SceneManager::Instance();
    Renderer* renderer = Renderer::current();
    if (!depthPassOn(root, scene, renderer))
    {
        // Even a skipped pass empties the queue, or the casters would pile up from frame to frame.
        clearQueue(m_pShadowQueue);
        return;
    }
    GPUTimerScope timing("(rs)produceDepthmap");
    const ShadowSettings& shadow = root->getRenderSettings().shadow();
    Camera* camera = scene->getDepthMapCamera();
    const std::int32_t mask = shadow.getRealtimeShadowOpenMask();
    const std::int32_t level = shadow.getRealtimeShadowTexSizeLevel();
    const std::int32_t size = m_textureSizes[level];

    if (m_pFrameBuffer)
    {
        m_pFrameBuffer->bind();
        // A format with stencil has to go to the combined attachment point; the choice follows the
        // format that createLevelTexture settled on.
        m_pFrameBuffer->setAttachment(m_nDepthFormat == PF_D24_UNORM_S8_UINT ? kDepthStencilAttachment
                                                                               : kDepthAttachment);
        m_pFrameBuffer->attachTexture(m_depthTextures[level], -1);
        // Depth 1 is the farthest value, so texels that no caster covers cast no shadow.
        m_pFrameBuffer->clear(FrameBuffer::ClearColor | FrameBuffer::ClearDepth | FrameBuffer::ClearStencil,
                              kDepthPassClearColour, 1.0f, 0);
    }
    renderer->setViewport(0, 0, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size));
    // Gives the scene the matrix the map is drawn with. The single map uses slot 0 only.
    if (camera != nullptr)
        scene->shadowMatrices()[0] = camera->getViewProjectionMatrix();
    scene->shadowImageSizes()[level] = static_cast<float>(size);

    // The mask selects casters by bit: 1 for the tessellated world, 2 for the queue, batches and
    // callbacks. A mask of 3 draws both, while 0 leaves a cleared map.
    if ((mask & 1) != 0 && hooks().tessShadowPass)
        hooks().tessShadowPass();
    if ((mask & 2) != 0)
    {
        applyShadowStates();
        const Matrix4 lightViewProj = camera != nullptr ? camera->getViewProjectionMatrix() : Matrix4();
        // This is a copy of the list, so a hook or callback that changes the queue cannot disturb
        // the loops below.
        std::vector<Renderable*> casters = m_pShadowQueue != nullptr ? m_pShadowQueue->getRenderables()
                                                                     : std::vector<Renderable*>();
        const Hooks& shared = hooks();
        // With no membership hook set nothing counts as batched, and each caster goes through
        // drawCaster.
        const auto inBatch = [&](const Renderable* renderable) {
            return shared.inMeshBatch && shared.inMeshBatch(renderable);
        };
        if (root->getRenderSettings().world().meshPartBatch)
        {
            // The batch hooks depend on their order: prepare, add the members, then render.
            if (shared.meshBatchPreRender)
                shared.meshBatchPreRender(kMeshBatchShadowType, kMeshBatchCount);
            for (Renderable* renderable : casters)
            {
                if (inBatch(renderable) && shared.meshBatchAdd)
                    shared.meshBatchAdd(renderable);
            }
            // The batch renderer draws with the active camera, so the depth-map camera takes that
            // place for the call and the previous one is put back.
            Camera* previous = Camera::getActiveCamera();
            if (camera != nullptr)
                camera->setActive();
            if (shared.meshBatchRender)
                shared.meshBatchRender(kMeshBatchShadowType, kMeshBatchCount);
            if (previous != nullptr)
                previous->setActive();
        }
        // Callbacks run in the order of the map's keys, not of registration. One must not remove
        // itself here, as that would invalidate the iterator in use.
        for (const auto& [name, callback] : m_shadowCallbacks)
            callback(camera);
        for (Renderable* renderable : casters)
        {
            // Batch members are left out, since the batch above is responsible for drawing them.
            if (!inBatch(renderable))
                drawCaster(renderable, lightViewProj);
        }
    }
    // Also without the casters' pass: the queue is filled every frame and would only grow.
    clearQueue(m_pShadowQueue);
    restoreCurrentTarget(false);
}

// Draws the queue once per cascade, each into its own array layer. computeCascades must have run
// in this frame, or the matrices would belong to an older camera position.
void ShadowMap::renderCascadedDepthMap()
{
    const Root* root = Root::Instance();
    SceneManager* scene = SceneManager::Instance();
    Renderer* renderer = Renderer::current();
    if (!depthPassOn(root, scene, renderer))
    {
        clearQueue(m_pShadowQueue);
        return;
    }
    GPUTimerScope timing("(rs)produceDepthmap");
    const std::int32_t level = root->getRenderSettings().shadow().getRealtimeShadowTexSizeLevel();
    const std::int32_t size = m_textureSizes[level];
    if (m_pFrameBuffer)
    {
        m_pFrameBuffer->bind();
        // The array is created in a format without stencil, so the plain depth attachment fits.
        m_pFrameBuffer->setAttachment(kDepthAttachment);
        // A layer has to be attached before the first clear; the loop then attaches and clears the
        // depth of each layer in turn.
        m_pFrameBuffer->attachTextureLayer(m_pDepthMapArray, -1, 0);
        m_pFrameBuffer->clear(FrameBuffer::ClearColor | FrameBuffer::ClearDepth | FrameBuffer::ClearStencil,
                              Color(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    }
    renderer->setViewport(0, 0, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size));
    scene->shadowImageSizes()[level] = static_cast<float>(size);
    applyShadowStates();
    const std::vector<Renderable*> casters =
        m_pShadowQueue != nullptr ? m_pShadowQueue->getRenderables() : std::vector<Renderable*>();
    for (std::int32_t i = 0; i < m_nCascadeCount && i < CascadeCount; ++i)
    {
        if (m_pFrameBuffer)
        {
            m_pFrameBuffer->attachTextureLayer(m_pDepthMapArray, -1, i);
            m_pFrameBuffer->clear(FrameBuffer::ClearDepth, Color(), 1.0f, 0);
        }
        // Layer, matrix and far bound share the index i, so a reader that picks a cascade by its
        // bound finds the matching matrix and layer.
        scene->shadowMatrices()[i] = m_lightViewProj[i];
        // There is no culling per cascade: 100 casters and four cascades make up to 400 draws.
        for (Renderable* renderable : casters)
            drawCaster(renderable, m_lightViewProj[i]);
    }
    // The queue may be emptied only after the last cascade, because all of them count on the same
    // casters.
    clearQueue(m_pShadowQueue);
    restoreCurrentTarget(true);
}

// Renders the "Bake" queue from straight above into a large depth map. It borrows the depth-map
// camera, the height levels and the light direction, and puts them back at the end. It does not
// look at the real-time shadow switch, so it creates the materials and frame buffer it needs
// itself.
void ShadowMap::renderBakeShadow()
{
    SceneManager* scene = SceneManager::Instance();
    Root* root = Root::Instance();
    Renderer* renderer = Renderer::current();
    if (scene == nullptr || root == nullptr || renderer == nullptr)
        return;
    createShadowMaterials();
    if (!m_pFrameBuffer)
        m_pFrameBuffer.reset(renderer->createFrameBuffer());
    // Created on the first bake and reused. s_nBakeShadowSize is read again for the viewport, so
    // it must not change once the texture exists.
    if (m_pBakeShadowTexture == nullptr)
    {
        Buffer none;
        m_pBakeShadowTexture =
            renderer->createTexture2D(PF_D32_FLOAT, 12, s_nBakeShadowSize, s_nBakeShadowSize, 0, none);
        if (m_pBakeShadowTexture != nullptr)
            m_pBakeShadowTexture->addRef();
    }
    // This exit comes before any camera or setting is altered, so there is nothing to restore.
    if (!m_pFrameBuffer)
        return;
    m_pFrameBuffer->bind();
    m_pFrameBuffer->setAttachment(kDepthAttachment);
    m_pFrameBuffer->attachTexture(m_pBakeShadowTexture, -1);
    m_pFrameBuffer->clear(FrameBuffer::ClearColor | FrameBuffer::ClearDepth | FrameBuffer::ClearStencil,
                          kDepthPassClearColour, 1.0f, 0);

    Camera* camera = scene->getDepthMapCamera();
    ShadowSettings& shadow = root->getRenderSettings().shadow();
    const float savedSize = camera != nullptr ? camera->getOrthographicSize() : 0.0f;
    const std::int32_t savedHighest = shadow.getRealtimeShadowCamHighestLevel();
    const std::int32_t savedLowest = shadow.getRealtimeShadowCamLowestLevel();
    const float* lightDir = scene->lights().dirLightDir;
    // The values are copied out because lightDir points into the scene's light block, which is
    // about to get another direction.
    const float savedDirection[3] = {lightDir[0], lightDir[1], lightDir[2]};

    // Three eighths of the scene's diagonal: 1000 gives 375, hence levels 375 and -375, a span of
    // 750 and a camera 375 units from the shadow centre. Without the hook it is 0.
    const float half = 0.375f * (hooks().bakeSceneDiagonal ? hooks().bakeSceneDiagonal() : 0.0f);
    if (camera != nullptr)
        camera->setOrthographicSize(half);
    shadow.setRealtimeShadowCamHighestLevel(static_cast<std::int32_t>(half));
    shadow.setRealtimeShadowCamLowestLevel(static_cast<std::int32_t>(-half));
    scene->setDirLightDir(0.0f, 1.0f, 0.0f);
    // Has to follow the new levels and direction, since it derives the camera's position and far
    // clip from them.
    updateShadowCamera();
    // Kept in a member because the camera returns to its real-time placement below, while readers
    // of the bake map still need this matrix.
    m_bakeLightViewProj = camera != nullptr ? camera->getViewProjectionMatrix() : Matrix4();
    renderer->setViewport(0, 0, s_nBakeShadowSize, s_nBakeShadowSize);

    static bool s_bDynamicLogged = false;
    if (RenderQueue* bake = scene->getRenderQueue("Bake"))
    {
        // Skinned casters are rejected below, so the plain material of either run is enough for
        // the whole queue.
        Material* shadowMaterial = m_shadowMaterials[glesVersionOfRoot() > 2 ? 3 : 0].get();
        for (Renderable* renderable : bake->getRenderables())
        {
            Material* material = renderable->getMaterial();
            if (material == nullptr || !carries(*material, "matWorld"))
                continue;
            if (carries(*material, "boneMatRows"))
            {
                // The static flag limits the message to one for the whole run of the program;
                // further skinned objects are skipped silently.
                if (!s_bDynamicLogged)
                    ZEPH_LOG_ERROR("Dynamic objects should not bake");
                s_bDynamicLogged = true;
                continue;
            }
            // Must be set before active(), as the shadow material takes the matrix from this
            // member.
            m_matWVP = matrixAt(material->findShaderParamValue("matWorld")) * m_bakeLightViewProj;
            if (shadowMaterial != nullptr && shadowMaterial->active())
                renderer->render(renderable->renderInput, true, false);
        }
    }

    m_pFrameBuffer->unbind();
    renderer->setViewport(renderer->getDefaultViewport());
    if (camera != nullptr)
        camera->setOrthographicSize(savedSize);
    shadow.setRealtimeShadowCamHighestLevel(savedHighest);
    shadow.setRealtimeShadowCamLowestLevel(savedLowest);
    scene->setDirLightDir(savedDirection[0], savedDirection[1], savedDirection[2]);
    // The camera's position and far clip were not saved. They are computed anew, which works only
    // after the levels and direction above are restored.
    updateShadowCamera();
}
}
