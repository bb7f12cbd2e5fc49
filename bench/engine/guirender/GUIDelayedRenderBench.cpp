// The delayed GUI flush against the immediate flush of the same records, in the same iteration
// on a Mesa surfaceless context: 5,000 quads of 20 textures in 250 clusters of 20 stacked quads,
// each quad of a cluster on the one before it and of the next texture, so the immediate flush
// changes state at every quad. Counted: the draw calls of each flush (its geometry batches) and
// the main thread's CPU time in the flush (its thread clock, so the worker's batching and the
// rasteriser's threads count on neither side). Targets: at most a quarter of the draw calls and
// at most 0.5 of the main thread's time. Both flushes are checked to draw the same picture.
#include "engine/gles2/GLES2Renderer.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/rendercore/Material.h"
#include "engine/texture/Texture.h"

#include "bench/engine/guirender/GUIBenchFrame.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <ctime>
#include <vector>

namespace
{
using namespace ZEPH;
constexpr int ClusterCount = 250;
constexpr int ClusterSize = 20;
constexpr int TextureCount = 20;
constexpr int ClustersPerRow = 16;
constexpr int CellSize = 32;
constexpr int QuadSize = 12;
constexpr int ScreenSize = ClustersPerRow * CellSize;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Cluster c lies in its own cell; its quad k is moved k pixels right and down from the cell's
// corner and drawn with texture (c + k) mod 20, so every texture appears at every depth.
void queueClusters(GUIRenderManager& gui, const std::vector<Texture*>& textures, const Ref<Material>& material)
{
    const ColourRect colour(Color(1.0f, 1.0f, 1.0f, 0.75f));
    const ColourRect none(Color(0.0f, 0.0f, 0.0f, 0.0f));
    for (int c = 0; c < ClusterCount; ++c)
    {
        const float cellX = float(c % ClustersPerRow * CellSize);
        const float cellY = float(c / ClustersPerRow * CellSize);
        for (int k = 0; k < ClusterSize; ++k)
        {
            const float x = cellX + float(k) * 0.5f, y = cellY + float(k) * 0.5f;
            gui.AddQuad(Vector3(x, y, 0), Vector3(x + QuadSize, y + QuadSize, 0), Vector3(x, y + QuadSize, 0),
                        Vector3(x + QuadSize, y, 0), Rect(0, 0, 1, 1), colour, none,
                        textures[std::size_t((c + k) % TextureCount)], nullptr, material);
        }
    }
}

struct FlushTime
{
    double cpu = 0.0;
    double wall = 0.0;
};

// Adds the main thread's CPU seconds and wall seconds of one flush, drawn to the end; the wall
// time also holds the wait for the worker.
void timedFlush(GUIRenderManager& gui, std::int32_t mode, FlushTime& total)
{
    const double cpu = threadCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    gui.Render(mode);
    glFinish();
    total.cpu += threadCpuSeconds() - cpu;
    total.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
}

std::size_t batchCount(GUIRenderManager& gui, bool byOverlap)
{
    GUIRenderManager::DrawList& front = gui.GetFrontList();
    if (byOverlap)
        gui.GenerateBatchesByOverlap(front);
    else
        gui.GenerateBatches(front);
    const std::size_t count = front.batches.size();
    front.clear();
    return count;
}

void GUIDelayedVersusImmediateFlush(benchmark::State& state)
{
    GLES2Renderer* renderer = nullptr;
    const Ref<Material> material =
        Bench::openGUIBench(state, ScreenSize, PELORIN_ENGINE_SHADERS, "guidelayed-bench", renderer);
    if (!material)
        return;
    GUIRenderManager* gui = GUIRenderManager::Instance();
    std::vector<Texture*> textures;
    for (int t = 0; t < TextureCount; ++t)
        textures.push_back(Bench::plainGUIBenchTexture(*renderer, *material, std::uint8_t(t * 12),
                                                       std::uint8_t(255 - t * 12), std::uint8_t(t % 2 * 255), 255));
    renderer->setInRender(true);

    queueClusters(*gui, textures, material);
    const std::size_t immediateDraws = batchCount(*gui, false);
    queueClusters(*gui, textures, material);
    const std::size_t delayedDraws = batchCount(*gui, true);

    Bench::clearGUIBenchFrame();
    queueClusters(*gui, textures, material);
    gui->Render(GUIRenderManager::Render_Immediate);
    const std::vector<std::uint8_t> immediatePicture = Bench::readGUIBenchFrame(ScreenSize);
    // The first two delayed flushes draw nothing; from the third on each draws the one before.
    for (int flush = 0; flush < 3; ++flush)
    {
        Bench::clearGUIBenchFrame();
        queueClusters(*gui, textures, material);
        gui->Render(GUIRenderManager::Render_Delayed);
    }
    if (Bench::readGUIBenchFrame(ScreenSize) != immediatePicture)
        state.SkipWithError("the delayed flush draws another picture than the immediate one");

    FlushTime delayed, immediate;
    for (auto _ : state)
    {
        queueClusters(*gui, textures, material);
        timedFlush(*gui, GUIRenderManager::Render_Delayed, delayed);
        queueClusters(*gui, textures, material);
        timedFlush(*gui, GUIRenderManager::Render_Immediate, immediate);
    }
    Bench::closeGUIBench(*renderer, textures);
    const double flushes = double(state.iterations());
    state.counters["delayed_draws"] = double(delayedDraws);
    state.counters["immediate_draws"] = double(immediateDraws);
    state.counters["draw_ratio"] = double(delayedDraws) / double(immediateDraws);
    state.counters["delayed_main_us"] = delayed.cpu * 1e6 / flushes;
    state.counters["immediate_main_us"] = immediate.cpu * 1e6 / flushes;
    state.counters["ratio"] = delayed.cpu / immediate.cpu;
    state.counters["wall_ratio"] = delayed.wall / immediate.wall;
}

BENCHMARK(GUIDelayedVersusImmediateFlush)->Unit(benchmark::kMillisecond);
}
