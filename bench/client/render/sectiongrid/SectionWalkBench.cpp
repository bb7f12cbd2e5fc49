#include "bench/client/render/block/SectionMeshingScene.h"
#include "bench/support/RatioReporter.h"
#include "client/chunk/SectionFace.h"
#include "client/chunk/SectionVisibilityCalculator.h"
#include "client/render/section/Rasterizer.h"
#include "client/render/sectiongrid/PrepareRenderBlocks.h"
#include "engine/math/Matrix4.h"
#include "engine/tess/TessManager.h"
#include "engine/tessrasterize/TessRasterize.h"
#include "engine/texture/Texture.h"
#include "tests/client/chunk/LightTestTerrain.h"
#include "tests/client/render/sectiongrid/TestSectionHost.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

// The section walk over a 17 x 17 x 17 grid of built terrain sections (rolling hills of stone
// under dirt and grass, 17 x 17 chunks around the viewer), seen from a little above the ground.
// - Walk/ours: one frame of the walk as the pipeline runs it: the per-frame set-up with the
//   occlusion buffer's reset, the outward walk through the sections' visibility words and the
//   frusta, the sort and the occlusion pass.
// - WalkWithoutOcclusion/ours: the same frame without the occlusion pass, to tell the two
//   costs apart.
// - Walk/reference: a plain breadth-first walk over the same grid's slots, every neighbour
//   inside the window, without visibility words, frusta or occlusion.
// - MainThreadShare/ours: the render world's main-thread share of a frame with every section
//   drawable and nothing to build: prepareFrame, updateGpuBuffers with the submission of the
//   visible sections to the render queues, and the queues' end of frame (target at most 1 ms).
// - MainThreadShare/reference: the submission alone, the same sections straight into the queues.
namespace
{
using namespace BlockTessBench;

constexpr int kGrid = 17;

std::uint32_t hills(int x, int y, int z)
{
    const int top = 64 + int(6.0 * std::sin(x * 0.11) + 5.0 * std::cos(z * 0.07) + 3.0 * std::sin((x + z) * 0.05));
    if (y > top)
        return Air;
    return y == top ? Grass : y > top - 3 ? Dirt : Stone;
}

struct WalkScene
{
    WalkScene()
        : scene(hills), calculator(nullptr, scene.map.blocks), rasterizer(128, 96)
    {
        if (!ZEPH::TessManager::Instance())
            ZEPH::Singleton<ZEPH::TessManager>::create();
        s_texture = new ZEPH::Texture("section-walk-bench", 0);
        s_texture->addRef();
        QUADRON::SectionTextureAccess::textureOf = [](const QUADRON::BlockConfigClient&) { return s_texture; };
        ChunkClientTest::storeTerrain(scene.map, -10, -10, 21, hills);
        mapHandle = std::shared_ptr<QUADRON::MapInstance>(&scene.map, [](QUADRON::MapInstance*) {});

        const ZEPH::Vector3 eye{8.0f, 84.0f, 8.0f};
        ZEPH::Matrix4 view;
        view.makeLookAt(eye, {120.0f, 70.0f, 60.0f}, {0.0f, 1.0f, 0.0f});
        ZEPH::Matrix4 projection;
        projection.makePerspectiveFov(1.2f, 128.0f / 96.0f, 0.1f, 400.0f);
        host.viewer = eye;
        host.camera.viewProjection = view * projection;
        host.camera.frustum.setFromViewProjection(host.camera.viewProjection);
        host.calculator = &calculator;

        blocks = std::make_unique<QUADRON::PrepareRenderBlocks>(host, *scene.manager, kGrid);
        blocks->reset(mapHandle);
        blocks->setRasterizer(&rasterizer);
        // Frames until every visible section with blocks is drawable.
        for (int frame = 0; frame < 5000; ++frame)
        {
            blocks->prepareFrame(1.0f);
            blocks->updateGpuBuffers(1.0f);
            blocks->visitSections(1.0f);
            blocks->tessSections();
            if (frame > 2 && allBuilt())
                break;
        }
    }

    bool allBuilt() const
    {
        for (const auto& entry : blocks->getVisibleList())
            if (entry.slot->renderer->getBuildState() != QUADRON::SectionRenderer::StateDrawable)
                return false;
        return true;
    }

