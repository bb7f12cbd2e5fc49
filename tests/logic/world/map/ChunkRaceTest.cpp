/*
 * Uses a map's chunks from two threads at once, to check that each position gets a single, fully
 * initialised chunk and that a held chunk stays readable while the window moves. The second thread
 * uses getChunkHolder; the test's thread uses getChunk or moves and clears the window. The second
 * thread captures locals by reference, so it is joined before they go.
 */
#include "tests/logic/world/map/MapTestSupport.h"

#include <thread>
#include <vector>

namespace MapTest
{
namespace
{
using ChunkRace = MapFixture;

TEST_F(ChunkRace, TwoThreadsRacingForOnePositionGetOneChunk)
{
    TestMap map(1, world.get());
    for (std::int32_t x = 0; x < 50; ++x)
    {
        QUADRON::Chunk* seen[2] = {nullptr, nullptr};
        // The temporary holder ends with this statement; the address is only compared, never
        // followed.
        std::thread other([&] { seen[1] = map.getChunkHolder({x, 40}).get(); });
        seen[0] = map.getChunk({x, 40});
        other.join();
        EXPECT_EQ(seen[0], seen[1]);
    }
    EXPECT_EQ(map.created, 50);
}

// Inside the window the main thread finds chunks without the lock: a chunk another thread made
// reaches it only once initialised, and each position still gets one chunk.
TEST_F(ChunkRace, MainThreadHitsWithoutTheLockSeeOtherThreadsChunksWhole)
{
    TestMap map(1, world.get());
    constexpr std::int32_t kSide = 24;
    std::thread other([&] {
        for (std::int32_t x = 0; x < kSide; ++x)
            for (std::int32_t z = 0; z < kSide; ++z)
                EXPECT_EQ(map.getChunkHolder({x, z})->getMap(), &map);
    });
    // Starts at the far corner while the other thread starts at 0,0, so each can come upon chunks
    // the other made.
    for (int round = 0; round < 2; ++round)
        for (std::int32_t x = kSide - 1; x >= 0; --x)
            for (std::int32_t z = kSide - 1; z >= 0; --z)
            {
                QUADRON::Chunk* chunk = map.getChunk({x, z});
                EXPECT_EQ(chunk->getMap(), &map);
                EXPECT_EQ(chunk->getBlockId(QUADRON::packBlockPos(1, 2, 3)), 0u);
            }
    other.join();
    EXPECT_EQ(map.created, kSide * kSide);
}

TEST_F(ChunkRace, NeighbourhoodReadsWhileTheWindowMoves)
{
    TestMap map(1, world.get(), nullptr, false, 8);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load())
            for (std::int32_t dx = -1; dx <= 1; ++dx)
                for (std::int32_t dz = -1; dz <= 1; ++dz)
                {
                    // The holder keeps the chunk alive during the read, even if the cache is
                    // cleared meanwhile.
                    QUADRON::ChunkHolder held = map.getChunkHolder({dx, dz});
                    EXPECT_EQ(held->getBlockId(QUADRON::packBlockPos(0, 0, 0)), 0u);
                }
    });
    for (std::int32_t step = 0; step < 200; ++step)
    {
        // A window of 8 runs from centre - 4 to centre + 3, so at centre 6 it starts at 2 and the
        // chunks being read, x -1 to 1, are outside.
        map.setChunkCentre({step % 10, 0});
        if (step % 20 == 0)
            map.clearChunkCache();
    }
    stop = true;
    reader.join();
}
}
}
