// The built-in actor table made from its 76 material files (the actor manager's file build, with
// the materials, their states and the face compositor it makes) against RapidJSON alone reading
// and parsing the same 76 files through the file resource manager. Shader compilation is lazy and
// part of neither side; the programs exist after the first build and are found again. Target: at
// most 3x.
#include "bench/engine/rendercore/MaterialJsonBenchFiles.h"
#include "bench/support/EngineShaderFolder.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorMaterialTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
void ActorMaterialsFromFilesVersusParsing(benchmark::State& state)
{
    if (Bench::headlessRenderer() == nullptr)
    {
        state.SkipWithError("no EGL context");
        return;
    }
    Bench::EngineShaderFolder shaders(PELORIN_ENGINE_SHADERS, "bench-actor-materials");
    const std::filesystem::path& folder = shaders.folder();
    for (const auto& entry : std::filesystem::directory_iterator(PELORIN_ENGINE_MATERIALS))
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> files;
    for (const ZEPH::ActorMaterialRow& row : ZEPH::actorMaterialRows())
        files.push_back(std::string(row.entry) + ".mtl");

    Bench::timeSideBySide(
        state, 1,
        [](int) {
            auto actors = std::make_unique<ZEPH::ActorManager>();
            actors->initActorMaterialsFromFiles();
            benchmark::DoNotOptimize(actors->getEntry(ZEPH::ActorMaterial::StaticMaterial_shadow_batch).get());
        },
        [&files](int) {
            for (const std::string& file : files)
                Bench::readAndParse(file.c_str());
        },
        [] {});
    ZEPH::Material::clearCurrent();
}

BENCHMARK(ActorMaterialsFromFilesVersusParsing)->Unit(benchmark::kMillisecond);
}
