// The bloom of a 1280 x 720 frame on the GPU (bright pass and Gaussian blur at a quarter of the
// size, composition, copy back), timed with the GPU's time-elapsed query, against six plain
// full-screen copies of the same frame timed the same way. Target: at most 1.0. The second pair
// times a repeated request of the Gaussian filter (answered from its cache) against computing the
// filter afresh. Target: at most 0.05.
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/debug/GPUTimeObject.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/BloomHelper.h"
#include "engine/renderstage/GaussianBlurringHelper.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>

namespace
{
using namespace ZEPH;

constexpr std::int32_t FrameWidth = 1280;
constexpr std::int32_t FrameHeight = 720;
constexpr int CopiesOfTheReference = 6;

struct BloomBench
{
    SceneManager* scene = nullptr;
    RenderStageManager* stages = nullptr;
    std::unique_ptr<GPUTimeObject> timer;

    bool make()
    {
        // The stages' programs and textures come from the media tree, as in a game.
        Bench::MediaResources& resources = Bench::processMediaResources(PELORIN_MEDIA_ROOT, "bloom-bench");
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
        RenderSwitches& switches = root->getRenderSettings().switches();
        switches.enableBloom = true;
        switches.enableFullscreenBloom = true;
        stages = Singleton<RenderStageManager>::create();
        stages->initialize();
        timer.reset(renderer->createGPUTimeObject());
        RenderTargetManager& targets = *RenderTargetManager::current();
        targets.beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.8f, 0.6f, 0.4f, 1.0f), true, 1.0f, false, 0);
        targets.endRenderTarget(RTI_LDRSceneColorMap);
        return timer != nullptr && targets.initBloomRT();
    }

    // The work's GPU time; zero when the query gives no result.
    template <typename Work>
    std::chrono::nanoseconds gpuTime(Work work)
    {
        timer->begin();
        work();
        timer->end();
        glFinish();
        for (int polls = 0; polls < 1000 && !timer->isResultAvailable(); ++polls)
            glFinish();
        return std::chrono::nanoseconds(timer->isResultAvailable() ? timer->getResult() : 0);
    }

    void bloom() { stages->bloomRender(false); }

    void copies()
    {
        RenderTargetManager& targets = *RenderTargetManager::current();
        for (int i = 0; i < CopiesOfTheReference; ++i)
            targets.updateRenderTarget(RTI_LDRSceneColorMap, RTI_LDRSceneColorMap_Half, false, false, false);
    }

    ~BloomBench()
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

void BloomFrameVersusSixFullScreenCopies(benchmark::State& state)
{
    BloomBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display, no GPU timer query or no bloom targets");
    // The first frame compiles the programs; it is not timed.
    bench.bloom();
    bench.copies();
    glFinish();
    std::chrono::nanoseconds ours{};
    std::chrono::nanoseconds reference{};
    for (auto _ : state)
    {
        ours += bench.gpuTime([&] { bench.bloom(); });
        reference += bench.gpuTime([&] { bench.copies(); });
    }
    if (ours.count() == 0 || reference.count() == 0)
        return state.SkipWithError("the GPU timer query gave no result");
    Bench::setSideBySideCounters(state, ours, reference, 1);
}

void CachedGaussianFilterVersusRecomputation(benchmark::State& state)
{
    const GaussianBlurringHelper::FilterParam param{7.0f, 0.0f, 1.0f, 7};
    GaussianBlurringHelper::calculateBlurringFilter(FrameWidth / 4, FrameHeight / 4, param);
    constexpr int perBatch = 256;
    Bench::timeSideBySide(
        state, perBatch,
        [&](int) {
            GaussianBlurringHelper::calculateBlurringFilter(FrameWidth / 4, FrameHeight / 4, param);
            benchmark::DoNotOptimize(GaussianBlurringHelper::horizontalFilter()[1].z);
        },
        [&](int) {
            GaussianBlurringHelper::resetFilterCache();
            GaussianBlurringHelper::calculateBlurringFilter(FrameWidth / 4, FrameHeight / 4, param);
            benchmark::DoNotOptimize(GaussianBlurringHelper::horizontalFilter()[1].z);
        },
        [] {});
}

BENCHMARK(BloomFrameVersusSixFullScreenCopies)->UseRealTime();
BENCHMARK(CachedGaussianFilterVersusRecomputation);
}
