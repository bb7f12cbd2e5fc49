/*
 * Compares the hex tile search with a plain breadth-first search on random maps, then pins down
 * its edge cases and the life of the room maps it runs on. The openRoom helper builds a room and
 * clears its tiles, a test blocks the ones it wants, and astarSearch returns a step count and
 * fills the shared record. Paths are lists of tile indexes from the goal back to the first step,
 * without the start. A result of -1 means no path, while a step limit that runs out gives a
 * shorter, partial path. Rooms are looked up by id, so a room has to be built before a search can
 * use it.
 */
#include "tests/logic/world/pathfind/PathFindTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <vector>

using namespace PathFindTest;
using QUADRON::PathFind2D;
using QUADRON::TileBits;
using QUADRON::TileMap2d;

namespace
{
// Steps from start until a tile next to the goal is expanded, over the six neighbours: free
// tiles pass, the goal is taken even when blocked, the start is expanded even when blocked.
int oracleSteps(const TileMap2d& map, PosT start, PosT goal)
{
    if (start == goal)
        return 0;
    // A value of -1 means not reached yet, so this array serves both as the distances and as the
    // visited set.
    std::vector<int> steps(std::size_t(map.getTileCount()), -1);
    std::deque<PosT> queue{start};
    steps[std::size_t(map.indexOf(start))] = 0;
    while (!queue.empty())
    {
        const PosT at = queue.front();
        queue.pop_front();
        for (const PosT& offset : TileMap2d::DirectionOffsets)
        {
            const PosT next = at + offset;
            if (!map.contains(next))
                continue;
            // Tested before isFree, so that a blocked goal still counts as reached. The queue
            // hands out tiles in order of distance, so the first tile that touches the goal gives
            // the shortest count.
            if (next == goal)
                return steps[std::size_t(map.indexOf(at))] + 1;
            const auto i = std::size_t(map.indexOf(next));
            // The start already has 0 steps, so it is never queued again, even if it is free.
            if (steps[i] < 0 && map.isFree(next))
            {
                steps[i] = steps[std::size_t(map.indexOf(at))] + 1;
                queue.push_back(next);
            }
        }
    }
    return -1;
}

// Checks a path of at least one step. The goal comes first and may be blocked, so the isFree check
// begins at entry 1; the last entry must touch the start, which is not stored. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void expectWellFormedPath(const TileMap2d& map, const std::vector<std::uint16_t>& path, PosT start, PosT goal)
{
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(map.posOf(path.front()), goal);
    for (std::size_t k = 1; k < path.size(); ++k)
    {
        const PosT tile = map.posOf(path[k]);
        ASSERT_EQ(hexDistance(map.posOf(path[k - 1]), tile), 1) << "entry " << k;
        EXPECT_TRUE(map.isFree(tile)) << "entry " << k;
    }
    EXPECT_EQ(hexDistance(map.posOf(path.back()), start), 1);
}
}

class AStarSearchTest : public PathFindFixture
{
protected:
    // A room of about width x height tiles of radius 1, every tile free.
    TileMap2d& openRoom(std::int32_t roomId, int width, int height)
    {
        // The builder takes half extents, not tile counts. A request for 12 x 12 gives halfZ = 11
        // / 1.1547, about 9.53, and halfX = 11 - 5.5 = 5.5. A room much taller than wide would
        // make halfX negative, hence the clamp to 0.
        const float halfZ = float(height - 1) / 1.15470053837f;
        const float halfX = std::max(0.0f, float(width - 1) - float(height - 1) / 2.0f);
        // The final true allows replacement, so the random rounds can build room 1 again and
        // again. The map is then fetched anew, because a pointer from an earlier round may no
        // longer be valid.
        EXPECT_TRUE(finder().buildRoomPathMapRect(roomId, ZEPH::Vector3(0, 0, 0), halfX, halfZ, 1, 1, true));
        TileMap2d* room = finder().getPathMap(roomId);
        std::memset(room->getTiles(), 0, std::size_t(room->getTileCount()));
        return *room;
    }

    PathFind2D::PathRecord record;
};

