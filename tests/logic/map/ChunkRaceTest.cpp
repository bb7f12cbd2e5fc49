/*
 * Races a second thread against the test thread on one map and checks what both of them see. The
 * first test sends both for the same chunk position; the second reads chunks through holders while
 * the centre moves and the cache is cleared.
 */
#include "tests/logic/map/MapTestSupport.h"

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
        std::thread other([&] { seen[1] = map.getChunkHolder({x, 40}).get(); });
        seen[0] = map.getChunk({x, 40});
        other.join();
        EXPECT_EQ(seen[0], seen[1]);
    }
    // One creation counted for each of the 50 positions, so the thread that loses a race makes no
    // chunk of its own.
    EXPECT_EQ(map.created, 50);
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
                    QUADRON::ChunkHolder held = map.getChunkHolder({dx, dz});
                    EXPECT_EQ(held->getBlockId(QUADRON::packBlockPos(0, 0, 0)), 0u);
                }
    });
    for (std::int32_t step = 0; step < 200; ++step)
    {
        map.setChunkCentre({step % 10, 0});
        if (step % 20 == 0)
            map.clearChunkCache();
    }
    stop = true;
    reader.join();
}
}
}
