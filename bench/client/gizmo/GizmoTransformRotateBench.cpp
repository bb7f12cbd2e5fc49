// The rotate gizmo's frame at its finest ring (128 segments) against the same three rings built
// once, both in the same iteration: ours rebuilds the ring mesh in world units and queues its
// three drawables; the reference sets the three ring frames, colours and camera values on
// drawables another gizmo filled once, and queues them. Drawn through the transform gizmo pass on
// a 64-pixel Mesa surfaceless context, so the ring's vertices count, not llvmpipe's fill: target
// at most 2. The same frame without drawing shows the CPU share alone (the reference then writes
// no vertex at all), without a target.
#include "bench/support/SideBySideTiming.h"
#include "bench/client/gizmo/GizmoBenchSupport.h"
#include "client/gizmo/GizmoTransformRotate.h"
#include "bench/support/EngineShaderFolder.h"
#include "bench/support/HeadlessRenderer.h"
#include "engine/gizmo/GizmoTransformRenderQueue.h"
#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/tesspass/TessVertexLayouts.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace
{
using namespace ZEPH;

// The three ring frames, colours and camera values set on drawables filled once, and queued.
class PrebuiltRings
{
public:
    PrebuiltRings(GizmoTransformRotate& built, Bench::GizmoQueueHost& host) : m_built(built), m_host(host)
    {
        const Vector3 axes[3] = {Vector3::UNIT_X, Vector3::UNIT_Y, Vector3::UNIT_Z};
        for (std::size_t i = 0; i < 3; ++i)
            m_turns[i] = GizmoTransformBase::lookAtMatrix(Vector3::ZERO, axes[i], Vector3::UNIT_Y);
    }
    void frame()
    {
        const Camera& camera = *Camera::getActiveCamera();
        Matrix4 orientation, translation;
        orientation.fromQuaternion(m_built.getRotation());
        translation.makeTranslation(m_built.getPosition());
        const Matrix4 gizmoFrame = orientation * translation;
        for (GizmoTransformRenderable* renderable : m_built.getRenderables())
        {
            renderable->clearInstanceMatrices();
            for (std::size_t i = 0; i < 3; ++i)
            {
                renderable->addInstanceMatrix(m_turns[i] * gizmoFrame);
                renderable->setPartColor(i, GizmoTransformBase::getColour(i));
            }
            renderable->matProj = camera.getProjectionMatrix();
            renderable->scale = 1.0f;
            renderable->matView = camera.getViewMatrix();
            m_host.queueGizmoRenderable(renderable);
        }
    }

private:
    GizmoTransformRotate& m_built;
    Bench::GizmoQueueHost& m_host;
    std::array<Matrix4, 3> m_turns;
};

// Ours and the reference's gizmo, each rendered once; null when the ring is not at its finest.
bool makeGizmos(benchmark::State& state, std::unique_ptr<GizmoTransformRotate>& ours,
                std::unique_ptr<GizmoTransformRotate>& built, float radiusPx)
{
    ours.reset(GizmoTransformRotate::createWithParameter(5.0f, radiusPx));
    built.reset(GizmoTransformRotate::createWithParameter(5.0f, radiusPx));
    built->render(0.0f);
    ours->render(0.0f);
    if (ours->getRingSegments() != 128)
    {
        state.SkipWithError("the ring is not at its finest detail");
        return false;
    }
    return true;
}

// Before the drawn frame, which makes the process's renderer: without one no buffer is made.
void RotateGizmoFrameVersusRingsBuiltOnce(benchmark::State& state)
{
    Bench::setUpGizmoCamera();
    Bench::GizmoQueueHost host;
    std::unique_ptr<GizmoTransformRotate> ours, built;
    if (!makeGizmos(state, ours, built, 800.0f))
        return;
    PrebuiltRings rings(*built, host);
    Bench::timeGizmoFrames(state, host, *ours, [&rings] { rings.frame(); });
}
BENCHMARK(RotateGizmoFrameVersusRingsBuiltOnce)->Unit(benchmark::kMicrosecond);

void RotateGizmoDrawnFrameVersusRingsBuiltOnce(benchmark::State& state)
{
    if (Bench::headlessRenderer() == nullptr)
    {
        state.SkipWithError("no EGL display");
        return;
    }
    static Bench::EngineShaderFolder shaders(PELORIN_ENGINE_SHADERS, "gizmo-bench");
    ShaderProgram* program = ShaderProgramManager::current()->getShaderProgram("Tess_Gizmo");
    if (program == nullptr)
    {
        state.SkipWithError("no gizmo program");
        return;
    }
    Renderer& renderer = *Renderer::current();
    Bench::setUpGizmoCamera();
    Camera& camera = *Camera::getActiveCamera();
    camera.setWidth(64);
    camera.setHeight(64);
    camera.update();

    // The tess manager's set-up of the transform gizmo pass.
    GizmoTransformRenderQueue pass;
    pass.setShaderProgram(program);
    pass.initRenderInput(TessVertexLayouts::positionNormal());
    BlendState::BlendDesc blend;
    blend.blendEnable = true;
    blend.srcBlend = BlendState::BF_SRC_ALPHA;
    blend.dstBlend = BlendState::BF_INV_SRC_ALPHA;
    pass.initBlendState(blend);
    RasterizerState::RasterizerDesc rasterizer;
    rasterizer.cullMode = RasterizerState::CULL_NONE;
    pass.initRasterizerState(rasterizer);
    DepthStencilState::DepthStencilDesc depth;
    depth.writeDepth = false;
    pass.initDepthStencilStatePair(depth);

    Bench::GizmoQueueHost host;
    std::unique_ptr<GizmoTransformRotate> ours, built;
    if (!makeGizmos(state, ours, built, 80.0f))
        return;
    PrebuiltRings rings(*built, host);
    const auto draw = [&] {
        for (GizmoTransformRenderable* renderable : host.queue)
            pass.addRenderable(renderable);
        pass.render(std::uint8_t(0));
        pass.clearRenderables();
        host.queue.clear();
        GPUBuffer::flushDelayRelease();
    };
    renderer.setInRender(true);
    Bench::timeSideBySide(
        state, 20,
        [&](int) {
            ours->render(0.016f);
            draw();
        },
        [&](int) {
            rings.frame();
            draw();
        },
        [] { glFinish(); });
    renderer.setInRender(false);
}
BENCHMARK(RotateGizmoDrawnFrameVersusRingsBuiltOnce)->Unit(benchmark::kMicrosecond);
}
