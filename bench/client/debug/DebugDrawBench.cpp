// The debug drawing against the simple geometry renderer it draws with, both in the same
// iteration on a Mesa surfaceless context: 100,000 segments through drawLine and the frame step
// (with no world: the physics, overlays and scripts add nothing), against the same segments
// through a renderer's drawLine, upload and queue directly. The segments lie inside one pixel,
// so that the CPU side is measured, not llvmpipe's fill. Target: at most 1.1.
#include "bench/support/LineBenchScene.h"
#include "bench/support/SideBySideTiming.h"
#include "client/debug/DebugDraw.h"
#include "engine/helpergeometry/SimpleGeometryRenderer.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace ZEPH;

constexpr std::uint32_t kColour = 0xFF8000FF;

void DebugDrawLinesVersusTheRendererDirectly(benchmark::State& state)
{
    RenderQueue* queue = Bench::lineBenchQueue(QUADRON::DebugDraw::QueueName, PELORIN_ENGINE_SHADERS, "debugdraw-bench");
    if (queue == nullptr)
    {
        state.SkipWithError("no EGL display");
        return;
    }
    Renderer& renderer = *Renderer::current();
    QUADRON::DebugDraw* debug = Singleton<QUADRON::DebugDraw>::replace();
    debug->setSwitch(QUADRON::DebugDraw::Enabled, true);
    const Vector3 step(0.0001f, 0.0f, 0.0f);
    const auto drawQueue = [queue] {
        queue->renderQueue(false);
        queue->clearRenderables();
        GPUBuffer::flushDelayRelease();
    };
    const auto ours = [&](int) {
        for (int i = 0; i < Bench::kLineSegments; ++i)
            debug->drawLine(Bench::lineSegmentStart(i), Bench::lineSegmentStart(i) + step, kColour);
        debug->render();
        drawQueue();
    };
    SimpleGeometryRenderer lines(QUADRON::DebugDraw::QueueName, 0, RenderInput::LineList);
    const auto reference = [&](int) {
        for (int i = 0; i < Bench::kLineSegments; ++i)
            lines.drawLine(Bench::lineSegmentStart(i), Bench::lineSegmentStart(i) + step, kColour);
        lines.upload();
        lines.render();
        drawQueue();
    };

    renderer.setInRender(true);
    // The first frame makes the materials and links the program.
    ours(0);
    reference(0);
    glFinish();
    Bench::timeSideBySide(state, 1, ours, reference, [] { glFinish(); });
    renderer.setInRender(false);
    Singleton<QUADRON::DebugDraw>::destroy();
    Material::clearCurrent();
}

BENCHMARK(DebugDrawLinesVersusTheRendererDirectly)->Unit(benchmark::kMillisecond);
}
