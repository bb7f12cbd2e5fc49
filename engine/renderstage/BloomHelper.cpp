/*
 * Turns a source target into a blurred glow and adds it to a base picture. Both public passes
 * first make sure the bloom targets exist, then go through renderBlur, which draws the bright pass
 * and runs the blur chosen by the last parameter setter, and end in drawComposition. render works
 * on the scene colour and also drains the "Bloom" queue, while renderComposite takes its source,
 * base and target from the caller. The parameters live in m_params and stay in force from one pass
 * to the next, so a caller sets them before it draws.
 */
#include "engine/renderstage/BloomHelper.h"

#include "engine/render/RenderView.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/DualKawaseBlurringHelper.h"
#include "engine/renderstage/GaussianBlurringHelper.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/TextureManager.h"

namespace ZEPH
{
namespace
{
// Units of the materials: the picture, then the bloom flags (bright pass) or the blur.
const std::int32_t kBloomUnits[] = {0, 1};

bool deferredRendering()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().getDeferredRendering();
}

bool fullscreenBloom()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().switches().enableFullscreenBloom;
}

// Gives null for an unknown target, and the callers pass that null on to setTexture as it is.
Texture* bloomColourOf(RenderTargetManager& targets, std::uint32_t id)
{
    RenderTarget* target = targets.getRenderTargetByID(id);
    return target != nullptr ? target->getColourTexture(0) : nullptr;
}

RenderQueue* bloomQueue()
{
    SceneManager* scene = SceneManager::Instance();
    // Asked every frame, remembered while the queue list stays as it was (main thread only).
    static RenderQueueIndex::Remembered s_bloom;
    return scene != nullptr ? scene->getRenderQueue("Bloom", s_bloom) : nullptr;
}
}

BloomHelper::BloomHelper()
{
    m_quad.buildBuffers();
    const bool deferred = deferredRendering();
    m_brightPass.build(Ref<Material>(new Material("MaterialBrightPass")), deferred ? "PPBrightPassES3" : "PPBrightPass",
                       1, m_quad.vertices.get(), m_quad.indices.get());
    Material& bright = *m_brightPass.material;
    // The count matches the parameters added below: the picture and bloomParam make two, and the
    // flag texture of deferred rendering makes three.
    bright.clearShaderParams(deferred ? 3 : 2);
    bright.addShaderParam("texSampler", SPT_TEXTURE, &kBloomUnits[0], 1, 0);
    if (deferred)
        bright.addShaderParam("bloomFlagTexture", SPT_TEXTURE, &kBloomUnits[1], 1, 0);
    bright.addShaderParam("bloomParam", SPT_VEC3, &m_params.bloom, 1, 0);

    m_composition.build(Material::create("MaterialBloomComposition"), "PPLDRComposition", 2, m_quad.vertices.get(),
                        m_quad.indices.get());
    Material& composition = *m_composition.material;
    composition.clearShaderParams(4);
    composition.addShaderParam("texSampler", SPT_TEXTURE, &kBloomUnits[0], 1, 0);
    composition.addShaderParam("texSampler2", SPT_TEXTURE, &kBloomUnits[1], 1, 0);
    // Both materials are given the address of the same m_params.bloom, so one setBloomParam serves
    // the bright pass and the composition, and the vector has to stay in place while the materials
    // live.
    composition.addShaderParam("bloomParam", SPT_VEC3, &m_params.bloom, 1, 0);
    composition.addShaderParam("isAttenuation", SPT_FLOAT, &m_fAttenuation, 1, 0);
}

BloomHelper::~BloomHelper()
{
    m_brightPass.release();
    m_composition.release();
    if (RenderTargetManager* targets = RenderTargetManager::current(); targets != nullptr && m_bTargetsReady)
    {
        for (std::uint32_t id : {RTI_BrightPassMap, RTI_BrightPassMap_VBlur, RTI_BrightPassMap_HBlur})
            targets->destroyRenderTarget(id);
    }
    m_bTargetsReady = false;
}

// Besides storing its values, each blur setter selects its blur, so the last one called decides
// what renderBlur runs. The values of the other blur are kept but not used.
void BloomHelper::setGaussianBlurParam(float deviation, float multiplier, std::uint64_t samples)
{
    m_params.deviation = deviation;
    m_params.multiplier = multiplier;
    m_params.samples = samples;
    m_params.blurType = BT_GAUSSIAN;
}

void BloomHelper::setDualKawaseBlurParam(std::int32_t iterations, std::int32_t offset)
{
    m_params.iterations = iterations;
    m_params.offset = offset;
    m_params.blurType = BT_DUAL_KAWASE;
}

