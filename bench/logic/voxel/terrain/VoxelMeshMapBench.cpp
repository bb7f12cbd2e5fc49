/*
 * Builds a list of visible mesh blocks in two ways and sorts it, so the timings compare the ways
 * of finding the blocks. One static Terrain, built on first use before a timed loop starts, holds
 * the map, plain pointers to the map's blocks, the frustum, the eye, the sorter and the result
 * list. Both benchmarks empty and refill that one list in an iteration, so they have to run one
 * after the other.
 */
#include "bench/support/RatioReporter.h"
#include "engine/math/Frustum.h"
#include "logic/voxel/terrain/VoxelDrawOrder.h"
#include "logic/voxel/terrain/VoxelMeshMap.h"
#include "tests/engine/math/MathTestUtil.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// 20,000 mesh blocks of a terrain 100 x 2 x 100 blocks wide, seen from its middle by a camera
// whose view holds about a tenth of them. Ours: the mesh map's octree query and the draw order;
// by hand: every block's box against the frustum in a loop, then the same order of the hits.
namespace
{
constexpr int kSide = 100;
constexpr int kLayers = 2;

ZEPH::Frustum middleView()
{
    // The camera stands at (800, 16, 800): 100 blocks of 16 voxels are 1600 wide, and the two
    // layers are 32 high. Terrain::eye repeats this point for the sort, so the two must change
    // together.
    return MathTest::cameraFrustum(ZEPH::Vector3(kSide * 8.0f, 16.0f, kSide * 8.0f), ZEPH::Vector3::UNIT_X, 0.45f, 1.6f,
                                   0.5f, 5000.0f);
}

struct Terrain
{
    Terrain()
    {
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kLayers; ++y)
                for (int z = 0; z < kSide; ++z)
                {
                    std::unique_ptr<QUADRON::VoxelMeshBlock> block(QUADRON::VoxelMeshBlock::create({x, y, z}, 16, 0));
                    block->m_typeSize = ZEPH::Vector3i(20);
                    block->m_meshOffset = ZEPH::Vector3(-2.0f);
                    // Taken before the move below, after which block must not be used; the map
                    // owns the mesh block from then on.
                    QUADRON::VoxelMeshBlock* stored = block.get();
                    map->set_block({x, y, z}, std::move(block));
                    map->index_block(stored);
                    blocks.push_back(stored);
                }
        // Room for a hit on all 20,000 blocks, so the loop's push_back never reallocates while
        // timed.
        visible.reserve(blocks.size());
    }
    ~Terrain() { map->clear(); }

    ZEPH::Ref<QUADRON::VoxelMeshMap> map{new QUADRON::VoxelMeshMap()};
    std::vector<QUADRON::VoxelMeshBlock*> blocks;
    std::vector<QUADRON::VoxelMeshBlock*> visible;
    QUADRON::VoxelDrawOrder order;
    ZEPH::Frustum frustum = middleView();
    ZEPH::Vector3 eye{kSide * 8.0f, 16.0f, kSide * 8.0f};
};

Terrain& terrain()
{
    static Terrain s_terrain;
    return s_terrain;
}

void cullOurs(benchmark::State& state)
{
    Terrain& t = terrain();
    for (auto _ : state)
    {
        t.visible.clear();
        t.map->collect_visible_blocks(t.frustum, t.visible);
        t.order.sort(t.visible, t.eye);
        benchmark::DoNotOptimize(t.visible.data());
    }
    // Counts the last iteration's hits; differing counts in the two results would mean the two
    // ways disagree.
    state.counters["visible"] = static_cast<double>(t.visible.size());
}

void cullByHand(benchmark::State& state)
{
    Terrain& t = terrain();
    for (auto _ : state)
    {
        t.visible.clear();
        for (QUADRON::VoxelMeshBlock* block : t.blocks)
        {
            if (t.frustum.intersectsBox(block->voxel_bounds()))
                t.visible.push_back(block);
        }
        t.order.sort(t.visible, t.eye);
        benchmark::DoNotOptimize(t.visible.data());
    }
    state.counters["visible"] = static_cast<double>(t.visible.size());
}
}

BENCHMARK(cullByHand)->Name("CullAndOrder20000/byhand")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(cullOurs)->Name("CullAndOrder20000/ours")->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Mesh map culling and draw order / every box in a loop (target: at most 0.3x)", "ours",
                                  "byhand");
    return Bench::runBenchmarks(argc, argv, reporter);
}
