#include "tests/logic/chunkloader/LoaderTestSupport.h"

namespace LoaderTest
{
namespace
{
using LoaderWorkers = MapTest::MapFixture;

// Four workers share one list: each position is loaded once, by whichever worker owns it.
TEST_F(LoaderWorkers, ShareTheListWithoutOverlap)
{
    auto map = std::make_shared<CountingMap>(3, world.get(), nullptr, false, 16);
    {
        QUADRON::AsyncChunkLoader loader(map, 4);
        ASSERT_TRUE(tickUntilWindowHolds(loader, *map, 256));
    }
    const auto counts = map->counts();
    EXPECT_EQ(counts.size(), 256u);
    for (const auto& [pos, count] : counts)
        EXPECT_EQ(count, 1) << pos.first << "," << pos.second;
}

// A map whose chunks take a while to make, so that ticks find the workers mid-way.
class SlowCountingMap : public CountingMap
{
public:
    using CountingMap::CountingMap;
    std::unique_ptr<QUADRON::Chunk> createChunk(const QUADRON::ChunkPos& pos) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(30));
        return CountingMap::createChunk(pos);
    }
};

// Ticks merge while the workers go on loading, and the centre moves in the middle: the window
// ends up holding every position of the new window, none of them made twice.
TEST_F(LoaderWorkers, TicksWhileLoadingAndAMoveMidwayLoseAndRepeatNothing)
{
    auto map = std::make_shared<SlowCountingMap>(4, world.get(), nullptr, false, 16);
    {
        QUADRON::AsyncChunkLoader loader(map, 4);
        for (int tick = 0; tick < 3; ++tick)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            loader.tick();
        }
        map->setChunkCentre({5, -3});
        loader.tick();
        ASSERT_TRUE(tickUntilWindowHolds(loader, *map, 256));
    }
    const auto counts = map->counts();
    for (std::int32_t x = -3; x < 13; ++x)
        for (std::int32_t z = -11; z < 5; ++z)
            EXPECT_TRUE(counts.contains({x, z})) << x << "," << z;
    for (const auto& [pos, count] : counts)
        EXPECT_EQ(count, 1) << pos.first << "," << pos.second;
}
}
}
