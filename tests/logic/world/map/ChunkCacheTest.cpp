#include "tests/logic/world/map/MapTestSupport.h"

namespace MapTest
{
namespace
{
using QUADRON::ChunkCache;
using QUADRON::ChunkHolder;
using QUADRON::ChunkPos;

TEST(ChunkCache, SideRoundsUpToAPowerOfTwoOrGivesNoWindow)
{
    struct Case
    {
        std::int32_t requested;
        std::uint64_t side;
        std::uint64_t shift;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{50, 64, 6}, Case{64, 64, 6}})
    {
        ChunkCache cache(c.requested);
        EXPECT_EQ(cache.getWindowSide(), c.side) << c.requested;
        EXPECT_EQ(cache.getWindowShift(), c.shift) << c.requested;
    }
}

TEST(ChunkCache, WindowIsHalfOpenAroundTheCentre)
{
    ChunkCache cache(64);
    EXPECT_TRUE(cache.insideWindow({31, 0}));
    EXPECT_FALSE(cache.insideWindow({32, 0}));
    EXPECT_TRUE(cache.insideWindow({-32, 0}));
    EXPECT_FALSE(cache.insideWindow({-33, 0}));
    EXPECT_TRUE(cache.insideWindow({0, -32}));
    EXPECT_FALSE(cache.insideWindow({0, 32}));
}

TEST(ChunkCache, NoWindowFindsChunksThroughTheIndex)
{
    ChunkCache cache(1);
    cache.add(makeTestChunk({3, 4}));
    ASSERT_NE(cache.get({3, 4}), nullptr);
    EXPECT_EQ(cache.get({3, 4})->getPosition(), (ChunkPos{3, 4}));
    EXPECT_EQ(cache.get({4, 3}), nullptr);
    cache.setCentre({10, 10});
    EXPECT_NE(cache.get({3, 4}), nullptr);
}

TEST(ChunkCache, MovingTheCentreByOneReleasesOneColumn)
{
    ChunkCache cache(64);
    for (std::int32_t x = -32; x < 32; ++x)
        for (std::int32_t z = -32; z < 32; ++z)
            cache.add(makeTestChunk({x, z}));
    EXPECT_EQ(cache.occupiedSlotCount(), 4096u);
    cache.setCentre({1, 0});
    EXPECT_EQ(cache.occupiedSlotCount(), 4096u - 64u);
    // The column x = -32 left; the slot it had now belongs to x = 32, still empty.
    EXPECT_FALSE(cache.insideWindow({-32, 5}));
    // The ordered map still holds the column, so get finds it through the index.
    EXPECT_NE(cache.get({-32, 5}), nullptr);
    cache.refillWindow();
    EXPECT_EQ(cache.occupiedSlotCount(), 4096u - 64u);
}

TEST(ChunkCache, ExpiredChunkInsideTheWindowIsStillReturned)
{
    ChunkCache cache(64);
    cache.add(makeTestChunk({1, 1}));
    cache.add(makeTestChunk({40, 40}));
    cache.expire(0);
    EXPECT_EQ(cache.orderedCount(), 0u);
    EXPECT_NE(cache.get({1, 1}), nullptr);
    // Outside the window nothing else held it: it is gone and its index entry reads null.
    EXPECT_EQ(cache.get({40, 40}), nullptr);
    EXPECT_FALSE(cache.contains({40, 40}));
}

TEST(ChunkCache, ClearKeepsChunksHeldElsewhere)
{
    ChunkCache cache(64);
    ChunkHolder held(makeTestChunk({2, 2}));
    cache.add(held);
    cache.add(makeTestChunk({3, 3}));
    cache.clear();
    EXPECT_EQ(cache.get({2, 2}), held.get());
    EXPECT_TRUE(cache.contains({2, 2}));
    EXPECT_EQ(cache.get({3, 3}), nullptr);
    EXPECT_FALSE(cache.contains({3, 3}));
    held.reset();
    EXPECT_EQ(cache.get({2, 2}), nullptr);
}

TEST(ChunkCache, ChunksOneWindowApartShareASlotButOnlyTheInsideOneIsStored)
{
    ChunkCache cache(64);
    EXPECT_EQ(cache.slotOf({5, 7}), cache.slotOf({5 + 64, 7}));
    cache.add(makeTestChunk({5, 7}));
    cache.add(makeTestChunk({5 + 64, 7}));
    EXPECT_EQ(cache.get({5, 7})->getPosition(), (ChunkPos{5, 7}));
    EXPECT_EQ(cache.get({5 + 64, 7})->getPosition(), (ChunkPos{5 + 64, 7}));
}

TEST(ChunkCache, AddingASecondCopyWarnsAndReplaces)
{
    LogCapture::install();
    ChunkCache cache(64);
    ChunkHolder first(makeTestChunk({9, 9}));
    cache.add(first);
    ChunkHolder second(makeTestChunk({9, 9}));
    const std::size_t before = LogCapture::countContaining("Chunk at 9,9 is loaded again");
    cache.add(second);
    EXPECT_EQ(LogCapture::countContaining("Chunk at 9,9 is loaded again"), before + 1);
    EXPECT_EQ(cache.get({9, 9}), second.get());
}

TEST(ChunkCache, MergeTakesLoaderChunksIntoEmptySlots)
{
    ChunkCache cache(4);
    std::vector<ChunkHolder> grid(16);
    grid[cache.slotOf({1, 1})] = ChunkHolder(makeTestChunk({1, 1}));
    TestMap map(1, nullptr, nullptr, false, 4);
    cache.mergeFrom(grid, map);
    ASSERT_NE(cache.get({1, 1}), nullptr);
    EXPECT_EQ(cache.get({1, 1})->getMap(), &map);
    EXPECT_EQ(cache.orderedCount(), 0u);
}
}
}
