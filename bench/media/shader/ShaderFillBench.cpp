// Full-screen fills at 1280 x 720 on Mesa's software rasteriser: an engine program against a
// pass-through textured program, both drawn through a material of their own over the same
// quad and textures, in the same iteration, each timed by the GPU's time-elapsed query (by
// the wall clock around glFinish where the context has no timer query). Targets: "UI" and
// "Font" at most 1.3, "Blend_UI" at most 1.6, "UIMask" at most 1.5. "UIMask" reads a second
// texture, which no pass-through does: its row against a pass-through that masks the same way
// (the least a masked fill does) has the target of "UI", at most 1.3; the row against the plain
// pass-through stays for information.
#include "bench/support/EngineShaderFolder.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/gles2/GLES2GPUTimeObject.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/math/Matrix4.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "tests/engine/gles2/GLES2ProgramDrawSupport.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr std::int32_t kWidth = 1280;
constexpr std::int32_t kHeight = 720;
constexpr int kFillsPerBatch = 8;

const char* const kPassThroughVertex = "#version 310 es\nin vec3 inPosition;\nin vec2 inTexCoord;\nout vec2 vUV;\n"
                                       "void main() { vUV = inTexCoord; gl_Position = vec4(inPosition, 1.0); }\n";
// Reads at highp as the GUI and copy programs do, so that neither side pays lowp's 16-bit
// conversions.
const char* const kPassThroughPixel = "#version 310 es\nprecision highp float;\n"
                                      "layout(binding = 0) uniform highp sampler2D texSampler;\nin vec2 vUV;\n"
                                      "out vec4 fragColor;\nvoid main() { fragColor = texture(texSampler, vUV); }\n";

// The pass-through with the second texture's alpha multiplied into its own.
const char* const kMaskedPassThroughPixel =
    "#version 310 es\nprecision highp float;\n"
    "layout(binding = 0) uniform highp sampler2D texSampler;\nlayout(binding = 1) uniform highp sampler2D texMaskSampler;\n"
    "in vec2 vUV;\nout vec4 fragColor;\n"
    "void main() { vec4 texel = texture(texSampler, vUV); texel.a *= texture(texMaskSampler, vUV).a; fragColor = texel; }\n";

struct FillWorld
{
    GLES2Renderer* renderer = nullptr;
    std::unique_ptr<GPUBuffer> quad;
    // Held for the process besides the references of the materials they are set on.
    Texture* colour = nullptr;
    Texture* glyphs = nullptr;
};

// Two triangles over the screen in the GUI's vertex layout: position, colour, uv, brightness.
constexpr std::uint32_t kStride = 28;

