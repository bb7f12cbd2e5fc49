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
// loaded is meshed, ticks back to back; against the stream's emerge_block for every block and
// the mesher's build of every block the terrain meshes, in a loop on one thread.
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

void streamByHand(benchmark::State& state)
{
    TerrainWorld& bench = terrainWorld();
    auto files = QUADRON::VoxelStreamBlockFiles::createForTerrain("bench", false, "");
    QUADRON::VoxelMesherSurfaceNets mesher;
    const std::int32_t padded = 16 + mesher.get_minimum_padding() + mesher.get_maximum_padding();
    for (auto _ : state)
    {
        ZEPH::Ref<QUADRON::VoxelDataMap> blocks(new QUADRON::VoxelDataMap());
        bench.forEachBlock([&](const ZEPH::Vector3i& block) {
            ZEPH::Ref<QUADRON::VoxelBuffer> voxels(new QUADRON::VoxelBuffer());
            voxels->create(16, 16, 16);
            files->emerge_block(voxels, block * 16, 0);
            blocks->put_block_voxels(block, voxels);
        });
        std::vector<QUADRON::VoxelMeshSurface> surfaces;
        bench.forEachBlock([&](const ZEPH::Vector3i& block) {
            if (std::abs(block.x + 0.5) > Half - 1 || std::abs(block.y + 0.5) > Half - 1 || std::abs(block.z + 0.5) > Half - 1)
                return;
            QUADRON::VoxelBuffer copy;
            copy.create(padded, padded, padded);
            const std::int32_t min = mesher.get_minimum_padding();
            blocks->get_buffer_copy(block * 16 - ZEPH::Vector3i(min, min, min), copy, 3);
            surfaces.clear();
            mesher.build(surfaces, QUADRON::MeshBuildInput{copy, 0});
            benchmark::DoNotOptimize(surfaces.data());
        });
        blocks->clear();
    }
}
}

BENCHMARK(streamByHand)->Name("StreamView18/byhand")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(streamOurs)->Name("StreamView18/ours")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Voxel terrain streaming / by hand (target: at most 0.7x)", "ours", "byhand");
    return Bench::runBenchmarks(argc, argv, reporter);
}
