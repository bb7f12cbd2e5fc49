/*
 * Draws the queued objects into a target of their own, blurs that picture, and lays the result
 * over the scene colour around the objects. draw runs extract, blur and blend in that order, each
 * reading what the one before left; the depth written by extract is used again in blend to keep
 * the objects' own area free. setUp must come first, since draw does nothing without the blur
 * material. The queue is emptied as it is drawn, so objects have to be queued again for the next
 * frame.
 */
#include "engine/renderstage/EdgeOutlinePass.h"

#include "engine/render/RenderView.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/PostProcessInputs.h"
#include "engine/renderstage/ScreenSampler.h"
#include "engine/renderstage/StageTiming.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
namespace
{
// Null without a scene or without that queue, so callers check the result.
RenderQueue* edgeQueue()
{
    SceneManager* scene = SceneManager::Instance();
    // Asked every frame, remembered while the queue list stays as it was (main thread only).
    static RenderQueueIndex::Remembered s_edge;
    return scene != nullptr ? scene->getRenderQueue("Edge", s_edge) : nullptr;
}

// Colour is mixed by the source alpha: at 0.25 the result is 0.25 of the outline plus 0.75 of the
// picture.
BlendState::BlendDesc byAlpha()
{
    BlendState::BlendDesc blend;
    blend.blendEnable = true;
    blend.srcBlend = BlendState::BF_SRC_ALPHA;
    blend.dstBlend = BlendState::BF_INV_SRC_ALPHA;
    blend.blendOP = BlendState::BOP_ADD;
    // The picture keeps its own alpha: blended by the same factors, an outline would leave the
    // frame translucent where it lies.
    blend.srcAlphaBlend = BlendState::BF_ZERO;
    blend.dstAlphaBlend = BlendState::BF_ONE;
    blend.alphaBlendOP = BlendState::BOP_ADD;
    blend.colorWriteMask = BlendState::CMASK_ALL;
    blend.alphaToCoverageEnable = false;
    blend.independBlendEnable = false;
    blend.blendFactor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    return blend;
}

// Where nothing of the queue was drawn: the far depth of the extract's clear, not written.
DepthStencilState::DepthStencilDesc outsideTheObjects()
{
    DepthStencilState::DepthStencilDesc depth;
    depth.depthEnable = true;
    depth.depthFunc = DepthStencilState::CF_LESS_EQUAL;
    depth.writeDepth = false;
    return depth;
}
}

void EdgeOutlinePass::setUp()
{
    m_quad.buildBuffers(1.0f);
    m_composition.build(Material::create("MaterialEdgeComposition"), "UpdateRenderTarget", 0, m_quad.vertices.get(),
                        m_quad.indices.get());
    Material& composition = *m_composition.material;
    // These states replace the depth-off state that build sets, so they have to follow it. No
    // sampled units are asked of build because the sampler is set here as well.
    composition.setBlendState(byAlpha());
    composition.setDepthState(outsideTheObjects());
    composition.setSamplerState(0, completeScreenSampler());
    composition.clearShaderParams(1);
    composition.addShaderParam("texSampler", SPT_TEXTURE, &kPassUnits[0], 1, 0);

    m_blur.build(Material::create("MaterialBlurForEdge"), "BlurForEdge", 0, m_quad.vertices.get(),
                 m_quad.indices.get());
    m_blur.material->setSamplerState(0, completeScreenSampler());
    m_pixelSize = Vector2(1.0f, 1.0f);
    Material& blurring = *m_blur.material;
    blurring.clearShaderParams(2);
    blurring.addShaderParam("texSampler", SPT_TEXTURE, &kPassUnits[0], 1, 0);
    // The address of the member is registered, and blur() updates the value in place. This object
    // must therefore not be moved or copied elsewhere while the material is in use.
    blurring.addShaderParam("pixelSize", SPT_VEC2, &m_pixelSize, 1, 0);
}

void EdgeOutlinePass::release()
{
    // The passes go before the quad, whose buffers their inputs draw.
    m_composition.release();
    m_blur.release();
    m_quad = ScreenQuad();
    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets != nullptr && m_bTargetsReady)
    {
        targets->destroyRenderTarget(RTT_EdgePassMap);
        targets->destroyRenderTarget(RTT_EdgePassMap_Blur);
    }
    // Cleared even when no manager is left, so the next draw after a new setUp asks for the
    // targets again.
    m_bTargetsReady = false;
}

bool EdgeOutlinePass::hasQueued()
{
    const RenderQueue* queue = edgeQueue();
    return queue != nullptr && !queue->getRenderables().empty();
}

void EdgeOutlinePass::draw()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (!hasQueued() || targets == nullptr || !m_blur.material)
        return;
    // Made once and then remembered; a failed attempt leaves the flag false and is repeated on the
    // next frame that has something queued.
    if (!m_bTargetsReady)
        m_bTargetsReady = targets->initEdgeRT();
    if (!m_bTargetsReady)
        return;
    StageTiming timing("EdgeStage");
    extract(*targets);
    blur(*targets);
    blend(*targets);
}

void EdgeOutlinePass::extract(RenderTargetManager& targets)
{
    StageTiming timing("EdgeStage-Extract");
    // Colour is cleared to zero alpha, so untouched pixels add nothing in the blend. Depth is
    // cleared to 1.0, which must equal the depth of the quad built in setUp.
    targets.beginRenderTarget(RTT_EdgePassMap, true, Color(0.0f, 0.0f, 0.0f, 0.0f), true, 1.0f, false, 0);
    if (RenderQueue* queue = edgeQueue())
    {
        queue->renderQueue(false);
        queue->clearRenderables();
    }
    targets.endRenderTarget(RTT_EdgePassMap);
}

void EdgeOutlinePass::blur(RenderTargetManager& targets)
{
    StageTiming timing("EdgeStage-Blur");
    // One texel of the extract's target, not of the smaller one drawn into: 1920 x 1080 gives
    // about (0.00052, 0.00093). A missing or zero-sized target keeps the last value and avoids a
    // division by zero.
    if (const RenderTarget* edge = targets.findRenderTarget(RTT_EdgePassMap);
        edge != nullptr && edge->getWidth() > 0 && edge->getHeight() > 0)
        m_pixelSize = Vector2(1.0f / static_cast<float>(edge->getWidth()), 1.0f / static_cast<float>(edge->getHeight()));
    targets.beginRenderTarget(RTT_EdgePassMap_Blur, false, Color(), false, 1.0f, false, 0);
    m_blur.material->setTexture(0, colourOf(targets, RTT_EdgePassMap));
    m_blur.draw();
    targets.endRenderTarget(RTT_EdgePassMap_Blur);
}

void EdgeOutlinePass::blend(RenderTargetManager& targets)
{
    StageTiming timing("EdgeStage-Blend");
    targets.beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), false, 1.0f, false, 0);
    const RenderTarget* edge = targets.findRenderTarget(RTT_EdgePassMap);
    DepthStencilView* depth = edge != nullptr ? edge->getDepthStencilView() : nullptr;
    // The extract's depth is put in place after the scene colour has begun and taken off before it
    // ends, so the composition is tested against the queued objects instead of the scene.
    if (depth != nullptr)
        depth->onAttached();
    m_composition.material->setTexture(0, colourOf(targets, RTT_EdgePassMap_Blur));
    m_composition.draw();
    // The scene colour keeps its own depth for the passes after this one.
    if (depth != nullptr)
        depth->onDetached();
    targets.endRenderTarget(RTI_LDRSceneColorMap);
}
}
