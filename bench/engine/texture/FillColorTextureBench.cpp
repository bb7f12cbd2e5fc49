// endFill of a 1024 x 1024 fill-colour texture (the upload of its pixels and the release of the
// block) against glTexSubImage2D of the same block into a texture of the same size, both in the
// same iteration on a Mesa surfaceless context and each ended by glFinish, so the ratio holds on
// a busy machine; target ratio at most 1.1. The fill itself (beginFill, fillAll) is not timed.
#include "engine/gles2/GLES2Renderer.h"
#include "engine/render/RendererConfig.h"
#include "engine/texture/FillColorTexture.h"

#include <GLES3/gl3.h>
#include "bench/support/HeadlessRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
using namespace ZEPH;
using Clock = std::chrono::steady_clock;
constexpr std::int32_t Side = 1024;

void EndFillVersusTexSubImage2D(benchmark::State& state)
{
    if (Bench::headlessRenderer() == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    FillColorTexture fill("bench_fill", Side, Side);
    const Color color(0.25f, 0.5f, 0.75f, 1.0f);
    const std::vector<std::uint32_t> block(std::size_t(Side) * Side, FillColorTexture::packColor(color));
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Side, Side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFinish();

    Clock::duration ours{};
    Clock::duration theirs{};
    for (auto _ : state)
    {
        fill.beginFill();
        fill.fillAll(color);
        glFinish();
        Clock::time_point start = Clock::now();
        fill.endFill();
        glFinish();
        ours += Clock::now() - start;

        start = Clock::now();
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Side, Side, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        glFinish();
        theirs += Clock::now() - start;
    }
    glDeleteTextures(1, &name);
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / runs;
    state.counters["reference_ms"] = std::chrono::duration<double, std::milli>(theirs).count() / runs;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}
}

BENCHMARK(EndFillVersusTexSubImage2D)->Unit(benchmark::kMillisecond);
