/*
 * Runs the post-processing chain and owns the resources it draws with. The constructor wraps each
 * pass object in set-up, draw and release steps; initialize and destroy run the first and last of
 * these, and render walks the switch table for the draws. A frame goes through the passes before
 * bloom, the bloom, the passes after it, any screenshots and then the composition, while a frame
 * with nothing to draw only advances the composition's state. Passes keep references to the stage
 * and its quad, so the quad is built before them and dropped after them.
 */
#include "engine/renderstage/PostProcessRenderStage.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/PeriodicPhase.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/DualKawaseBlurringHelper.h"
#include "engine/renderstage/GaussianBlurringHelper.h"
#include "engine/renderstage/PostProcessGameMatHelper.h"
#include "engine/renderstage/PostProcessSwitches.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/renderstage/ScreenShotTask.h"
#include "engine/renderstage/StageTiming.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
namespace
{
// Calling an empty std::function throws std::bad_function_call, so a step that was not installed
// is skipped.
void runPassStep(const std::function<void()>& step)
{
    if (step)
        step();
}

void drawPassTimed(const char* label, const PostProcessPassSteps::Pass& pass)
{
    StageTiming timing(label);
    runPassStep(pass.draw);
}

// The composition's passes are timed together by its caller. Flattened, so that each setting is
// read inline rather than through a call of the table's function.
[[gnu::flatten]] void drawSwitchedPasses(const RenderSettings& settings, const PostProcessPassSteps& passes,
                        PostProcessSwitch::Place place)
{
    forEachPostProcessSwitch([&](const PostProcessSwitch& entry) {
        if (entry.place != place || !entry.on(settings))
            return;
        // Composition entries have a null label, so they must not reach the timed path.
        if (place == PostProcessSwitch::Composition)
            runPassStep((passes.*entry.pass).draw);
        else
            drawPassTimed(entry.label, passes.*entry.pass);
    });
}

// Whether the chain draws nothing this frame: no pass switched on that draws (the edge outline
// draws only what is queued for it), no bloom, no screenshot, no active script material. Never
// in a timed frame, which keeps the chain's scopes. Flattened, so that each setting is read in
// place.
[[gnu::flatten]] bool drawsNothing(const Root& root, const PostProcessPassSteps& passes)
{
    if (StageTiming::timesTheFrame())
        return false;
    const RenderSettings& settings = root.getRenderSettings();
    if (settings.switches().enableBloom || root.getScreenShotInfoSize() > 0)
        return false;
    bool draws = false;
    forEachPostProcessSwitch([&](const PostProcessSwitch& entry) {
        // With only the edge switch on, this stays false until something is queued for the
        // outline, as that entry has readsSceneColour false. Once draws is true, the remaining
        // settings are not read.
        draws = draws || (entry.on(settings) && (entry.readsSceneColour || EdgeOutlinePass::hasQueued()));
    });
    return !draws && !(passes.hasActiveScriptMaterials && passes.hasActiveScriptMaterials());
}

template <typename PassObject>
PostProcessPassSteps::Pass stepsOf(PassObject& pass, PostProcessRenderStage& stage)
{
    // The steps hold references, not copies, so the pass and the stage must outlive them; here
    // both the passes and the steps are members of the same stage.
    return {[&pass, &stage] { pass.setUp(stage); }, [&pass] { pass.draw(); }, [&pass] { pass.release(); }};
}
}

PostProcessRenderStage::PostProcessRenderStage() : RenderStage(ID) { installPasses(); }

// Released here because the base destructor could no longer reach this class's destroy, and while
// the pass objects and the quad still exist.
PostProcessRenderStage::~PostProcessRenderStage() { destroy(); }

void PostProcessRenderStage::installPasses()
{
    Passes& objects = m_passObjects;
    m_passes.antiAliasing = stepsOf(objects.antiAliasing, *this);
    m_passes.diffusion = stepsOf(objects.diffusion, *this);
    // Written out by hand because this pass's setUp takes no stage, which stepsOf would hand it.
    m_passes.edge = {[&objects] { objects.edge.setUp(); }, [&objects] { objects.edge.draw(); },
                     [&objects] { objects.edge.release(); }};
    m_passes.motionBlur = stepsOf(objects.motionBlur, *this);
    m_passes.radialBlur = stepsOf(objects.radialBlur, *this);
    m_passes.vignette = stepsOf(objects.vignette, *this);
    m_passes.glitch = stepsOf(objects.glitch, *this);
    m_passes.colourLookup = stepsOf(objects.colourLookup, *this);
    m_passes.torch = stepsOf(objects.torch, *this);
    m_passes.speedLine = stepsOf(objects.speedLine, *this);
    m_passes.cover = stepsOf(objects.cover, *this);
    // The helper lives from set-up to release, so the other steps test the pointer in case they
    // run outside that span.
    m_passes.scriptMaterials = {[this] { m_pGameMaterials = std::make_unique<GameMatHelper>(*this); },
                                [this] {
                                    if (m_pGameMaterials)
                                        m_pGameMaterials->draw();
                                },
                                [this] { m_pGameMaterials.reset(); }};
    m_passes.hasActiveScriptMaterials = [this] { return m_pGameMaterials && m_pGameMaterials->hasActive(); };
}