TEST_F(AStarSearchTest, MatchesABreadthFirstOracleOnRandomMaps)
{
    // The fixed seed, used with plain remainders instead of library distributions, gives the same
    // maps on every run, so a failing round can be repeated.
    std::mt19937 random(9111);
    for (int round = 0; round < 120; ++round)
    {
        // Sides run from 2 to 181, and the assertion below confirms that the room still fits the
        // search limit.
        const int side = 2 + int(random() % 180);
        TileMap2d& room = openRoom(1, side, side);
        ASSERT_LE(room.getTileCount(), PathFind2D::MaxSearchTiles);
        for (int i = 0; i < room.getTileCount(); ++i)
            room.getTiles()[i] = random() % 100 < 30 ? 1 : 0;
        // Start and goal are drawn from all tiles, so they may be blocked or be the same tile; the
        // oracle covers these cases too.
        const PosT start = room.posOf(int(random() % std::uint32_t(room.getTileCount())));
        const PosT goal = room.posOf(int(random() % std::uint32_t(room.getTileCount())));
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << room.getWidth() << " x " << room.getHeight()
                                        << ", " << start.x << "," << start.y << " to " << goal.x << "," << goal.y);
        const int expected = oracleSteps(room, start, goal);
        const int found = finder().astarSearch(1, start, goal, record, 65535, nullptr);
        // Only the lengths are compared, since several shortest paths can exist. For a result of
        // -1 the expected path size is clamped to 0.
        ASSERT_EQ(found, expected);
        EXPECT_EQ(record.roomId, 1);
        ASSERT_EQ(record.path.size(), std::size_t(std::max(found, 0)));
        if (found > 0)
            expectWellFormedPath(room, record.path, start, goal);
    }
}

TEST_F(AStarSearchTest, TheSearchCasesOfAnOpenMap)
{
    TileMap2d& room = openRoom(1, 12, 12);
    // Stale entries, so that the empty path below proves the search clears the record even when it
    // has nothing to walk.
    record.path = {7, 7};
    EXPECT_EQ(finder().astarSearch(1, PosT(4, 4), PosT(4, 4), record, 100, nullptr), 0);
    EXPECT_TRUE(record.path.empty());

    EXPECT_EQ(finder().astarSearch(1, PosT(0, 0), PosT(3, 0), record, 100, nullptr), 3);
    EXPECT_EQ(record.path, (std::vector<std::uint16_t>{3, 2, 1}));

    // With the goal two steps away, a limit of 0 gives 0 steps and no path, and a limit of 1 gives
    // one step that ends beside the start. A result of 0 or more therefore does not prove that the
    // goal was reached.
    EXPECT_EQ(finder().astarSearch(1, PosT(4, 4), PosT(6, 4), record, 0, nullptr), 0);
    EXPECT_TRUE(record.path.empty());
    EXPECT_EQ(finder().astarSearch(1, PosT(4, 4), PosT(6, 4), record, 1, nullptr), 1);
    ASSERT_EQ(record.path.size(), 1u);
    EXPECT_EQ(hexDistance(room.posOf(record.path[0]), PosT(4, 4)), 1);

    // A blocked goal beside reachable tiles is reached; walled in, it is not, unless the
    // start is one of its walls.
    room.setPosValue(PosT(8, 8), 1);
    EXPECT_EQ(finder().astarSearch(1, PosT(4, 8), PosT(8, 8), record, 100, nullptr), 4);
    for (const PosT& offset : TileMap2d::DirectionOffsets)
        room.setPosValue(PosT(8, 8) + offset, 1);
    EXPECT_EQ(finder().astarSearch(1, PosT(4, 8), PosT(8, 8), record, 100, nullptr), -1);
    EXPECT_TRUE(record.path.empty());
    // The start (9, 8) is itself one of the blocked tiles around the goal. Its own state does not
    // stop the search, and the goal is its direct neighbour.
    EXPECT_EQ(finder().astarSearch(1, PosT(9, 8), PosT(8, 8), record, 100, nullptr), 1);
    EXPECT_EQ(record.path, (std::vector<std::uint16_t>{std::uint16_t(room.indexOf(PosT(8, 8)))}));
}

TEST_F(AStarSearchTest, RevisitBitsSteerASecondSearchAwayFromTheFirstsTiles)
{
    TileMap2d& room = openRoom(1, 20, 20);
    TileBits bits;
    const PosT start(2, 10);
    const PosT goal(12, 10);
    ASSERT_EQ(finder().astarSearch(1, start, goal, record, 20, &bits), 10);
    ASSERT_EQ(bits.size(), std::size_t(room.getTileCount()));
    // Copied because the second search receives the same bits and may change them.
    const TileBits afterFirst = bits;
    for (std::size_t k = 1; k < record.path.size(); ++k)
        EXPECT_TRUE(afterFirst.test(record.path[k])) << "closed on the way, entry " << k;

    const int second = finder().astarSearch(1, start, goal, record, 20, &bits);
    // Both ends lie in row 10, where the straight line is the only path of 10 steps. Avoiding its
    // tiles must cost more, and the limit of 20 leaves room for the detour.
    EXPECT_GT(second, 10);
    expectWellFormedPath(room, record.path, start, goal);
    for (std::size_t k = 1; k < record.path.size(); ++k)
        EXPECT_FALSE(afterFirst.test(record.path[k])) << "entry " << k;

    // Bits of another size are replaced by clear ones of the map's.
    TileBits wrong(5);
    wrong.set(3);
    EXPECT_EQ(finder().astarSearch(1, start, goal, record, 20, &wrong), 10);
    EXPECT_EQ(wrong.size(), std::size_t(room.getTileCount()));
}

