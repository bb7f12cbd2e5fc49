#include "tests/client/blockrender/StageHookRenderWorld.h"
#include "client/blockrender/VisualTessThread.h"
#include "logic/world/ChunkEditGate.h"
#include "tests/client/chunk/LightTestTerrain.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <random>

// Frames of the tessellation thread over client chunks: its stages read blocks and light and
// apply the pending light of the block edits (as the section builds do), while the main thread
// reads light during the stages and edits blocks and relights between frames and late in a
// frame through the chunk edit gate. ThreadSanitizer judges the hand-overs.
namespace
{
using ChunkClientTest::ChunkTestMap;
using QUADRON::ChunkClient;
using QUADRON::VisualTessThread;

constexpr int kFrames = 500;

std::uint32_t hillBlock(int x, int y, int z)
{
    return y < 58 + ((x * 3 + z * 5) & 7) ? ChunkClientTest::Stone : ChunkClientTest::Air;
}

QUADRON::PackedBlockPos cellOf(std::mt19937& random)
{
    std::uniform_int_distribution<int> side(0, 15);
    std::uniform_int_distribution<int> height(50, 75);
    return QUADRON::packBlockPos(side(random), height(random), side(random));
}

TEST(TessFramesOverChunks, StagesReadChunksWhileTheMainThreadEditsOutsideThem)
{
    auto map = std::make_unique<ChunkTestMap>();
    ChunkClientTest::configureTestBlocks(map->blocks);
    ChunkClientTest::storeTerrain(*map, -2, -2, 5, hillBlock);
    ChunkClientTest::relightChunks(*map, -2, -2, 5);
    ChunkClient& centre = map->chunk(0, 0);
    ChunkClient& east = map->chunk(1, 0);

    std::mt19937 stageRandom(7); // the thread's own
    std::int64_t stageSum = 0;
    int stage1Runs = 0;
    int stage2Runs = 0;
    BlockRenderTest::StageHookRenderWorld world;
    world.tessStageWork.visitSections = [&](float) {
        ++stage1Runs;
        for (int i = 0; i < 256; ++i)
        {
            const QUADRON::PackedBlockPos cell = cellOf(stageRandom);
            stageSum += centre.getBlockId(cell) + centre.getSkyLight(cell);
        }
    };
    world.tessStageWork.tessSections = [&] {
        ++stage2Runs;
        centre.applyPendingLightUpdates();
        for (int i = 0; i < 256; ++i)
            stageSum += centre.getLightR(cellOf(stageRandom)) + east.getSkyLight(cellOf(stageRandom));
    };

    VisualTessThread thread;
    QUADRON::ChunkEditGate::setWait([&] { thread.waitBeforeChunkEdit(); });
    ASSERT_EQ(thread.Start(), 1);

    std::mt19937 random(79);
    const std::array<std::uint32_t, 4> ids = {ChunkClientTest::Air, ChunkClientTest::Stone, ChunkClientTest::Lamp,
                                              ChunkClientTest::Glass};
    auto editBlock = [&] {
        const QUADRON::BlockPos pos = centre.worldPos(cellOf(random));
        map->setBlockId(pos, ids[random() % ids.size()]);
    };
    std::int64_t mainSum = 0;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        editBlock(); // between frames: the thread is idle
        thread.activeStage1(&world, 0.016f, 0.5f, 1);
        thread.activeStage2(1);
        // Entity lighting and the overlays read light while the stages run.
        for (int i = 0; i < 64; ++i)
            mainSum += centre.getSkyLight(cellOf(random)) + east.getLightR(cellOf(random));
        thread.activeStage5(1);
        // A late hook of the frame: the edits wait for the stages through the gate.
        if (frame % 3 == 0)
            editBlock();
        if (frame % 50 == 0)
        {
            QUADRON::ChunkEditGate::waitForReaders();
            centre.recalculateLight();
        }
        ASSERT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout)) << "frame " << frame;
    }
    thread.Stop();
    QUADRON::ChunkEditGate::setWait({});
    // And the pass that the stop runs when it found the thread back at its stage-1 wait.
    EXPECT_GE(stage1Runs, kFrames);
    EXPECT_LE(stage1Runs, kFrames + 1);
    EXPECT_EQ(stage2Runs, stage1Runs);
    EXPECT_GT(stageSum, 0);
    EXPECT_GT(mainSum, 0);
}

// A script may close a map from a main-thread call that runs after the frame's stage 5 was
// triggered and before the render tick waits for the thread, while the section builds still
// read the map's chunks: the chunks go only once the stages are done with them.
TEST(TessFramesOverChunks, AMapClosedLateInAFrameWaitsForTheStagesReadingIt)
{
    auto map = std::make_unique<ChunkTestMap>();
    ChunkClientTest::configureTestBlocks(map->blocks);
    ChunkClientTest::storeTerrain(*map, -1, -1, 3, hillBlock);
    ChunkClient* centre = &map->chunk(0, 0);
    std::int64_t stageSum = 0;
    // The pass that the stop runs comes after the map has gone.
    std::atomic<bool> mapOpen{true};
    BlockRenderTest::StageHookRenderWorld world;
    world.tessStageWork.tessSections = [&] {
        if (!mapOpen.load())
            return;
        std::mt19937 stageRandom(11);
        for (int i = 0; i < 4096; ++i)
            stageSum += centre->getBlockId(cellOf(stageRandom));
    };

    VisualTessThread thread;
    QUADRON::ChunkEditGate::setWait([&] { thread.waitBeforeChunkEdit(); });
    ASSERT_EQ(thread.Start(), 1);
    thread.activeStage1(&world, 0.016f, 0.5f, 1);
    thread.activeStage2(1);
    thread.activeStage5(1);
    map->close();
    mapOpen.store(false);
    EXPECT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout));
    thread.Stop();
    QUADRON::ChunkEditGate::setWait({});
    EXPECT_GT(stageSum, 0);
}
}
