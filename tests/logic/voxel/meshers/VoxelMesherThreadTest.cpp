/*
 * Checks that cloned meshers can work at the same time without disturbing one another. One mesher
 * first builds four hilly blocks on the main thread as the reference; three threads then mesh the
 * same shared blocks, and their results are compared after the join.
 */
#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"

#include "tests/logic/voxel/VoxelPoolFixture.h"
#include "tests/logic/voxel/meshers/SurfaceNetsFields.h"

#include <gtest/gtest.h>

#include <thread>

namespace QUADRON
{
namespace
{
using VoxelMesherThreadTest = VoxelPoolFixture;

// The voxel server's general workers each mesh with their own clone of the terrain's mesher.
TEST_F(VoxelMesherThreadTest, ThreeClonesMeshSideBySideAlike)
{
    std::vector<ZEPH::Ref<VoxelBuffer>> blocks;
    for (int b = 0; b < 4; ++b)
        blocks.push_back(makeField([b](int x, int y, int z) { return hillsVoxel(x, y, z, 5.0f * static_cast<float>(b)); }));
    ZEPH::Ref<VoxelMesher> terrainMesher(new VoxelMesherSurfaceNets());
    std::vector<std::vector<VoxelMeshSurface>> expected(blocks.size());
    for (std::size_t b = 0; b < blocks.size(); ++b)
        terrainMesher->build(expected[b], {*blocks[b], 0});

    constexpr int Workers = 3;
    // Sized before the threads start, so the outer vector does not move and each thread appends
    // only to its own element, without a lock.
    std::vector<std::vector<std::vector<VoxelMeshSurface>>> results(Workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < Workers; ++w)
    {
        // The clone is made in the capture, on the main thread, one after another.
        threads.emplace_back([&, w, mesher = terrainMesher->clone_mesher()] {
            for (int round = 0; round < 5; ++round)
                for (const auto& block : blocks)
                {
                    std::vector<VoxelMeshSurface> output;
                    mesher->build(output, {*block, 0});
                    results[static_cast<std::size_t>(w)].push_back(std::move(output));
                }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int w = 0; w < Workers; ++w)
    {
        ASSERT_EQ(results[static_cast<std::size_t>(w)].size(), 5 * blocks.size());
        // Results follow block order within each round: number 6 is block 6 % 4 = 2.
        for (std::size_t i = 0; i < results[static_cast<std::size_t>(w)].size(); ++i)
            EXPECT_TRUE(sameSurfaces(results[static_cast<std::size_t>(w)][i], expected[i % blocks.size()])) << w << ' ' << i;
    }
}
}
}