FillWorld* fillWorld()
{
    static FillWorld* world = [] {
        GLES2Renderer* renderer = Bench::headlessRenderer(kWidth, kHeight);
        if (renderer == nullptr)
            return static_cast<FillWorld*>(nullptr);
        auto* made = new FillWorld;
        made->renderer = renderer;
        // Not the world's, which is never destroyed (its GL objects would outlive the context at exit):
        // the scratch folder goes at exit.
        static Bench::EngineShaderFolder shaders(PELORIN_ENGINE_SHADERS, "shader-fill-bench");
        ShaderProgramManager::current()->createShaderProgramFromSource("PassThroughTextured", kPassThroughVertex,
                                                                       kPassThroughPixel);
        ShaderProgramManager::current()->createShaderProgramFromSource("MaskedPassThroughTextured",
                                                                       kPassThroughVertex, kMaskedPassThroughPixel);
        const float corners[6][2] = {{-1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        Buffer vertices(6 * kStride);
        for (int i = 0; i < 6; ++i)
        {
            std::uint8_t* vertex = vertices.getData() + i * kStride;
            const float position[3] = {corners[i][0], corners[i][1], 0.0f};
            const float uv[2] = {(corners[i][0] + 1.0f) / 2.0f, (corners[i][1] + 1.0f) / 2.0f};
            const std::uint8_t colour[4] = {200, 180, 160, 220};
            const std::uint8_t brightness[4] = {10, 20, 30, 0};
            std::memcpy(vertex, position, 12);
            std::memcpy(vertex + 12, colour, 4);
            std::memcpy(vertex + 16, uv, 8);
            std::memcpy(vertex + 24, brightness, 4);
        }
        made->quad.reset(renderer->createBuffer(GPUBuffer::Vertex, 4, vertices));
        Buffer rgba(kWidth * kHeight * 4);
        Buffer alpha(kWidth * kHeight);
        for (std::uint32_t i = 0; i < rgba.getSize(); ++i)
            rgba.getData()[i] = static_cast<std::uint8_t>(i * 7);
        for (std::uint32_t i = 0; i < alpha.getSize(); ++i)
            alpha.getData()[i] = static_cast<std::uint8_t>(i * 13);
        made->colour = renderer->createTexture2D(PF_RGBA8_UNORM, 6, kWidth, kHeight, 1, rgba);
        made->glyphs = renderer->createTexture2D(PF_A8_UNORM, 6, kWidth, kHeight, 1, alpha);
        made->colour->addRef();
        made->glyphs->addRef();
        return made;
    }();
    return world;
}

// A full-screen quad drawn through a material of the program, blending and depth off.
class Fill
{
public:
    Fill(FillWorld& world, const char* program, bool glyphPage, std::initializer_list<const char*> samplers)
        : m_draw(*world.renderer, ShaderProgramManager::current()->findShaderProgram(program),
                 {{0, PF_RGB32_FLOAT}, {2, PF_RGBA8_UNORM}, {4, PF_RG32_FLOAT}, {15, PF_RGBA8_UNORM}},
                 world.quad.get(), kStride)
    {
        m_draw.material().addShaderParam("matWVP", SPT_MAT4, &Matrix4::IDENTITY, 1, sizeof(Matrix4));
        std::int32_t unit = 0;
        for (const char* sampler : samplers)
        {
            m_draw.material().addShaderParam(sampler, SPT_TEXTURE, &unit, 1, sizeof(unit));
            m_draw.material().setTexture(unit++, glyphPage ? world.glyphs : world.colour);
        }
    }

    void draw(GLES2Renderer& renderer) { m_draw.draw(renderer); }

private:
    MaterialDraw m_draw;
};

// The GPU time of a batch of fills, in nanoseconds.
double gpuTime(GLES2Renderer& renderer, Fill& fill)
{
    GLES2GPUTimeObject timer;
    timer.begin();
    for (int i = 0; i < kFillsPerBatch; ++i)
        fill.draw(renderer);
    timer.end();
    glFinish();
    while (!timer.isResultAvailable())
    {
    }
    return static_cast<double>(timer.getResult());
}

// A program and the samplers of its units, in unit order.
struct FillProgram
{
    const char* name;
    std::initializer_list<const char*> samplers;
};

const FillProgram kPassThrough{"PassThroughTextured", {"texSampler"}};
const FillProgram kUIMask{"UIMask", {"texSampler", "texMaskSampler"}};

void fillVersusReference(benchmark::State& state, const FillProgram& program, bool glyphPage,
                         const FillProgram& referenceProgram)
{
    FillWorld* world = fillWorld();
    ShaderProgramManager* programs = world != nullptr ? ShaderProgramManager::current() : nullptr;
    if (programs == nullptr || programs->findShaderProgram(program.name) == nullptr ||
        programs->findShaderProgram(referenceProgram.name) == nullptr)
    {
        state.SkipWithError("no surfaceless EGL context or no such program");
        return;
    }
    Fill ours(*world, program.name, glyphPage, program.samplers);
    Fill reference(*world, referenceProgram.name, false, referenceProgram.samplers);
    // Compiles, links and warms both before timing.
    ours.draw(*world->renderer);
    reference.draw(*world->renderer);
    glFinish();
    if (!GLES2GPUTimeObject::isSupported())
    {
        state.SetLabel("wall clock: no timer query");
        Bench::timeSideBySide(
            state, kFillsPerBatch, [&](int) { ours.draw(*world->renderer); },
            [&](int) { reference.draw(*world->renderer); }, [] { glFinish(); });
        return;
    }
    // llvmpipe's time-elapsed query may close before its rasteriser threads finish: the wall
    // clock around each finished batch is kept beside it.
    state.SetLabel("GPU timer query; wall_ratio by the wall clock around glFinish");
    using Clock = std::chrono::steady_clock;
    double oursTime = 0.0;
    double referenceTime = 0.0;
    Clock::duration oursWall{};
    Clock::duration referenceWall{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        oursTime += gpuTime(*world->renderer, ours);
        const auto middle = Clock::now();
        referenceTime += gpuTime(*world->renderer, reference);
        referenceWall += Clock::now() - middle;
        oursWall += middle - start;
    }
    const double fills = static_cast<double>(state.iterations()) * kFillsPerBatch;
    state.counters["ours_ns"] = oursTime / fills;
    state.counters["reference_ns"] = referenceTime / fills;
    state.counters["ratio"] = oursTime / referenceTime;
    state.counters["wall_ratio"] = std::chrono::duration<double>(oursWall).count() /
                                   std::chrono::duration<double>(referenceWall).count();
}

void UIFill(benchmark::State& state) { fillVersusReference(state, {"UI", {"texSampler"}}, false, kPassThrough); }
void FontFill(benchmark::State& state) { fillVersusReference(state, {"Font", {"texSampler"}}, true, kPassThrough); }
void BlendUIFill(benchmark::State& state)
{
    fillVersusReference(state, {"Blend_UI", {"texSampler0", "texSampler1"}}, false, kPassThrough);
}
void UIMaskFill(benchmark::State& state) { fillVersusReference(state, kUIMask, false, kPassThrough); }
void UIMaskFillVersusMaskedPassThrough(benchmark::State& state)
{
    fillVersusReference(state, kUIMask, false, {"MaskedPassThroughTextured", {"texSampler", "texMaskSampler"}});
}
}

BENCHMARK(UIFill)->Unit(benchmark::kMillisecond);
BENCHMARK(FontFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BlendUIFill)->Unit(benchmark::kMillisecond);
BENCHMARK(UIMaskFill)->Unit(benchmark::kMillisecond);
BENCHMARK(UIMaskFillVersusMaskedPassThrough)->Unit(benchmark::kMillisecond);
