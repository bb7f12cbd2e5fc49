#include "tests/logic/world/map/MapTestSupport.h"

#include <limits>
#include <map>
#include <utility>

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

TEST(ChunkCache, ExpiryForgetsTheChunksNobodyElseHolds)
{
    ChunkCache cache(64);
    ChunkHolder held(makeTestChunk({50, 50}));
    cache.add(held);
    cache.add(makeTestChunk({1, 1}));
    for (std::int32_t x = 40; x < 48; ++x)
        cache.add(makeTestChunk({x, 40}));
    cache.expire(0);
    // The window's chunk and the held one stay findable; the rest leave no entry behind.
    EXPECT_EQ(cache.indexedCount(), 2u);
    EXPECT_EQ(cache.get({50, 50}), held.get());
    EXPECT_NE(cache.get({1, 1}), nullptr);
    cache.add(makeTestChunk({40, 40}));
    EXPECT_EQ(cache.get({40, 40})->getPosition(), (ChunkPos{40, 40}));
    EXPECT_EQ(cache.indexedCount(), 3u);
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

// The lock-free mirror after the window moves: a position both windows hold answers with the
// same chunk, one new to the window with none until its chunk comes, and the positions just
// past each edge with none, down to the ends of the coordinate range.
TEST(ChunkCache, MirrorAnswersForEveryPositionAsTheWindowMoves)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    ChunkCache cache(8);
    const auto forEachInWindow = [&cache](auto&& visit) {
        const ChunkPos centre = cache.getCentre();
        for (std::int64_t x = std::int64_t{centre.x} - 4; x < std::int64_t{centre.x} + 4; ++x)
            for (std::int64_t z = std::int64_t{centre.z} - 4; z < std::int64_t{centre.z} + 4; ++z)
                visit(ChunkPos{static_cast<std::int32_t>(x), static_cast<std::int32_t>(z)});
    };
    const auto fillWindow = [&] {
        forEachInWindow([&cache](const ChunkPos& pos) {
            if (cache.usePublished(pos, 1) == nullptr)
                cache.add(makeTestChunk(pos));
            cache.publish(pos);
        });
    };
    fillWindow();
    for (const ChunkPos centre : {ChunkPos{1, 0}, ChunkPos{1, -1}, ChunkPos{4, 4}, ChunkPos{0, 0}, ChunkPos{8, 0},
                                  ChunkPos{-1000, 7}, ChunkPos{kMax - 3, kMin + 4}, ChunkPos{kMax - 4, kMin + 5},
                                  ChunkPos{0, 0}})
    {
        SCOPED_TRACE(testing::Message() << "centre " << centre.x << "," << centre.z);
        std::map<std::pair<std::int32_t, std::int32_t>, QUADRON::Chunk*> before;
        forEachInWindow([&](const ChunkPos& pos) { before[{pos.x, pos.z}] = cache.usePublished(pos, 1); });
        cache.setCentre(centre);
        forEachInWindow([&](const ChunkPos& pos) {
            const auto held = before.find({pos.x, pos.z});
            EXPECT_EQ(cache.usePublished(pos, 1), held == before.end() ? nullptr : held->second) << pos.x << "," << pos.z;
        });
        const std::int64_t low = -4;
        const std::int64_t high = 3;
        for (const auto& [dx, dz] : {std::pair{low - 1, std::int64_t{0}}, std::pair{high + 1, std::int64_t{0}},
                                    std::pair{std::int64_t{0}, low - 1}, std::pair{std::int64_t{0}, high + 1}})
        {
            const std::int64_t x = std::int64_t{centre.x} + dx;
            const std::int64_t z = std::int64_t{centre.z} + dz;
            if (x < kMin || x > kMax || z < kMin || z > kMax)
                continue;
            EXPECT_EQ(cache.usePublished({static_cast<std::int32_t>(x), static_cast<std::int32_t>(z)}, 1), nullptr)
                << "outside at " << x << "," << z;
        }
        fillWindow();
        forEachInWindow([&cache](const ChunkPos& pos) {
            QUADRON::Chunk* chunk = cache.usePublished(pos, 1);
            ASSERT_NE(chunk, nullptr);
            EXPECT_EQ(chunk->getPosition(), pos);
        });
    }
}

TEST(ChunkCache, NoWindowPublishesNothing)
{
    ChunkCache cache(0);
    cache.add(makeTestChunk({0, 0}));
    cache.publish({0, 0});
    EXPECT_EQ(cache.usePublished({0, 0}, 1), nullptr);
    EXPECT_NE(cache.get({0, 0}), nullptr);
}

// A mirror hit stamps its chunk once a tick; a chunk that newly takes a mirror entry, whether
// after a clear or after a move gave the entry to another position, is stamped on its first
// hit even in the tick that stamped the entry's previous chunk.
TEST(ChunkCache, MirrorHitsStampOncePerTickAndNeverSkipAChunkNewToTheEntry)
{
    ChunkCache cache(8);
    cache.add(makeTestChunk({1, 1}));
    cache.publish({1, 1});
    QUADRON::Chunk* first = cache.usePublished({1, 1}, 5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getLastUseStamp(), 5);
    first->markUsed(2);
    EXPECT_EQ(cache.usePublished({1, 1}, 5), first);
    EXPECT_EQ(first->getLastUseStamp(), 2) << "a second hit in the tick leaves the chunk alone";
    EXPECT_EQ(cache.usePublished({1, 1}, 6), first);
    EXPECT_EQ(first->getLastUseStamp(), 6);

    cache.clear();
    cache.add(makeTestChunk({1, 1}));
    cache.publish({1, 1});
    QUADRON::Chunk* second = cache.usePublished({1, 1}, 6);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getLastUseStamp(), 6);

    // Centre 4,0 puts x 0..7 in the window: 1,1 moves to another mirror entry, and the one it
    // had, five along each axis from the low corner, now belongs to 5,1.
    cache.setCentre({4, 0});
    EXPECT_EQ(cache.usePublished({1, 1}, 6), second);
    EXPECT_EQ(cache.usePublished({5, 1}, 6), nullptr);
    cache.add(makeTestChunk({5, 1}));
    cache.publish({5, 1});
    QUADRON::Chunk* third = cache.usePublished({5, 1}, 6);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getLastUseStamp(), 6);
}
}
}
