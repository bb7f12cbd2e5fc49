// Culling 10,000 static batches, a tenth of them in view, through the batch set's octree, against
// testing every batch's box against the frustum.
#include "client/scene/StaticBatchRenderSet.h"
#include "engine/math/Frustum.h"
#include "engine/scene/Camera.h"
#include "platform/log/LogLevelTable.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int BatchCount = 10000;
constexpr int InViewCount = BatchCount / 10;

// Both benchmarks cull this one scene: set files each box in its octree, while boxes keeps the
// same boxes in a flat list for the reference.
struct BenchBatches
{
    ZEPH::Frustum frustum;
    QUADRON::StaticBatchRenderSet set{1};
    std::vector<ZEPH::Box> boxes;

    BenchBatches()
    {
        ZEPH::Camera camera(ZEPH::Camera::Perspective, false);
        camera.setPosition(ZEPH::Vector3(0, 0, 0));
        camera.setDirection(ZEPH::Vector3(0, 0, -1));
        camera.update();
        // The planes are read only after update() has followed the position and direction, and
        // copied, so the frustum outlives this local camera.
        std::copy(camera.getFrustumPlanes().begin(), camera.getFrustumPlanes().end(), frustum.planes);
        // A fixed seed gives the same sequence of draws on each run.
        std::mt19937 random(204);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> depth(5.0f, 90.0f);
        for (int i = 0; i < BatchCount; ++i)
        {
            // In view within a third of the half-angle's reach; the others mirrored behind the camera.
            const float z = depth(random);
            // At z = 50 a centre lies at most 6.5 units off the axis in x and y. At the smallest
            // z, 5, a mirrored box still starts 3 units behind the camera.
            const float reach = z * 0.13f;
            const ZEPH::Vector3 centre(unit(random) * reach, unit(random) * reach, i < InViewCount ? -z : z);
            const ZEPH::Box box(centre - ZEPH::Vector3(2.0f), centre + ZEPH::Vector3(2.0f));
            boxes.push_back(box);
            // Ownership moves into the set here; the returned pointer is then filed in the octree
            // under the same box.
            QUADRON::StaticBatchRender* render = set.addRender(std::make_unique<QUADRON::StaticBatchRender>(i, box));
            set.addToOctree(render, box);
        }
    }
};

BenchBatches& batches()
{
    // Built on the first call, which both benchmarks make before their timed loops, so
    // construction is not measured.
    static BenchBatches made;
    return made;
}

void cullOurs(benchmark::State& state)
{
    BenchBatches& bench = batches();
    for (auto _ : state)
    {
        bench.set.cullAndQueue(bench.frustum);
        benchmark::DoNotOptimize(bench.set.getQueued().data());
    }
    state.counters["visible"] = double(bench.set.getQueued().size());
}

void cullReference(benchmark::State& state)
{
    BenchBatches& bench = batches();
    std::vector<const ZEPH::Box*> visible;
    // Room for every box up front, and clear() keeps the capacity, so push_back never allocates
    // inside the timed loop.
    visible.reserve(bench.boxes.size());
    for (auto _ : state)
    {
        visible.clear();
        for (const ZEPH::Box& box : bench.boxes)
            if (bench.frustum.intersectsBox(box))
                visible.push_back(&box);
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = double(visible.size());
}

BENCHMARK(cullOurs)->Name("Cull10000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(cullReference)->Name("Cull10000/reference")->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    Platform::LogLevelTable::disableAll();
    Bench::RatioReporter reporter("static batch octree cull / every box tested time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
