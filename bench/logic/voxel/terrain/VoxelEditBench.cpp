#include "bench/logic/voxel/terrain/ByHandBlockFinish.h"
#include "bench/logic/voxel/terrain/EditorTerrainBenchWorld.h"
#include "bench/support/RatioReporter.h"
#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"
#include "logic/voxel/terrain/EditorVoxelViewer.h"
#include "logic/voxel/terrain/VoxelMeshBlock.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>

// Digging: a sphere of radius 3 dug through the voxel tool of an editor terrain every tick for
// 100 ticks, each from the edit until the new mesh of every block it touched is applied;
// against remeshing the same blocks by hand (padded copy, mesher, vertex data, renderable) in a
// loop on one thread. The hand loop also makes each block's collider shape, which the editor
// must rebuild with every applied mesh, and skips the copies with nothing to mesh as the
// terrain does.
namespace
{
constexpr std::int32_t Radius = 3;
constexpr std::int32_t Digs = 100;
// The editor viewer sees the blocks -3..2 around the origin; digs stay inside the meshed ones.
constexpr std::int32_t ViewDistance = 32;
constexpr std::int32_t Half = 3;
constexpr std::int32_t GroundShift = 512;
constexpr std::int32_t MeshedUpToDate = 1;

ZEPH::Vector3i digCentre(std::int32_t dig)
{
    // Back and forth along the ground, crossing block borders.
    const std::int32_t x = -20 + (dig * 5) % 40;
    return ZEPH::Vector3i(x, 2 + (dig % 3), -10 + (dig * 7) % 20);
}

// The blocks a dig remeshes: those of its dirty box grown by the edit margin, and (as the
// terrain schedules the area of that range grown by one voxel) the blocks just below the range
// on every axis; only the meshed ones, whose 27 data blocks are in the view.
std::set<ZEPH::Vector3i> touchedBlocks(const ZEPH::Vector3i& centre)
{
    const ZEPH::Vector3i reach(Radius + 3, Radius + 3, Radius + 3);
    const ZEPH::Vector3i first = ((centre - reach) >> 4) - ZEPH::Vector3i(1, 1, 1);
    const ZEPH::Vector3i last = (centre + reach) >> 4;
    const auto meshed = [](std::int32_t block) { return -Half < block && block < Half - 1; };
    std::set<ZEPH::Vector3i> blocks;
    for (std::int32_t z = first.z; z <= last.z; ++z)
        for (std::int32_t y = first.y; y <= last.y; ++y)
            for (std::int32_t x = first.x; x <= last.x; ++x)
                if (meshed(x) && meshed(y) && meshed(z))
                    blocks.insert(ZEPH::Vector3i(x, y, z));
    return blocks;
}

struct EditWorld : Bench::EditorTerrainBenchWorld
{
    EditWorld() : EditorTerrainBenchWorld("dig", Half, GroundShift)
    {
        terrain = QUADRON::VoxelTerrain::createTerrain("dig");
        scene->setTerrain(terrain);
        terrain->setParent(scene->getRoot());
        server->setViewerDistance(terrain->getEditorViewer()->getViewerId(), ViewDistance);
        while (!settled())
            scene->tick();
    }
    ~EditWorld() { terrain->destroy(); }

    bool settled() const
    {
        if (terrain->getDataMap()->get_block_count() != static_cast<std::size_t>(8 * Half * Half * Half) ||
            !terrain->getBlocksAwaitingData().empty() || terrain->getPendingMeshResultCount() != 0)
            return false;
        std::size_t done = 0;
        for (const auto& block : terrain->getMeshMap()->blocks())
            done += block->mesh_state() == MeshedUpToDate;
        return done == static_cast<std::size_t>(8 * (Half - 1) * (Half - 1) * (Half - 1));
    }

    bool applied(const std::set<ZEPH::Vector3i>& blocks) const
    {
        for (const ZEPH::Vector3i& position : blocks)
        {
            const QUADRON::VoxelMeshBlock* block = terrain->getMeshMap()->find_block(position);
            if (block != nullptr && block->mesh_state() != MeshedUpToDate)
                return false;
        }
        return terrain->getPendingMeshResultCount() == 0;
    }

    QUADRON::VoxelTerrain* terrain = nullptr;
};

EditWorld& editWorld()
{
    static EditWorld s_world;
    return s_world;
}

// Digs (distance 1.0) or fills (-1.0) the sphere through the tool and reports its box by both
// corners: the terrain takes a box's minimum corner only.
void writeSphere(QUADRON::VoxelTool& tool, const ZEPH::Vector3i& centre, float value)
{
    for (std::int32_t z = -Radius; z <= Radius; ++z)
        for (std::int32_t y = -Radius; y <= Radius; ++y)
            for (std::int32_t x = -Radius; x <= Radius; ++x)
                if (x * x + y * y + z * z <= Radius * Radius)
                    tool.write_voxel_f(centre + ZEPH::Vector3i(x, y, z), value);
    const ZEPH::Vector3i corner(Radius, Radius, Radius);
    tool.after_edit(QUADRON::VoxelBox(centre - corner, corner * 2 + ZEPH::Vector3i(1, 1, 1)));
    tool.after_edit(QUADRON::VoxelBox(centre + corner, ZEPH::Vector3i(1, 1, 1)));
}

void digOurs(benchmark::State& state)
{
    EditWorld& bench = editWorld();
    ZEPH::Ref<QUADRON::VoxelToolTerrain> tool(new QUADRON::VoxelToolTerrain(bench.terrain, bench.terrain->getDataMap()));
    tool->select_channel(1);
    float value = 1.0f;
    for (auto _ : state)
    {
        for (std::int32_t dig = 0; dig < Digs; ++dig)
        {
            const ZEPH::Vector3i centre = digCentre(dig);
            writeSphere(*tool, centre, value);
            const std::set<ZEPH::Vector3i> blocks = touchedBlocks(centre);
            do
                bench.scene->tick();
            while (!bench.applied(blocks));
        }
        // The next round fills what this one dug, so every round edits as much.
        value = -value;
    }
}

void digByHand(benchmark::State& state)
{
    EditWorld& bench = editWorld();
    QUADRON::VoxelDataMap& map = *bench.terrain->getDataMap();
    QUADRON::VoxelMesherSurfaceNets mesher;
    const std::int32_t min = mesher.get_minimum_padding();
    const std::int32_t padded = 16 + min + mesher.get_maximum_padding();
    Bench::ByHandBlockFinish finish(min);
    std::vector<QUADRON::VoxelMeshSurface> surfaces;
    for (auto _ : state)
    {
        for (std::int32_t dig = 0; dig < Digs; ++dig)
            for (const ZEPH::Vector3i& position : touchedBlocks(digCentre(dig)))
            {
                if (map.find_block(position) == nullptr)
                    continue;
                ZEPH::Ref<QUADRON::VoxelBuffer> copy(new QUADRON::VoxelBuffer());
                copy->create(padded, padded, padded);
                map.get_buffer_copy(position * 16 - ZEPH::Vector3i(min, min, min), *copy, 3);
                if (Bench::ByHandBlockFinish::nothingToMesh(*copy))
                    continue;
                surfaces.clear();
                mesher.build(surfaces, QUADRON::MeshBuildInput{*copy, 0});
                finish.finish(copy, surfaces);
            }
    }
}
}

BENCHMARK(digByHand)->Name("DigSphere100/byhand")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(digOurs)->Name("DigSphere100/ours")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Voxel terrain digging / by hand (target: at most 1.5x)", "ours", "byhand");
    return Bench::runBenchmarks(argc, argv, reporter);
}
