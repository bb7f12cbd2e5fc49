// One frame through the render stage list (empty queues, forward scene colour, straight UI)
// against a hand-written sequence of the same work: the scene colour begun with its clears, the
// scene's empty pass, the post-processing chain's frame size and bloom queue, the empty UI queue
// (no depth clear: none of its draws tests depth), the copy to the back buffer. The dispatch's
// GL calls are switched off, so that the engine's side is measured; before timing, both frames
// are run once with them on and must copy the scene colour over the whole back buffer. Target:
// at most 1.15. The second benchmark counts the heap allocations (operator new) of a frame with
// CPU timing on, after a first frame that stores the labels: target 0.
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/TimeStamp.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/renderstage/RenderStageManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>

namespace
{
std::atomic<std::int64_t> g_stageBenchAllocations{0};
}

void* operator new(std::size_t size)
{
    g_stageBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

// The compiler cannot tell that the replaced operator new above is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace
{
using namespace ZEPH;

constexpr GLint BackBufferSize = 64;

class GLCallsOff
{
public:
    GLCallsOff() { GLES2Dispatch::setGLOff(true); }
    ~GLCallsOff() { GLES2Dispatch::setGLOff(false); }
    GLCallsOff(const GLCallsOff&) = delete;
    GLCallsOff& operator=(const GLCallsOff&) = delete;
};

struct StageBench
{
    SceneManager* scene = nullptr;
    RenderStageManager* stages = nullptr;

    bool make()
    {
        // The stages' programs and textures come from the media tree, as in a game.
        Bench::MediaResources& resources = Bench::processMediaResources(PELORIN_MEDIA_ROOT, "renderstage-bench");
        if (Bench::headlessRenderer(BackBufferSize, BackBufferSize) == nullptr || !resources.loadEnginePrograms())
            return false;
        Singleton<Root>::create();
        // The root has no folders of its own here.
        ResourceRootPaths::setCurrent(&resources);
        std::ofstream(resources.gameFolder() + "/RenderQueueDefine.json")
            << "{\"RenderQueueGroup\": {\"RenderQueue\": [{\"name\": \"Background\"}, {\"name\": \"Scene\"}, "
               "{\"name\": \"Effect\"}, {\"name\": \"FPV\"}, {\"name\": \"UI\"}]}}";
        scene = Singleton<SceneManager>::create();
        scene->initRenderQueueGroup();
        stages = Singleton<RenderStageManager>::create();
        stages->initialize();
        return scene->getRenderQueue("UI") != nullptr;
    }

    // What the stages' frame does, written out; false when its copy to the back buffer failed.
    bool handWritten()
    {
        RenderTargetManager& targets = *RenderTargetManager::current();
        targets.releasePendingRenderTargets();
        targets.beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.0f, 0.0f, 0.0f, 1.0f), true, 1.0f, false, 0);
        scene->renderScene();
        // The post-processing chain with every pass off still reads the frame's size and
        // empties the bloom queue.
        benchmark::DoNotOptimize(targets.findRenderTarget(RTI_LDRSceneColorMap)->getWidth());
        if (RenderQueue* bloom = scene->getRenderQueue("Bloom"))
            bloom->clearRenderables();
        // Nothing queued for the UI tests depth (nothing is queued): the stages clear no depth
        // for it either.
        targets.beginRenderTarget(RTI_LDRSceneColorMap, false, Color(), false, 1.0f, false, 0);
        RenderQueue* ui = scene->getRenderQueue("UI");
        ui->renderQueue(false);
        ui->clearRenderables();
        targets.endRenderTarget(RTI_LDRSceneColorMap);
        return targets.updateRenderTarget(RTI_LDRSceneColorMap, RTI_DefaultBackBuffer, false, false, false);
    }

    // Whether both frames, with the GL calls on, copy the scene colour (cleared to black) over the
    // whole back buffer, cleared to another colour first: its corners and centre are read back
    // from the frame buffer the back buffer adopted, 0 on the headless pbuffer.
    // The hand-written frame must also report its copy done with the GL calls off, as it is timed.
    bool bothFillTheBackBuffer()
    {
        const auto fills = [](const auto& frame)
        {
            // Cleared through the renderer, whose state cache a raw clear colour would outdate.
            RenderTargetManager& targets = *RenderTargetManager::current();
            targets.beginRenderTarget(RTI_DefaultBackBuffer, true, Color(0.25f, 0.5f, 0.75f, 1.0f), false, 1.0f, false, 0);
            targets.endRenderTarget(RTI_DefaultBackBuffer);
            if (!frame())
                return false;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            constexpr GLint last = BackBufferSize - 1;
            const GLint points[5][2] = {{0, 0}, {last, 0}, {0, last}, {last, last}, {last / 2, last / 2}};
            for (const auto& point : points)
            {
                std::uint8_t pixel[4] = {255, 255, 255, 255};
                glReadPixels(point[0], point[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0)
                    return false;
            }
            return true;
        };
        const bool stageListFills = fills([this] {
            stages->render();
            return true;
        });
        const bool handWrittenFills = fills([this] { return handWritten(); });
        GLCallsOff noGL;
        return stageListFills && handWrittenFills && handWritten();
    }

    ~StageBench()
    {
        Singleton<RenderStageManager>::destroy();
        if (scene != nullptr)
            scene->shutdown();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        Singleton<Root>::destroy();
    }
};

void StageListFrameVersusHandWrittenFrame(benchmark::State& state)
{
    StageBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform), or no queue definition");
    if (!bench.bothFillTheBackBuffer())
        return state.SkipWithError("a frame left part of the back buffer unfilled, or its copy failed");
    GLCallsOff noGL;
    Bench::timeSideBySide(state, 16, [&](int) { bench.stages->render(); }, [&](int) { bench.handWritten(); }, [] {});
}

void StageListFrameAllocationsWithCPUTiming(benchmark::State& state)
{
    StageBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform), or no queue definition");
    GLCallsOff noGL;
    CPUTimer::SetEnabled(true);
    CPUTimer::StartNewFrame(TimeStamp::now());
    bench.stages->render();
    CPUTimer::StartNewFrame(TimeStamp::now());
    std::int64_t allocations = 0;
    for (auto _ : state)
    {
        const std::int64_t before = g_stageBenchAllocations.load(std::memory_order_relaxed);
        bench.stages->render();
        allocations += g_stageBenchAllocations.load(std::memory_order_relaxed) - before;
        state.PauseTiming();
        CPUTimer::StartNewFrame(TimeStamp::now());
        state.ResumeTiming();
    }
    CPUTimer::SetEnabled(false);
    CPUTimer::StartNewFrame(TimeStamp::now());
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

BENCHMARK(StageListFrameVersusHandWrittenFrame);
BENCHMARK(StageListFrameAllocationsWithCPUTiming);
}
