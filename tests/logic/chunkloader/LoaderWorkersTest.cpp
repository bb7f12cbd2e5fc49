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
}
}
