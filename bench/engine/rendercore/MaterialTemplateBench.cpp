// Material templates on a Mesa surfaceless renderer with a scene manager, as the engine runs
// them. LoadMaterialTemplate of a typical template (its program found by name, so none is made)
// against RapidJSON alone parsing the same bytes, read from the file the same way (the target,
// at most 2x) and in memory. CreateMaterialFromTemplate of the cached template against the
// material copy constructor alone: at most 1.3x.
#include "bench/engine/rendercore/MaterialJsonBenchFiles.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/RenderManager.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace ZEPH;

// The renderer, root, scene manager, template manager, the program and texture the template
// names, and its folder.
struct TemplateBench
{
    bool make()
    {
        if (!hasRenderer)
            return false;
        if (Root::Instance() == nullptr)
            Singleton<Root>::create();
        // The root makes its own roots current; the template is in the folder's.
        folder.makeCurrent();
        if (SceneManager::Instance() == nullptr)
            Singleton<SceneManager>::create();
        templates = Singleton<RenderManager>::create();
        ShaderProgramManager* programs = ShaderProgramManager::current();
        if (programs->findShaderProgram("BenchTemplate") == nullptr)
            programs->createShaderProgramFromSource(
                "BenchTemplate", "#version 300 es\nin vec3 p;\nvoid main() { gl_Position = vec4(p, 1.0); }\n",
                "#version 300 es\nprecision mediump float;\nuniform sampler2D texSampler;\nuniform vec2 tint;\n"
                "uniform float strength;\nuniform float time;\nuniform int mode;\nout vec4 c;\n"
                "void main() { c = texture(texSampler, tint) * strength * time * float(mode); }\n");
        Buffer pixels(4);
        TextureManager::Instance()->createManual("bench.tex", Texture::TT_2D, PF_RGBA8_UNORM, 6, 1, 1, 1, 1, pixels,
                                                 true);
        return true;
    }
    ~TemplateBench() { Singleton<RenderManager>::destroy(); }

    // Started before the folder's file lookup, as a tool's renderer is, so it leaves the engine's
    // program definitions (a game's media) to whoever has them: this bench makes its own program.
    const bool hasRenderer = Bench::headlessRenderer() != nullptr;
    Bench::MaterialJsonBenchFolder folder;
    RenderManager* templates = nullptr;
};

template <typename Reference>
void timeLoad(benchmark::State& state, Reference reference)
{
    TemplateBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    Bench::timeSideBySide(
        state, 100,
        [&](int) {
            Ref<Material> material = bench.templates->LoadMaterialTemplate("typical.json");
            benchmark::DoNotOptimize(material.get());
        },
        reference, [] {});
}

void LoadMaterialTemplateVersusReadAndParse(benchmark::State& state)
{
    timeLoad(state, [](int) { Bench::readAndParse("typical.json"); });
}

void LoadMaterialTemplateVersusParseInMemory(benchmark::State& state)
{
    timeLoad(state, [](int) { Bench::parseInMemory(Bench::kTypicalTemplate); });
}

void CreateMaterialFromTemplateVersusCopy(benchmark::State& state)
{
    TemplateBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    Ref<Material> first = bench.templates->CreateMaterialFromTemplate("typical.json", "");
    if (!first)
        return state.SkipWithError("the typical template did not load");
    // The template material's own copy is what a clone starts from.
    Ref<Material> source = bench.templates->LoadMaterialTemplate("typical.json");
    Bench::timeSideBySide(
        state, 100,
        [&](int) {
            Ref<Material> clone = bench.templates->CreateMaterialFromTemplate("typical.json", "bench");
            benchmark::DoNotOptimize(clone.get());
        },
        [&](int) {
            Ref<Material> copy(new Material(*source));
            benchmark::DoNotOptimize(copy.get());
        },
        [] {});
}

BENCHMARK(LoadMaterialTemplateVersusReadAndParse);
BENCHMARK(LoadMaterialTemplateVersusParseInMemory);
BENCHMARK(CreateMaterialFromTemplateVersusCopy);
}
