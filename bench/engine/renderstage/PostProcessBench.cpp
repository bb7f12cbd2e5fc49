// Each post-processing pass over a 1280 x 720 frame on the GPU, timed with the GPU's
// time-elapsed query, against one plain full-screen copy of the same frame timed the same way.
// Targets: a single-draw pass (its draw plus the copy back) at most 2.0, the anti-aliasing at
// most 3.0, the diffusion at most 2.5, and four active script materials at most 5.0.
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/debug/GPUTimeObject.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/PostProcessGameMatHelper.h"
#include "engine/renderstage/PostProcessRenderStage.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <memory>
#include <string>

namespace
{
using namespace ZEPH;

constexpr std::int32_t FrameWidth = 1280;
constexpr std::int32_t FrameHeight = 720;

struct PostProcessBench
{
    SceneManager* scene = nullptr;
    RenderStageManager* stages = nullptr;
    PostProcessRenderStage* post = nullptr;
    std::unique_ptr<GPUTimeObject> timer;

    bool make()
    {
        // The stages' programs and textures come from the media tree, as in a game.
        Bench::MediaResources& resources = Bench::processMediaResources(PELORIN_MEDIA_ROOT, "post-process-bench");
        GLES2Renderer* renderer = Bench::headlessRenderer(FrameWidth, FrameHeight);
        if (renderer == nullptr || !resources.loadEnginePrograms())
            return false;
        Root* root = Singleton<Root>::create();
        // The root has no folders of its own here.
        ResourceRootPaths::setCurrent(&resources);
        std::ofstream(resources.gameFolder() + "/RenderQueueDefine.json")
            << "{\"RenderQueueGroup\": {\"RenderQueue\": [{\"name\": \"Scene\"}, {\"name\": \"Bloom\"}]}}";
        scene = Singleton<SceneManager>::create();
        scene->initRenderQueueGroup();
        stages = Singleton<RenderStageManager>::create();
        stages->initialize();
        post = static_cast<PostProcessRenderStage*>(stages->getRenderStageByID(PostProcessRenderStage::ID));
        timer.reset(renderer->createGPUTimeObject());
        RenderTargetManager& targets = *RenderTargetManager::current();
        targets.beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.8f, 0.6f, 0.4f, 1.0f), true, 1.0f, false, 0);
        targets.endRenderTarget(RTI_LDRSceneColorMap);
        RenderSwitches& switches = root->getRenderSettings().switches();
        switches.lutTextureName = "lut_identity.png";
        switches.patternTorchStrength = 0.5f;
        switches.patternSpeedLine[0] = 0.5f;
        switches.topBottomCoverHeight = 0.1f;
        return post != nullptr && timer != nullptr;
    }

    // The work's GPU time; zero when the query gives no result. llvmpipe draws a target's
    // commands only when they are flushed, so the work is finished inside the query.
    template <typename Work>
    std::chrono::nanoseconds gpuTime(Work work)
    {
        timer->begin();
        work();
        glFinish();
        timer->end();
        glFinish();
        for (int polls = 0; polls < 1000 && !timer->isResultAvailable(); ++polls)
            glFinish();
        return std::chrono::nanoseconds(timer->isResultAvailable() ? timer->getResult() : 0);
    }

    static void copy()
    {
        RenderTargetManager::current()->updateRenderTarget(RTI_LDRSceneColorMap, RTI_LDRSceneColorMap_Half, false,
                                                           false, false);
    }

    ~PostProcessBench()
    {
        timer.reset();
        Singleton<RenderStageManager>::destroy();
        if (scene != nullptr)
            scene->shutdown();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        Singleton<Root>::destroy();
    }
};

void timePass(benchmark::State& state, const std::function<void(PostProcessBench&)>& prepare,
              const std::function<void(PostProcessBench&)>& pass)
{
    PostProcessBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display or no GPU timer query");
    if (prepare)
        prepare(bench);
    // The first run compiles the programs and makes the targets; it is not timed.
    pass(bench);
    PostProcessBench::copy();
    glFinish();
    std::chrono::nanoseconds ours{};
    std::chrono::nanoseconds reference{};
    for (auto _ : state)
    {
        ours += bench.gpuTime([&] { pass(bench); });
        reference += bench.gpuTime([] { PostProcessBench::copy(); });
    }
    if (ours.count() == 0 || reference.count() == 0)
        return state.SkipWithError("the GPU timer query gave no result");
    Bench::setSideBySideCounters(state, ours, reference, 1);
}

using PassOf = PostProcessPassSteps::Pass PostProcessPassSteps::*;

void SinglePassVersusOneCopy(benchmark::State& state, PassOf pass)
{
    timePass(state, nullptr, [pass](PostProcessBench& bench) { (bench.post->passes().*pass).draw(); });
}

void FourScriptMaterialsVersusOneCopy(benchmark::State& state)
{
    timePass(
        state,
        [](PostProcessBench&) {
            for (const char* name : {"A", "B", "C", "D"})
            {
                PostProcessRenderStage::GameMatHelper::addMaterial(name, "TopBottomCover", "ScnSamp",
                                                                   "CoverColor height");
                PostProcessRenderStage::GameMatHelper::activateMaterial(name, true);
                // A script gives each of its parameters its value, and so its type.
                _setParam<Vector4>(name, "CoverColor", Vector4(0.0f, 0.0f, 0.0f, 1.0f));
            }
            _setParam<float>("D", "height", 0.1f);
        },
        [](PostProcessBench& bench) { bench.post->passes().scriptMaterials.draw(); });
}

BENCHMARK_CAPTURE(SinglePassVersusOneCopy, AntiAliasing, &PostProcessPassSteps::antiAliasing)->UseRealTime();
BENCHMARK_CAPTURE(SinglePassVersusOneCopy, Diffusion, &PostProcessPassSteps::diffusion)->UseRealTime();
BENCHMARK_CAPTURE(SinglePassVersusOneCopy, MotionBlur, &PostProcessPassSteps::motionBlur)->UseRealTime();
BENCHMARK_CAPTURE(SinglePassVersusOneCopy, RadialBlur, &PostProcessPassSteps::radialBlur)->UseRealTime();
BENCHMARK_CAPTURE(SinglePassVersusOneCopy, Vignette, &PostProcessPassSteps::vignette)->UseRealTime();
BENCHMARK_CAPTURE(SinglePassVersusOneCopy, Glitch, &PostProcessPassSteps::glitch)->UseRealTime();
BENCHMARK_CAPTURE(SinglePassVersusOneCopy, ColourLookup, &PostProcessPassSteps::colourLookup)->UseRealTime();
BENCHMARK_CAPTURE(SinglePassVersusOneCopy, Torch, &PostProcessPassSteps::torch)->UseRealTime();
BENCHMARK_CAPTURE(SinglePassVersusOneCopy, SpeedLine, &PostProcessPassSteps::speedLine)->UseRealTime();
BENCHMARK_CAPTURE(SinglePassVersusOneCopy, Cover, &PostProcessPassSteps::cover)->UseRealTime();
BENCHMARK(FourScriptMaterialsVersusOneCopy)->UseRealTime();
}
