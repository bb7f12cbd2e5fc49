/*
 * Draws the queued UI by one of two routes, chosen anew each frame from the root's blend switch.
 * The direct route draws into the scene colour itself; the blended one fills a separate target,
 * copies the scene and joins the two with a full-screen quad. Both leave the queue empty, and the
 * bloom call comes after either. The blended route depends on initialize for its material and
 * quad, while the direct route needs neither.
 */
#include "engine/renderstage/UIRenderStage.h"

#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/renderstage/ScreenSampler.h"
#include "engine/renderstage/StageTiming.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"

namespace ZEPH
{
namespace
{
constexpr std::int32_t kSceneCopyUnit = 0;
constexpr std::int32_t kUIUnit = 1;
// Set-up hands the addresses of these elements to the material, so the unit numbers sit in static
// storage rather than in locals that would end with the function.
constexpr std::int32_t kBlendUnits[] = {kSceneCopyUnit, kUIUnit};

void drawAndEmpty(RenderQueue& queue)
{
    queue.renderQueue(false);
    // Emptied straight after the draw, so nothing from this frame is left to be drawn again in the
    // next.
    queue.clearRenderables();
}

// Whether a draw of the queue tests depth, so that the target's depth has to be cleared first: a
// material without its own depth state draws with the renderer's, which may test.
bool testsDepth(const RenderQueue& queue)
{
    // One renderable that tests is enough, and a missing renderable or material counts as testing
    // too, so doubt leads to a clear. An empty queue gives false.
    for (const Renderable* renderable : queue.getRenderables())
    {
        const Material* material = renderable != nullptr ? renderable->getMaterial() : nullptr;
        const DepthStencilState* depth = material != nullptr ? material->getDepthState() : nullptr;
        if (depth == nullptr || depth->getDesc().depthEnable)
            return true;
    }
    return false;
}

// The renderer's default viewport at the texture's size, made current.
void fitViewportTo(Renderer& renderer, const Texture* texture)
{
    Viewport* viewport = renderer.getDefaultViewport();
    // With either one missing, the current viewport stays as it is. Otherwise only the size
    // changes; the left and top edges are kept.
    if (viewport == nullptr || texture == nullptr)
        return;
    viewport->resize(viewport->getLeft(), viewport->getTop(), texture->getWidth(), texture->getHeight());
    renderer.setViewport(viewport);
}

Texture* firstColourTexture(RenderTargetManager& targets, std::uint32_t id)
{
    RenderTarget* target = targets.getRenderTargetByID(id);
    return target != nullptr ? target->getColourTexture(0) : nullptr;
}
}

// The qualified name states which destroy runs: inside a destructor a virtual call would not reach
// an override in a derived class.
UIRenderStage::~UIRenderStage() { UIRenderStage::destroy(); }

bool UIRenderStage::initialize()
{
    if (m_bInitialised)
        return true;
    m_pBlendMaterial = Material::create("MaterialBlendUI");
    Material& material = *m_pBlendMaterial;
    material.setShaderProgram("Blend_UI");
    material.updateSortKey();
    DepthStencilState::DepthStencilDesc depth;
    // The blend pass begins without clearing depth, so its quad must not be tested against depth
    // values left there earlier.
    depth.depthEnable = false;
    depth.writeDepth = false;
    material.setDepthState(depth);
    // The scene copy is read with point filtering. The UI is read with linear filtering, as its
    // fixed-size target may be stretched over a scene of another size.
    for (const std::int32_t unit : kBlendUnits)
        material.setSamplerState(unit, screenSampler(unit == kSceneCopyUnit ? SamplerState::FO_POINT
                                                                            : SamplerState::FO_LINEAR));
    // Without the program no quad is built, yet initialize still succeeds; renderBlended notices
    // the missing input and leaves out its draw.
    if (material.getShaderProgram() != nullptr)
        m_quad.build(ScreenQuad::vertexElements(), &material);
    material.clearShaderParams(0);
    material.addShaderParam("texSampler0", SPT_TEXTURE, &kBlendUnits[0], 1, 0);
    material.addShaderParam("texSampler1", SPT_TEXTURE, &kBlendUnits[1], 1, 0);
    m_bInitialised = true;
    return true;
}

void UIRenderStage::destroy()
{
    // An explicit destroy may be followed by the one in the destructor; the second ends here.
    if (!m_bInitialised)
        return;
    m_pBlendMaterial = nullptr;
    m_quad = ScreenQuad();
    m_bInitialised = false;
}

void UIRenderStage::render()
{
    SceneManager* scene = SceneManager::Instance();
    // Asked every frame, remembered while the queue list stays as it was (main thread only).
    static RenderQueueIndex::Remembered s_queue;
    RenderQueue* queue = scene != nullptr ? scene->getRenderQueue("UI", s_queue) : nullptr;
    RenderTargetManager* targets = RenderTargetManager::current();
    const Root* root = Root::Instance();
    // Leaving here skips the bloom call as well. The root is not required: without it the direct
    // route is taken and the bloom counts as off.
    if (queue == nullptr || targets == nullptr)
        return;
    if (root != nullptr && root->getRenderSettings().switches().enableUIRenderStageBlend)
    {
        renderBlended(*queue);
    }
    else
    {
        StageTiming timing("(RT)UIRenderStage", StageTiming::CpuOnly);
        // The scene's colour is not cleared, because the UI goes on top of it.
        targets->beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), testsDepth(*queue), 1.0f, false, 0);
        drawAndEmpty(*queue);
        targets->endRenderTarget(RTI_LDRSceneColorMap);
    }
    // Untimed with the bloom off, the call would only open and close its empty scope.
    const bool blooms = root != nullptr && root->getRenderSettings().switches().enableBloom;
    RenderStageManager* stages = RenderStageManager::Instance();
    if (stages != nullptr && (blooms || StageTiming::timesTheFrame()))
        stages->bloomRender(true);
}