bool PostProcessRenderStage::initialize()
{
    // setEnable calls initialize each time the stage goes from off to on, so a stage that is
    // already built must return without building again.
    if (m_bInitialised)
        return true;
    // Comes first because the blurs below take raw pointers to these buffers, and passes reach the
    // quad through the stage.
    m_quad.buildBuffers();
    GaussianBlurringHelper::initialize(m_quad.vertices.get(), m_quad.indices.get());
    DualKawaseBlurringHelper::initialize(m_quad.vertices.get(), m_quad.indices.get());
    for (PostProcessPassSteps::Pass* pass :
         {&m_passes.diffusion, &m_passes.vignette, &m_passes.edge, &m_passes.motionBlur, &m_passes.radialBlur,
          &m_passes.glitch, &m_passes.scriptMaterials, &m_passes.torch, &m_passes.speedLine, &m_passes.cover,
          &m_passes.colourLookup, &m_passes.antiAliasing})
        runPassStep(pass->setUp);
    m_bInitialised = true;
    return true;
}

void PostProcessRenderStage::destroy()
{
    if (!m_bInitialised)
        return;
    ZEPH_PROFILE_NAMED("ZEPH::PostProcessRenderStage::destroy");
    GaussianBlurringHelper::destroy();
    DualKawaseBlurringHelper::destroy();
    for (PostProcessPassSteps::Pass* pass :
         {&m_passes.diffusion, &m_passes.vignette, &m_passes.edge, &m_passes.motionBlur, &m_passes.radialBlur,
          &m_passes.glitch, &m_passes.scriptMaterials, &m_passes.torch, &m_passes.speedLine, &m_passes.cover,
          &m_passes.colourLookup, &m_passes.antiAliasing})
        runPassStep(pass->release);
    // Replaced last: until the passes are released, their materials and draws may still refer to
    // the old buffers.
    m_quad = ScreenQuad();
    m_bInitialised = false;
}

void PostProcessRenderStage::render()
{
    ZEPH_PROFILE_NAMED("ZEPH::PostProcessRenderStage::render");
    Root* root = Root::Instance();
    RenderTargetManager* targets = RenderTargetManager::current();
    if (root == nullptr || targets == nullptr)
        return;
    // Updated before any pass draws, because script materials read m_screenSize by address.
    // Without the target, the previous size stays.
    if (const RenderTarget* scene = targets->findRenderTarget(RTI_LDRSceneColorMap))
        m_screenSize = Vector2(static_cast<float>(scene->getWidth()), static_cast<float>(scene->getHeight()));
    // The common frame without post-processing skips the chain's walk and calls.
    if (drawsNothing(*root, m_passes))
    {
        advanceComposition(*root);
        return;
    }
    const RenderSettings& settings = root->getRenderSettings();

    drawSwitchedPasses(settings, m_passes, PostProcessSwitch::BeforeBloom);
    if (RenderStageManager* stages = RenderStageManager::Instance())
        stages->bloomRender(false);
    drawSwitchedPasses(settings, m_passes, PostProcessSwitch::AfterBloom);
    // Taken before the composition, so the glitch, colour lookup, torch, speed lines, cover and
    // script materials are drawn only after the capture call.
    if (root->getScreenShotInfoSize() > 0)
        captureScreenShots(*root, *targets);
    renderComposition();
}

void PostProcessRenderStage::renderComposition()
{
    StageTiming timing("composition");
    // Dereferenced without a test because render, the caller, has already returned if there is no
    // root.
    Root& root = *Root::Instance();
    // Advanced before the draws, so the glitch pass sees this frame's time rather than the last
    // one's.
    advanceComposition(root);
    drawSwitchedPasses(root.getRenderSettings(), m_passes, PostProcessSwitch::Composition);
    // Script materials have no entry in the switch table; they run last, over the result of the
    // switched passes.
    if (m_passes.hasActiveScriptMaterials && m_passes.hasActiveScriptMaterials())
        runPassStep(m_passes.scriptMaterials.draw);
}

void PostProcessRenderStage::advanceComposition(const Root& root)
{
    if (SceneManager* scene = SceneManager::Instance())
    {
        // Asked every frame, remembered while the queue list stays as it was (main thread only).
        static RenderQueueIndex::Remembered s_bloom;
        if (RenderQueue* bloom = scene->getRenderQueue("Bloom", s_bloom))
            bloom->clearRenderables();
    }
    constexpr double kGlitchPeriodSeconds = 1000.0;
    // A last frame time of 16 adds 0.016 seconds. The sum is a double because a float near
    // 1,000,000 has steps of 0.0625 and would lose such an increment entirely.
    m_dGlitchSeconds += static_cast<double>(root.getFrameStatistics().getLastFrameTime()) * 0.001;
    // Only the place within the period is narrowed to float, which keeps it precise: a sum of
    // 2500.25 gives 500.25.
    m_fGlitchTimer = phaseInPeriod(m_dGlitchSeconds, kGlitchPeriodSeconds);
}
}
