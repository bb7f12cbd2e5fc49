/*
 * Registers a reference and an ours benchmark for each row of a table that pairs a scene with a
 * vertex layout, then reports the ratio of their times. Both functions read the scene index and
 * the GLES number from the benchmark's arguments and mesh into a quad buffer allocated before
 * timing starts. The scenes are built once and shared by all rows, so neither mesher may change
 * them. The quad counter shows whether both sides produced the same amount of work.
 */
#include "bench/client/render/block/SectionMeshingScene.h"
#include "bench/support/GameMedia.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

// Meshing one 16 x 16 x 16 section: the section scope's prepareCell and renderBlock for every
// cell that may draw, against the reference mesher of the scene header. The AtlasSprites rows
// give the blocks sprites of a block atlas, which the other Atlas rows' blocks lack.
namespace
{
using namespace BlockTessBench;

// The first call builds all six scenes, outside the timed loops. The media is declared first and
// so outlives them at exit. kind isn't checked and must be 0 to 5, in the order of the array
// below.
Scene& sceneOf(int kind)
{
    static Bench::GameMedia media(PELORIN_MEDIA_ROOT, "block-tess");
    static Scene terrainScene(terrain);
    static Scene checkerScene(checkerboard);
    static Scene airScene(air);
    static Scene buriedScene(buried);
    static Scene spriteTerrainScene(terrain, Scene::Sprites);
    static Scene spriteCheckerScene(checkerboard, Scene::Sprites);
    Scene* scenes[] = {&terrainScene, &checkerScene,       &airScene,
                       &buriedScene,  &spriteTerrainScene, &spriteCheckerScene};
    return *scenes[kind];
}

void sectionOurs(benchmark::State& state)
{
    const Layout layout = state.range(1) == 2 ? Layout::Atlas : Layout::TextureArray;
    // Our mesher gets its layout from this process-wide choice, so each run must set it anew; the
    // reference takes the layout as an argument.
    ZEPH::BlockVertexLayoutChoice::fix(std::int32_t(state.range(1)));
    Scene& scene = sceneOf(int(state.range(0)));
    // Room for six faces on every cell: 4,096 x 6 = 24,576 quads, which still fits the 16-bit
    // capacity meshOurs passes on. The checkerboard needs half of it, 12,288.
    std::vector<BlockQuad> quads(16 * 16 * 16 * 6);
    RenderBlock context(scene.config(Stone));
    std::size_t count = 0;
    for (auto _ : state)
    {
        count = meshOurs(scene, quads, context);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = double(count);
    static_cast<void>(layout);
}

void sectionReference(benchmark::State& state)
{
    const Layout layout = state.range(1) == 2 ? Layout::Atlas : Layout::TextureArray;
    Scene& scene = sceneOf(int(state.range(0)));
    std::vector<BlockQuad> quads(16 * 16 * 16 * 6);
    // About 29 KB of ids and light, allocated once and refilled on each pass.
    auto flat = std::make_unique<FlatSection>();
    std::size_t count = 0;
    for (auto _ : state)
    {
        count = meshReference(scene, *flat, quads, layout);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = double(count);
}

void registerSections()
{
    // The scene number is an index into sceneOf's array; gles 2 selects the atlas layout and 3 the
    // texture array.
    const struct
    {
        const char* name;
        int scene;
        int gles;
    } groups[] = {{"TerrainArray", 0, 3}, {"TerrainAtlas", 0, 2}, {"CheckerboardArray", 1, 3},
                  {"CheckerboardAtlas", 1, 2}, {"Air", 2, 3},        {"Buried", 3, 3},
                  {"TerrainAtlasSprites", 4, 2}, {"CheckerboardAtlasSprites", 5, 2}};
    for (const auto& group : groups)
    {
        // The name's suffix must match the "ours" and "reference" labels given to the reporter in
        // main.
        benchmark::RegisterBenchmark((std::string(group.name) + "/reference").c_str(), sectionReference)
            ->Args({group.scene, group.gles})
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string(group.name) + "/ours").c_str(), sectionOurs)
            ->Args({group.scene, group.gles})
            ->Unit(benchmark::kMicrosecond);
    }
}
}

int main(int argc, char** argv)
{
    // Must come before runBenchmarks: these rows are registered at run time, not by a BENCHMARK
    // macro.
    registerSections();
    Bench::RatioReporter reporter("Time of ours / flat-array mesher (Terrain at most 1.5 and 100 us a section, "
                                  "Checkerboard at most 1.5, Air and Buried at most 10 us)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
