// 1,000 applications of a blend, a depth-stencil and a rasterizer state through the renderer,
// against the raw GL state calls a user would write for the same changes, both in the same
// iteration on a Mesa surfaceless context, so the ratio holds on a busy machine:
// - repeated: the same three states every time (the renderer sends nothing after the first;
//   the user sends every call); target ratio at most 0.2.
// - differing: two sets of states that differ in every group, alternated (both send every
//   group); target ratio at most 1.3.
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/render/RendererConfig.h"

#include "bench/support/HeadlessRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
using namespace ZEPH;
using Clock = std::chrono::steady_clock;
constexpr int ApplicationsPerBatch = 1000;

struct StateSet
{
    std::unique_ptr<BlendState> blend;
    std::unique_ptr<DepthStencilState> depth;
    std::unique_ptr<RasterizerState> raster;
};

StateSet makeStates(bool alternate)
{
    GLES2Renderer* renderer = Bench::headlessRenderer();
    BlendState::BlendDesc blend;
    DepthStencilState::DepthStencilDesc depth;
    RasterizerState::RasterizerDesc raster;
    if (alternate)
    {
        blend.alphaToCoverageEnable = true;
        blend.blendEnable = true;
        blend.srcBlend = BlendState::BF_SRC_ALPHA;
        blend.dstBlend = BlendState::BF_INV_SRC_ALPHA;
        blend.blendOP = BlendState::BOP_SUB;
        blend.colorWriteMask = BlendState::CMASK_RED;
        blend.blendFactor = Color(0.5f, 0.5f, 0.5f, 0.5f);
        depth.depthEnable = false;
        depth.writeDepth = false;
        depth.depthFunc = RenderState::CF_GREATER;
        depth.frontStencilEnable = true;
        depth.frontStencilFunc = RenderState::CF_EQUAL;
        depth.frontStencilFailOP = DepthStencilState::SOP_ZERO;
        depth.frontStencilWriteMask = 0x0F;
        depth.backStencilFunc = RenderState::CF_NOT_EQUAL;
        depth.backStencilFailOP = DepthStencilState::SOP_INVERT;
        depth.backStencilWriteMask = 0xF0;
        raster.cullMode = RasterizerState::CULL_FRONT;
        raster.lineWidth = 2.0f;
        raster.frontFaceCCW = true;
        raster.depthBias = 1.0f;
        raster.scissorEnable = true;
    }
    return {std::unique_ptr<BlendState>(renderer->createBlendState(blend)),
            std::unique_ptr<DepthStencilState>(renderer->createDepthStencilState(depth)),
            std::unique_ptr<RasterizerState>(renderer->createRasterizerState(raster))};
}

__attribute__((noinline)) void applyThroughRenderer(Renderer& renderer, const StateSet& states)
{
    renderer.setBlendState(states.blend.get());
    renderer.setDepthStencilState(states.depth.get());
    renderer.setRasterizerState(states.raster.get());
}

void switchRaw(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

// Every call of the three states, straight to the driver, as hand-written GL sets them.
__attribute__((noinline)) void applyRaw(bool alternate)
{
    switchRaw(GL_SAMPLE_ALPHA_TO_COVERAGE, alternate);
    switchRaw(GL_BLEND, alternate);
    glBlendEquationSeparate(alternate ? GL_FUNC_SUBTRACT : GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendFuncSeparate(alternate ? GL_SRC_ALPHA : GL_ONE, alternate ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO, GL_ONE, GL_ZERO);
    glColorMask(GL_TRUE, !alternate, !alternate, !alternate);
    const float factor = alternate ? 0.5f : 0.0f;
    glBlendColor(factor, factor, factor, factor);

    switchRaw(GL_DEPTH_TEST, !alternate);
    glDepthMask(!alternate);
    glDepthFunc(alternate ? GL_GREATER : GL_LESS);
    glStencilFuncSeparate(GL_FRONT, alternate ? GL_EQUAL : GL_ALWAYS, 1, 0xFFFF);
    glStencilOpSeparate(GL_FRONT, alternate ? GL_ZERO : GL_KEEP, GL_INCR, GL_KEEP);
    glStencilMaskSeparate(GL_FRONT, alternate ? 0x0F : 0xFFFF);
    glStencilFuncSeparate(GL_BACK, alternate ? GL_NOTEQUAL : GL_ALWAYS, 1, 0xFFFF);
    glStencilOpSeparate(GL_BACK, alternate ? GL_INVERT : GL_KEEP, GL_DECR, GL_KEEP);
    glStencilMaskSeparate(GL_BACK, alternate ? 0xF0 : 0xFFFF);
    switchRaw(GL_STENCIL_TEST, alternate);

    glEnable(GL_CULL_FACE);
    glCullFace(alternate ? GL_FRONT : GL_BACK);
    glLineWidth(alternate ? 2.0f : 1.0f);
    glFrontFace(alternate ? GL_CCW : GL_CW);
    switchRaw(GL_POLYGON_OFFSET_FILL, alternate);
    glPolygonOffset(0.0f, alternate ? 1.0f : 0.0f);
    switchRaw(GL_SCISSOR_TEST, alternate);
}

void compareStates(benchmark::State& state, bool differing)
{
    GLES2Renderer* renderer = Bench::headlessRenderer();
    if (renderer == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    const StateSet first = makeStates(false);
    const StateSet second = makeStates(true);
    Clock::duration ours{}, theirs{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int i = 0; i < ApplicationsPerBatch; ++i)
            applyThroughRenderer(*renderer, differing && (i & 1) != 0 ? second : first);
        glFinish();
        const auto middle = Clock::now();
        for (int i = 0; i < ApplicationsPerBatch; ++i)
            applyRaw(differing && (i & 1) != 0);
        glFinish();
        theirs += Clock::now() - middle;
        ours += middle - start;
    }
    const double applications = static_cast<double>(state.iterations()) * ApplicationsPerBatch;
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / applications;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(theirs).count() / applications;
    state.counters["ratio"] =
        std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}

void RepeatedStateVersusRawGL(benchmark::State& state) { compareStates(state, false); }
void DifferingStateVersusRawGL(benchmark::State& state) { compareStates(state, true); }

BENCHMARK(RepeatedStateVersusRawGL);
BENCHMARK(DifferingStateVersusRawGL);
}