void BloomHelper::render(bool fromUI)
{
    m_bLastFromUI = fromUI;
    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets == nullptr)
        return;
    RenderQueue* queue = bloomQueue();
    // Without its targets the frame keeps its picture; the queue is still emptied.
    if (ensureTargets(*targets))
    {
        std::uint32_t source = RTI_LDRSceneColorMap;
        // With full-screen bloom and deferred rendering both off, the queue is drawn into the
        // extract target and becomes the source. With either one on, the scene colour itself is
        // the source, unless the UI asks, which takes the extract path whatever the switches say.
        if (fromUI || (!fullscreenBloom() && !deferredRendering()))
        {
            targets->beginRenderTarget(RTI_BrightPassMap_Extract, true, Color(0.0f, 0.0f, 0.0f, 0.0f), false, 1.0f,
                                       false, 0);
            RenderTarget* scene = targets->getRenderTargetByID(RTI_LDRSceneColorMap);
            DepthStencilView* depth = scene != nullptr ? scene->getDepthStencilView() : nullptr;
            // The queue is drawn with the depth view of the scene colour attached to the extract
            // target. It is borrowed for these draws only and has to be detached before the target
            // ends.
            if (depth != nullptr)
                depth->onAttached();
            if (queue != nullptr)
                queue->renderQueue(false);
            if (depth != nullptr)
                depth->onDetached();
            targets->endRenderTarget(RTI_BrightPassMap_Extract);
            source = RTI_BrightPassMap_Extract;
        }
        const std::uint32_t blurred = renderBlur(source);
        // The composition samples the scene colour, so it cannot draw into it at the same time: it
        // goes to another target first and is copied back.
        targets->beginRenderTarget(RTI_LDRSceneColorMap_Half, false, Color(), false, 1.0f, false, 0);
        drawComposition(RTI_LDRSceneColorMap, blurred);
        targets->endRenderTarget(RTI_LDRSceneColorMap_Half);
        targets->updateRenderTarget(RTI_LDRSceneColorMap_Half, RTI_LDRSceneColorMap, false, false, false);
    }
    if (queue != nullptr)
        queue->clearRenderables();
}

// Expects the bloom targets to be there already: render and renderComposite call ensureTargets
// before this, and a direct caller gets no such check here.
std::uint32_t BloomHelper::renderBlur(std::uint32_t sourceId)
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets == nullptr)
        return RTI_BrightPassMap;
    targets->beginRenderTarget(RTI_BrightPassMap, false, Color(), false, 1.0f, false, 0);
    Material& bright = *m_brightPass.material;
    bright.setTexture(0, bloomColourOf(*targets, sourceId));
    if (deferredRendering())
    {
        // White replaces the flags only when the scene colour is the source and full-screen bloom
        // is on. A block-bloom or extract source reads colour 0 of the G-buffer instead, even
        // while full-screen bloom is on.
        Texture* flags = sourceId == RTI_LDRSceneColorMap && fullscreenBloom() ? TextureManager::defaultWhiteTexture()
                                                                               : bloomColourOf(*targets, RTI_GBuffer);
        bright.setTexture(1, flags);
    }
    m_brightPass.draw();
    targets->endRenderTarget(RTI_BrightPassMap);
    if (m_params.blurType == BT_DUAL_KAWASE)
        return DualKawaseBlurringHelper::render(m_params.iterations, m_params.offset);
    return GaussianBlurringHelper::render(
        GaussianBlurringHelper::FilterParam{m_params.deviation, 0.0f, m_params.multiplier, m_params.samples});
}

void BloomHelper::renderComposite(std::uint32_t sourceId, std::uint32_t baseId, std::uint32_t targetId)
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets == nullptr)
        return;
    // The blur's targets may not exist yet when no full-screen bloom ran before.
    if (!ensureTargets(*targets))
        return;
    // The source is fully read before the target is opened, so sourceId may equal targetId. baseId
    // may not, because the composition samples the base while it draws into the target.
    const std::uint32_t blurred = renderBlur(sourceId);
    targets->beginRenderTarget(targetId, false, Color(), false, 1.0f, false, 0);
    drawComposition(baseId, blurred);
    targets->endRenderTarget(targetId);
}

bool BloomHelper::ensureTargets(RenderTargetManager& targets)
{
    if (!m_bTargetsReady)
        m_bTargetsReady = targets.initBloomRT();
    return m_bTargetsReady;
}

// Draws into whatever target the caller has begun. The manager is used without a null check
// because both callers have already tested it.
void BloomHelper::drawComposition(std::uint32_t baseId, std::uint32_t blurredId)
{
    RenderTargetManager& targets = *RenderTargetManager::current();
    const SceneManager* scene = SceneManager::Instance();
    // The material holds the address of m_fAttenuation, so the scene's flag is turned into 1 or 0
    // here, before the draw, and a missing scene gives 0.
    m_fAttenuation = scene != nullptr && scene->sceneSettings().bloomIsAttenuation ? 1.0f : 0.0f;
    Material& composition = *m_composition.material;
    composition.clearTexture(0);
    composition.clearTexture(1);
    composition.setTexture(0, bloomColourOf(targets, baseId));
    composition.setTexture(1, bloomColourOf(targets, blurredId));
    m_composition.draw();
}
}