TEST_F(AStarSearchTest, MissingRoomsTooLargeMapsAndTilesOutsideGiveMinusOne)
{
    // Recognisable values that must survive: a missing room leaves the record alone, whereas a
    // failed search inside a room empties the path.
    record.path = {5};
    record.roomId = 42;
    EXPECT_EQ(finder().astarSearch(3, PosT(0, 0), PosT(1, 0), record, 10, nullptr), -1);
    EXPECT_EQ(record.path, (std::vector<std::uint16_t>{5}));
    EXPECT_EQ(record.roomId, 42);
    EXPECT_GE(LogCapture::countContaining("no room 3"), 1u);

    // A flood of maxSpendGrids 100 is 199 x 198 tiles; a rectangle of the same order here.
    TileMap2d& large = openRoom(4, 200, 199);
    // Makes sure that the -1 below comes from the size limit.
    ASSERT_GT(large.getTileCount(), PathFind2D::MaxSearchTiles);
    EXPECT_EQ(finder().astarSearch(4, PosT(0, 0), PosT(150, 150), record, 1000, nullptr), -1);
    EXPECT_GE(LogCapture::countContaining("more than a search holds"), 1u);

    openRoom(5, 10, 10);
    // Either end outside the room is enough to fail: first a goal at x = -1, then a start at x =
    // 40 in a room about 10 wide.
    EXPECT_EQ(finder().astarSearch(5, PosT(0, 0), PosT(-1, 3), record, 10, nullptr), -1);
    EXPECT_EQ(finder().astarSearch(5, PosT(40, 0), PosT(1, 3), record, 10, nullptr), -1);

    // A room whose flood found no floor counts as missing.
    EXPECT_TRUE(finder().buildRoomPathMap(6, ZEPH::Vector3(0, 50, 0), 0.5f, 1, 1, 5, false));
    // The build returned true and still left no map, so callers must check getPathMap as well as
    // the build's result.
    EXPECT_EQ(finder().getPathMap(6), nullptr);
    EXPECT_EQ(finder().astarSearch(6, PosT(0, 0), PosT(1, 0), record, 10, nullptr), -1);
    EXPECT_GE(LogCapture::countContaining("no room 6"), 1u);
}

TEST_F(AStarSearchTest, RoomsAreBuiltOnceUnlessReplacedAndRemovedWithTheirMaps)
{
    EXPECT_TRUE(finder().buildRoomPathMapRect(1, ZEPH::Vector3(0, 0, 0), 10, 10, 1, 1, false));
    TileMap2d* first = finder().getPathMap(1);
    const std::size_t before = LogCapture::countContaining("duplicated room id");
    EXPECT_FALSE(finder().buildRoomPathMapRect(1, ZEPH::Vector3(0, 0, 0), 5, 5, 1, 1, false));
    EXPECT_FALSE(finder().buildRoomPathMap(1, ZEPH::Vector3(0, 0, 0), 1, 1, 1, 3, false));
    EXPECT_EQ(LogCapture::countContaining("duplicated room id"), before + 2);
    EXPECT_EQ(finder().getPathMap(1), first);
    // Follows openRoom's formula backwards: height - 1 is 10 * 1.1547, about 11.5, so width - 1 is
    // 10 + 5.8 = 15.8, which makes nearly 17 columns.
    EXPECT_EQ(first->getWidth(), 17);

    EXPECT_TRUE(finder().buildRoomPathMapRect(1, ZEPH::Vector3(0, 0, 0), 5, 5, 1, 1, true));
    ASSERT_NE(finder().getPathMap(1), nullptr);
    EXPECT_LT(finder().getPathMap(1)->getWidth(), 17);

    // Refused sizes change nothing, the old map stays.
    EXPECT_FALSE(finder().buildRoomPathMapRect(1, ZEPH::Vector3(0, 0, 0), 5, 5, 0, 1, true));
    // Replacement is requested here, so the sizes have to be checked before the old map is
    // dropped.
    EXPECT_FALSE(finder().buildRoomPathMap(1, ZEPH::Vector3(0, 0, 0), -1, 1, 1, 3, true));
    EXPECT_NE(finder().getPathMap(1), nullptr);

    finder().removeRoomPathMap(1);
    // Removing an id that is already gone does nothing, and the id can then be built again without
    // replacement.
    finder().removeRoomPathMap(1);
    EXPECT_EQ(finder().getPathMap(1), nullptr);
    EXPECT_TRUE(finder().buildRoomPathMapRect(1, ZEPH::Vector3(0, 0, 0), 5, 5, 1, 1, false));
}