    static inline ZEPH::Texture* s_texture = nullptr;
    Scene scene;
    QUADRON::SectionVisibilityCalculator calculator;
    QUADRON::Rasterizer rasterizer;
    SectionGridTest::TestHost host;
    std::shared_ptr<QUADRON::MapInstance> mapHandle;
    std::unique_ptr<QUADRON::PrepareRenderBlocks> blocks;
};

WalkScene& walkScene()
{
    static WalkScene scene;
    return scene;
}

void walkOurs(benchmark::State& state)
{
    WalkScene& scene = walkScene();
    for (auto _ : state)
    {
        scene.blocks->prepareFrame(1.0f);
        scene.blocks->visitSections(1.0f);
        benchmark::DoNotOptimize(scene.blocks->getVisibleList().data());
    }
    state.counters["visible"] = double(scene.blocks->getVisibleList().size());
    state.counters["occluded"] = double(scene.blocks->getOccludedCount());
    state.counters["built"] = scene.allBuilt() ? 1.0 : 0.0;
    // The occluder quads of the sections near enough to be rasterized.
    double nearQuads = 0;
    for (const auto& slot : scene.blocks->getManager().getSlots())
    {
        const QUADRON::SectionRenderer* r = slot.renderer.get();
        if (r == nullptr || slot.frustumState != QUADRON::SectionRendererManager::FrustumInside)
            continue;
        const auto c = scene.blocks->getManager().getCentre();
        const int dx = r->getSectionX() - c[0], dy = r->getSectionY() - c[1], dz = r->getSectionZ() - c[2];
        if (dx * dx + dy * dy + dz * dz <= 64)
            nearQuads += double(r->getOccluderMesh()->getQuads().size());
    }
    state.counters["nearQuads"] = nearQuads;
}

// The walk alone: the same frame without the occlusion pass.
void walkWithoutOcclusion(benchmark::State& state)
{
    WalkScene& scene = walkScene();
    scene.blocks->setRasterizer(nullptr);
    for (auto _ : state)
    {
        scene.blocks->prepareFrame(1.0f);
        scene.blocks->visitSections(1.0f);
        benchmark::DoNotOptimize(scene.blocks->getVisibleList().data());
    }
    state.counters["visible"] = double(scene.blocks->getVisibleList().size());
    scene.blocks->setRasterizer(&scene.rasterizer);
}

// The same slots, a visited byte each, a first-in first-out queue and the list of what was
// reached.
void walkReference(benchmark::State& state)
{
    WalkScene& scene = walkScene();
    QUADRON::SectionRendererManager& grid = scene.blocks->getManager();
    const auto centre = grid.getCentre();
    std::vector<std::uint8_t> visited(grid.getSlots().size());
    std::deque<std::array<int, 3>> queue;
    std::vector<QUADRON::SectionRenderer*> reached;
    for (auto _ : state)
    {
        std::fill(visited.begin(), visited.end(), 0);
        reached.clear();
        queue.push_back(centre);
        visited[grid.slotIndex(centre[0], centre[1], centre[2])] = 1;
        while (!queue.empty())
        {
            const std::array<int, 3> p = queue.front();
            queue.pop_front();
            reached.push_back(grid.getRenderer(p[0], p[1], p[2]));
            for (const auto& step : QUADRON::kSectionFaceSteps)
            {
                const int x = p[0] + step[0];
                const int y = p[1] + step[1];
                const int z = p[2] + step[2];
                if (!grid.inWindow(x, y, z))
                    continue;
                std::uint8_t& seen = visited[grid.slotIndex(x, y, z)];
                if (seen != 0)
                    continue;
                seen = 1;
                queue.push_back({x, y, z});
            }
        }
        benchmark::DoNotOptimize(reached.data());
    }
    state.counters["visible"] = double(reached.size());
}
}

// The walk's visible list stays from the set-up: no stage runs between these frames.
void mainThreadShareOurs(benchmark::State& state)
{
    WalkScene& scene = walkScene();
    ZEPH::TessManager& queues = *ZEPH::TessManager::Instance();
    for (auto _ : state)
    {
        scene.blocks->prepareFrame(1.0f);
        scene.blocks->updateGpuBuffers(1.0f);
        queues.clearRenderQueues();
    }
    state.counters["visible"] = double(scene.blocks->getVisibleList().size());
    state.counters["built"] = scene.allBuilt() ? 1.0 : 0.0;
}

void mainThreadShareReference(benchmark::State& state)
{
    WalkScene& scene = walkScene();
    ZEPH::TessManager& queues = *ZEPH::TessManager::Instance();
    const float range = float(scene.blocks->getCurRenderChunkRange() * 16);
    for (auto _ : state)
    {
        for (const auto& entry : scene.blocks->getVisibleList())
            if (entry.slot->renderer->hasBlocks())
                entry.slot->renderer->addToRenderQueue(scene.host.viewer, range);
        queues.clearRenderQueues();
    }
}

BENCHMARK(walkReference)->Name("Walk/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(walkOurs)->Name("Walk/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(walkReference)->Name("WalkWithoutOcclusion/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(walkWithoutOcclusion)->Name("WalkWithoutOcclusion/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(mainThreadShareReference)->Name("MainThreadShare/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(mainThreadShareOurs)->Name("MainThreadShare/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of ours / reference (Walk at most 3, and 1.5 ms a frame; MainThreadShare/ours at most 1 ms)", "ours",
                                  "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
