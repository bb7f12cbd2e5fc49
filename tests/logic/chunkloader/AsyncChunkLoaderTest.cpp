/*
 * Checks which chunk positions a loader asks for, in what order, and how its window follows a
 * moving centre. The first tests call the static position computation directly, so they need
 * neither a map nor workers. A grid test then moves a filled window, and the fixture test runs a
 * loader on a counting map, ticking until the window is full. The counts are read after the loader
 * is gone and show one creation per position.
 */
#include "tests/logic/chunkloader/LoaderTestSupport.h"

#include <set>
#include <vector>

namespace LoaderTest
{
namespace
{
using QUADRON::AsyncChunkLoader;
using QUADRON::ChunkPos;

std::vector<ChunkPos> wantedOf(std::uint32_t side, const ChunkPos& centre,
                               const std::set<std::pair<std::int32_t, std::int32_t>>& cached = {})
{
    std::vector<ChunkPos> wanted;
    AsyncChunkLoader::computeWantedPositions(
        side, centre, [&](const ChunkPos& pos) { return cached.count({pos.x, pos.z}) != 0; }, wanted);
    return wanted;
}

std::int64_t manhattan(const ChunkPos& a, const ChunkPos& b)
{
    // Widened before subtracting, so coordinates far apart cannot overflow 32 bits.
    return std::abs(static_cast<std::int64_t>(a.x) - b.x) + std::abs(static_cast<std::int64_t>(a.z) - b.z);
}

TEST(AsyncChunkLoaderWanted, NearestFirstInTheTurnedOrder)
{
    // An off-origin centre shows that the offsets are relative to it: {1, 0} must come out as (11,
    // -3).
    const ChunkPos c{10, -3};
    const std::vector<ChunkPos> wanted = wantedOf(8, c);
    const std::vector<std::pair<int, int>> first = {{0, 0},  {1, 0},  {-1, 0}, {0, -1}, {0, 1},   {2, 0},  {-2, 0},
                                                    {0, -2}, {0, 2},  {1, 1},  {-1, -1}, {1, -1}, {-1, 1}};
    ASSERT_GE(wanted.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(wanted[i], (ChunkPos{c.x + first[i].first, c.z + first[i].second})) << i;
}

TEST(AsyncChunkLoaderWanted, EveryWindowPositionOnceByDistance)
{
    for (std::uint32_t side : {1u, 2u, 8u, 64u})
    {
        const ChunkPos c{-7, 100};
        const std::vector<ChunkPos> wanted = wantedOf(side, c);
        ASSERT_EQ(wanted.size(), static_cast<std::size_t>(side) * side) << side;
        std::set<std::pair<std::int32_t, std::int32_t>> seen;
        const std::int64_t half = side / 2;
        for (std::size_t i = 0; i < wanted.size(); ++i)
        {
            const ChunkPos& p = wanted[i];
            EXPECT_TRUE(seen.insert({p.x, p.z}).second) << side << ": " << p.x << "," << p.z;
            // Offsets run from -half to half - 1, so side 8 gives -4 to 3. Side 1 has half 0, and
            // the max then leaves just offset 0.
            EXPECT_TRUE(p.x - c.x >= -half && p.x - c.x < std::max<std::int64_t>(half, 1)) << side;
            EXPECT_TRUE(p.z - c.z >= -half && p.z - c.z < std::max<std::int64_t>(half, 1)) << side;
            if (i > 0)
            {
                EXPECT_LE(manhattan(wanted[i - 1], c), manhattan(p, c)) << side << " at " << i;
            }
        }
    }
    // The low edges: (cx - 4, cz) is wanted, (cx + 4, cz) lies outside the window.
    const std::vector<ChunkPos> eight = wantedOf(8, {0, 0});
    std::set<std::pair<std::int32_t, std::int32_t>> all;
    for (const ChunkPos& p : eight)
        all.insert({p.x, p.z});
    EXPECT_EQ(all.count({-4, 0}), 1u);
    EXPECT_EQ(all.count({4, 0}), 0u);
    EXPECT_EQ(all.count({-4, -4}), 1u);
    EXPECT_TRUE(wantedOf(0, {0, 0}).empty());
}

TEST(AsyncChunkLoaderWanted, CachedPositionsAreLeftOut)
{
    // The 16 positions lose the two cached ones. With the centre and (1, 0) gone, (-1, 0) is next
    // in the order.
    const std::vector<ChunkPos> wanted = wantedOf(4, {0, 0}, {{0, 0}, {1, 0}});
    ASSERT_EQ(wanted.size(), 14u);
    EXPECT_EQ(wanted[0], (ChunkPos{-1, 0}));
}

TEST(ChunkLoadGrid, MovingDropsTheChunksThatLeftTheWindow)
{
    QUADRON::ChunkLoadGrid grid(4, {0, 0});
    for (std::int32_t x = -2; x < 2; ++x)
        for (std::int32_t z = -2; z < 2; ++z)
            grid.store({x, z}, QUADRON::ChunkHolder(MapTest::makeTestChunk({x, z})));
    // The window's x range goes from -2..1 to -1..2, so column -2 is the one dropped; the other
    // three keep their chunks.
    grid.moveTo({1, 0});
    EXPECT_EQ(grid.getCentre(), (ChunkPos{1, 0}));
    for (std::int32_t x = -2; x < 2; ++x)
        for (std::int32_t z = -2; z < 2; ++z)
            EXPECT_EQ(grid.at({x, z}).empty(), x == -2) << x << "," << z;
}

using AsyncChunkLoaderTest = MapTest::MapFixture;

TEST_F(AsyncChunkLoaderTest, FillsTheWindowAndFollowsAMovedCentre)
{
    auto map = std::make_shared<CountingMap>(2, world.get(), nullptr, false, 8);
    {
        AsyncChunkLoader loader(map, 2);
        EXPECT_EQ(loader.getWantedPositions().size(), 64u);
        ASSERT_TRUE(tickUntilWindowHolds(loader, *map, 64));
        EXPECT_EQ(map->getChunk({-4, -4})->getMap(), map.get());

        map->setChunkCentre({3, 0});
        loader.tick();
        EXPECT_EQ(loader.getGrid().getCentre(), (ChunkPos{3, 0}));
        EXPECT_EQ(loader.getWantedPositions().size(), 24u); // three new columns
        ASSERT_TRUE(tickUntilWindowHolds(loader, *map, 64));
    }
    for (const auto& [pos, count] : map->counts())
        EXPECT_EQ(count, 1) << pos.first << "," << pos.second;
    // 64 positions from the first window plus 3 columns of 8 from the move make 88; chunks still
    // inside after the move are not made again.
    EXPECT_EQ(map->counts().size(), 88u);
}
}
}