// Needs the target manager that render has already found; the renderer and both textures may be
// null.
void UIRenderStage::renderBlended(RenderQueue& queue)
{
    RenderTargetManager& targets = *RenderTargetManager::current();
    Renderer* renderer = Renderer::current();
    Texture* copy = firstColourTexture(targets, RTI_LDRSceneColorMap_Half);
    Texture* ui = firstColourTexture(targets, RTI_MainUI);
    {
        StageTiming timing("(RT)UIRenderStage1", StageTiming::CpuOnly);
        // Cleared to transparent black, so pixels that no UI element touches reach the blend with
        // alpha 0. Depth is cleared here whatever the queue holds.
        targets.beginRenderTarget(RTI_MainUI, true, Color(0.0f, 0.0f, 0.0f, 0.0f), true, 1.0f, false, 0);
        if (renderer != nullptr)
            fitViewportTo(*renderer, ui);
        drawAndEmpty(queue);
        targets.endRenderTarget(RTI_MainUI);
        // The default viewport belongs to the renderer and would otherwise keep the UI target's
        // size for the draws that follow.
        if (renderer != nullptr)
            fitViewportTo(*renderer, copy);
    }
    StageTiming timing("(RT)UIRenderStage blend", StageTiming::CpuOnly);
    // The copy has to be made before the blend begins, because the blend writes to the scene
    // colour and needs the scene as its input too.
    targets.updateRenderTarget(RTI_LDRSceneColorMap, RTI_LDRSceneColorMap_Half, false, false, false);
    targets.beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), false, 1.0f, false, 0);
    // If one of these is missing, the target is begun and ended without a draw, and the scene
    // colour stays as it was.
    if (m_pBlendMaterial && m_quad.input && renderer != nullptr)
    {
        m_pBlendMaterial->clearTexture(kSceneCopyUnit);
        m_pBlendMaterial->clearTexture(kUIUnit);
        m_pBlendMaterial->setTexture(kSceneCopyUnit, copy);
        m_pBlendMaterial->setTexture(kUIUnit, ui);
        if (m_pBlendMaterial->active())
            renderer->render(m_quad.input.get(), true, false);
    }
    targets.endRenderTarget(RTI_LDRSceneColorMap);
}
}
