// The ambient occlusion of a 1280 x 720 G-buffer (the "SSAO" pass and its blur), timed with the
// GPU's time-elapsed query, against one full-screen copy of a frame of that size timed the same
// way, from an RGBA8 target into another of the same size and format. Target: at most 8. The
// second pair packs 10,000 bake candidates of one size into pages against a stable sort of the
// same candidates alone. Target: at most 3.
#include "bench/support/EngineShaderFolder.h"
#include "bench/support/GPUTiming.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/debug/GPUTimeObject.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/rendercore/Renderable.h"
#include "engine/rendercore/ScreenQuad.h"
#include "engine/renderstage/BakeRenderStage.h"
#include "engine/renderstage/SSAOHelper.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr std::int32_t FrameWidth = 1280;
constexpr std::int32_t FrameHeight = 720;

// Holds what both timed passes share. make() has to return true before copy() or helper is used.
// The destructor also runs after a make() that gave up part-way, so some members may still be
// empty then.
struct SSAOBench
{
    std::unique_ptr<Bench::EngineShaderFolder> shaders;
    std::unique_ptr<GPUTimeObject> timer;
    ScreenQuad quad;
    std::unique_ptr<SSAOHelper> helper;

    // Builds from the renderer upwards and returns false at the first thing that is missing; the
    // || chain stops there too, so without a timer the deferred targets are not set up.
    bool make()
    {
        GLES2Renderer* renderer = Bench::headlessRenderer(FrameWidth, FrameHeight);
        if (renderer == nullptr)
            return false;
        Singleton<Root>::create();
        shaders = std::make_unique<Bench::EngineShaderFolder>(PELORIN_ENGINE_SHADERS, "ssao-bench");
        Singleton<SceneManager>::create();
        timer.reset(renderer->createGPUTimeObject());
        RenderTargetManager& targets = *RenderTargetManager::current();
        if (timer == nullptr || !targets.initDeferredRenderRT() || !quad.buildBuffers())
            return false;
        // Geometry everywhere: no pixel leaves the kernel early.
        targets.beginRenderTarget(RTI_GBuffer, true, Color(0.5f, 1.0f, 0.5f, 0.5f), true, 0.5f, false, 0);
        targets.endRenderTarget(RTI_GBuffer);
        // Nothing is drawn between begin and end: the begin call alone fills the target that
        // copy() reads.
        targets.beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.8f, 0.6f, 0.4f, 1.0f), true, 1.0f, false, 0);
        targets.endRenderTarget(RTI_LDRSceneColorMap);
        helper = std::make_unique<SSAOHelper>();
        // The helper gets plain pointers into quad, which keeps ownership, so the quad must not be
        // replaced while the helper is in use.
        helper->initialize(quad.vertices.get(), quad.indices.get());
        return true;
    }

    void copy()
    {
        RenderTargetManager::current()->updateRenderTarget(RTI_LDRSceneColorMap, RTI_SceneColorMap, false, false,
                                                           false);
    }

    // Takes things down by hand, because members would otherwise go only after this body, when the
    // singletons are already destroyed. The helper goes before the quad whose data it was given,
    // and Root, created first, goes last.
    ~SSAOBench()
    {
        helper.reset();
        quad = ScreenQuad();
        timer.reset();
        if (SceneManager* scene = SceneManager::Instance())
            scene->shutdown();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        shaders.reset();
        Singleton<Root>::destroy();
    }
};

// Runs both passes in each iteration, so a change in GPU clock or load falls on both sums rather
// than on one side.
void SSAOWithBlurVersusOneFullScreenCopy(benchmark::State& state)
{
    SSAOBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display, no GPU timer query or no G-buffer");
    // The first pass compiles the programs and makes the targets; it is not timed.
    bench.helper->render();
    bench.copy();
    // Waits until the GPU has finished the warm-up, so none of its work runs on into the first
    // timed query.
    glFinish();
    // Asked only now because the targets come into being during the first render.
    if (!bench.helper->isTargetsReady())
        return state.SkipWithError("no ambient-occlusion targets");
    std::chrono::nanoseconds ours{};
    std::chrono::nanoseconds reference{};
    for (auto _ : state)
    {
        ours += Bench::gpuTime(*bench.timer, [&] { bench.helper->render(); });
        reference += Bench::gpuTime(*bench.timer, [&] { bench.copy(); });
    }
    // A sum of zero means no time was ever read; stopping here also keeps a zero out of the
    // comparison.
    if (ours.count() == 0 || reference.count() == 0)
        return state.SkipWithError("the GPU timer query gave no result");
    Bench::setSideBySideCounters(state, ours, reference, 1);
}

void PackingTenThousandCandidatesVersusTheirStableSort(benchmark::State& state)
{
    constexpr std::size_t count = 10000;
    // Owns the objects the candidates point to. Each is allocated on its own, so its address stays
    // the same when the vector grows.
    std::vector<std::unique_ptr<Renderable>> renderables;
    std::vector<BakeRenderStage::BakeCandidate> candidates;
    for (std::size_t i = 0; i < count; ++i)
    {
        renderables.push_back(std::make_unique<Renderable>(nullptr));
        candidates.push_back(BakeRenderStage::BakeCandidate{BakeRenderStage::itemSizeOf(256.0f), renderables.back().get()});
    }
    Bench::timeSideBySide(
        state, 4,
        [&](int) {
            // A new stage each time keeps pages from piling up between calls; making and
            // destroying it counts towards our time.
            BakeRenderStage stage;
            stage.packCandidates(candidates);
            benchmark::DoNotOptimize(stage.getPages().data());
        },
        [&](int) {
            // The sort works in place, so it gets a copy, whose cost counts towards the reference.
            std::vector<BakeRenderStage::BakeCandidate> sorted = candidates;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const BakeRenderStage::BakeCandidate& a, const BakeRenderStage::BakeCandidate& b) {
                                 // Largest first. With equal sizes this is false for each pair,
                                 // and a stable sort then leaves the candidates in their original
                                 // order.
                                 return a.size > b.size;
                             });
            benchmark::DoNotOptimize(sorted.data());
        },
        [] {});
}

// Real time, since waiting for the GPU hardly shows as CPU time and would mislead the choice of
// iteration count.
BENCHMARK(SSAOWithBlurVersusOneFullScreenCopy)->UseRealTime();
BENCHMARK(PackingTenThousandCandidatesVersusTheirStableSort);
}
