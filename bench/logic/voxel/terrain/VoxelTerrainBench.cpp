#include "bench/logic/voxel/terrain/ByHandBlockFinish.h"
#include "bench/logic/voxel/terrain/EditorTerrainBenchWorld.h"
#include "bench/support/RatioReporter.h"
#include "engine/scene/Camera.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/voxel/VoxelDataMap.h"
#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"
#include "logic/voxel/server/VoxelServer.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"
#include "logic/voxel/terrain/EditorVoxelViewer.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "tests/logic/instance/PlainSceneManager.h"
#include "tests/logic/voxel/meshers/SurfaceNetsFields.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

// Streaming a view of 18³ blocks of rolling hills from an editor terrain's block files, from
// the first tick until every block is loaded and every mesh block with its 27 data blocks
// loaded is meshed, ticks back to back; against a loop on one thread. StreamView18Finished's
// loop does what the editor's view must: the stream's emerge_block for every block, and for
// every block the terrain meshes the mesher's build, the collider's shape and the render
// vertices. StreamView18, whose loop only loads and meshes, stays for information.
namespace
{
constexpr std::int32_t Half = 9;
constexpr std::int32_t Side = 2 * Half;
constexpr std::int32_t ViewDistance = 128;
constexpr std::uint64_t ViewerId = 7;
// Keeps the hills' material bands on non-negative coordinates.
constexpr std::int32_t HillsShift = 1024;

struct TerrainWorld : Bench::EditorTerrainBenchWorld
{
    TerrainWorld() : EditorTerrainBenchWorld("bench", Half, HillsShift)
    {
        server->addViewerAt(ViewerId, static_cast<std::uint64_t>(scene->getId()), ZEPH::Vector3(0, 0, 0), ViewDistance);
    }

    template <typename Action>
    static void forEachBlock(Action action)
    {
        for (std::int32_t z = -Half; z < Half; ++z)
            for (std::int32_t y = -Half; y < Half; ++y)
                for (std::int32_t x = -Half; x < Half; ++x)
                    action(ZEPH::Vector3i(x, y, z));
    }
};

TerrainWorld& terrainWorld()
{
    static TerrainWorld s_world;
    return s_world;
}

// Every mesh block whose 27 data blocks are all in the view is meshed.
constexpr std::size_t MeshedBlocks = (Side - 2) * (Side - 2) * (Side - 2);

bool settled(QUADRON::VoxelTerrain& terrain)
{
    if (terrain.getDataMap()->get_block_count() != static_cast<std::size_t>(Side * Side * Side) ||
        !terrain.getBlocksAwaitingData().empty())
        return false;
    std::size_t done = 0;
    for (const auto& block : terrain.getMeshMap()->blocks())
        done += block->mesh_state() == 1;
    return done == MeshedBlocks;
}

void streamOurs(benchmark::State& state)
{
    TerrainWorld& bench = terrainWorld();
    for (auto _ : state)
    {
        state.PauseTiming();
        QUADRON::VoxelTerrain* terrain = QUADRON::VoxelTerrain::createTerrain("bench");
        bench.scene->setTerrain(terrain);
        terrain->setParent(bench.scene->getRoot());
        // The editor's own viewer sees the same view as the bench's.
        bench.server->setViewerDistance(terrain->getEditorViewer()->getViewerId(), ViewDistance);
        state.ResumeTiming();
        while (!settled(*terrain))
            bench.scene->tick();
        state.PauseTiming();
        terrain->destroy();
        bench.sceneManager.processRemoveList();
        state.ResumeTiming();
    }
}

// The stream's emerge_block for every block, then the mesher's build of every block the terrain
// meshes; with finishes, only the blocks with something to mesh are meshed, and each is finished
// as the editor must (ByHandBlockFinish).
void streamByHand(benchmark::State& state, bool finishes)
{
    TerrainWorld& bench = terrainWorld();
    auto files = QUADRON::VoxelStreamBlockFiles::createForTerrain("bench", false, "");
    QUADRON::VoxelMesherSurfaceNets mesher;
    const std::int32_t min = mesher.get_minimum_padding();
    const std::int32_t padded = 16 + min + mesher.get_maximum_padding();
    Bench::ByHandBlockFinish finish(min);
    std::vector<QUADRON::VoxelMeshSurface> surfaces;
    for (auto _ : state)
    {
        ZEPH::Ref<QUADRON::VoxelDataMap> blocks(new QUADRON::VoxelDataMap());
        bench.forEachBlock([&](const ZEPH::Vector3i& block) {
            ZEPH::Ref<QUADRON::VoxelBuffer> voxels(new QUADRON::VoxelBuffer());
            voxels->create(16, 16, 16);
            files->emerge_block(voxels, block * 16, 0);
            blocks->put_block_voxels(block, voxels);
        });
        bench.forEachBlock([&](const ZEPH::Vector3i& block) {
            if (std::abs(block.x + 0.5) > Half - 1 || std::abs(block.y + 0.5) > Half - 1 || std::abs(block.z + 0.5) > Half - 1)
                return;
            ZEPH::Ref<QUADRON::VoxelBuffer> copy(new QUADRON::VoxelBuffer());
            copy->create(padded, padded, padded);
            blocks->get_buffer_copy(block * 16 - ZEPH::Vector3i(min, min, min), *copy, 3);
            if (finishes && Bench::ByHandBlockFinish::nothingToMesh(*copy))
                return;
            surfaces.clear();
            mesher.build(surfaces, QUADRON::MeshBuildInput{*copy, 0});
            benchmark::DoNotOptimize(surfaces.data());
            if (finishes)
                finish.finish(copy, surfaces);
        });
        blocks->clear();
    }
}
}

BENCHMARK_CAPTURE(streamByHand, meshesOnly, false)->Name("StreamView18/byhand")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(streamOurs)->Name("StreamView18/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(streamByHand, finished, true)
    ->Name("StreamView18Finished/byhand")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(streamOurs)->Name("StreamView18Finished/ours")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Voxel terrain streaming / by hand (target: at most 0.7x)", "ours", "byhand");
    return Bench::runBenchmarks(argc, argv, reporter);
}
