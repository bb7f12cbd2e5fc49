#include "tests/logic/world/pathfind/PathFindTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace PathFindTest;
using QUADRON::TileMap2d;

namespace
{
constexpr float kRadius = 0.1f;
constexpr float kClimb = 2.0f;

struct Bounds
{
    int minX, maxX, minY, maxY;
};

// The start's place in a flood map: origin = start + (minY + 2 minX) r along X, minY sqrt(3) r
// along Z.
PosT startTileOf(const TileMap2d& map, const ZEPH::Vector3& start)
{
    PosT tile;
    EXPECT_TRUE(map.worldToPos(ZEPH::Vector3(start.x + 0.01f, start.y, start.z), tile));
    return tile;
}

// The map's tiles, a row a line from y = 0: '.' free, '#' not.
std::string drawn(const TileMap2d& map)
{
    std::string rows;
    for (int y = 0; y < map.getHeight(); ++y)
    {
        for (int x = 0; x < map.getWidth(); ++x)
            rows += map.getTiles()[y * map.getWidth() + x] == 0 ? '.' : '#';
        rows += '\n';
    }
    return rows;
}
}

class FloodBuildTest : public PathFindFixture
{
protected:
    std::unique_ptr<TileMap2d> flood(int maxSpendGrids, const ZEPH::Vector3& start = ZEPH::Vector3(0, 0, 0))
    {
        return TileMap2d::bfsBuildHexMap(physics(), start, 1, kRadius, kClimb, maxSpendGrids);
    }
};

TEST_F(FloodBuildTest, OnAFlatFloorTheMapIsTheHexagonWithinTheWidenedBounds)
{
    flatFloor();
    struct Case
    {
        int maxSpendGrids;
        Bounds bounds;
        int hexRadius;
    };
    const Case cases[] = {
        {1, {-1, 1, -1, 1}, 1}, {2, {-1, 1, -1, 1}, 1}, {3, {-2, 2, -2, 2}, 2},
        {4, {-3, 3, -2, 3}, 3}, {10, {-9, 9, -8, 9}, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "maxSpendGrids " << c.maxSpendGrids);
        auto made = flood(c.maxSpendGrids);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getWidth(), c.bounds.maxX - c.bounds.minX + 1);
        EXPECT_EQ(made->getHeight(), c.bounds.maxY - c.bounds.minY + 1);
        const PosT start = startTileOf(*made, ZEPH::Vector3(0, 0, 0));
        EXPECT_EQ(start, PosT(-c.bounds.minX, -c.bounds.minY));
        std::set<std::pair<int, int>> expected;
        for (int y = c.bounds.minY; y <= c.bounds.maxY; ++y)
            for (int x = c.bounds.minX; x <= c.bounds.maxX; ++x)
                if (hexDistance(PosT(0, 0), PosT(x, y)) <= c.hexRadius)
                    expected.insert({x, y});
        EXPECT_EQ(freeTilesAround(*made, start), expected);
        EXPECT_EQ(made->getCollisionMask(), TileMap2d::collisionMaskOf(1));
        EXPECT_FLOAT_EQ(made->getOrigin().y, 0.0f);
    }
    // maxSpendGrids 4: the hexagon of radius 3 has 37 tiles, 4 of them in row -3 outside.
    EXPECT_EQ(freeTilesAround(*flood(4), PosT(3, 2)).size(), 33u);
}

TEST_F(FloodBuildTest, LimitsAndMissingFloor)
{
    const std::size_t before = LogCapture::countContaining("maxSpendGrids exceed limit");
    auto none = flood(5);
    EXPECT_EQ(none, nullptr) << "no floor below the start";

    flatFloor();
    auto tooMany = flood(1025);
    ASSERT_NE(tooMany, nullptr);
    EXPECT_EQ(tooMany->getTileCount(), 0);
    EXPECT_EQ(tooMany->getTiles(), nullptr);
    EXPECT_EQ(LogCapture::countContaining("maxSpendGrids exceed limit"), before + 1);

    for (int grids : {0, -3})
    {
        auto empty = flood(grids);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->getTileCount(), 0);
        EXPECT_FLOAT_EQ(empty->getRadius(), kRadius);
    }
    EXPECT_EQ(LogCapture::countContaining("maxSpendGrids exceed limit"), before + 1);
}

TEST_F(FloodBuildTest, AStartInsideSomethingMovesBesideItOrGivesAnEmptyMap)
{
    flatFloor();
    // A tall wall that the start's sphere grazes on its -Z side: the first side step (one
    // radius along +Z, half a radius along X) is clear of it and becomes the start.
    staticBox(btVector3(0, 5, -1.05f), btVector3(1, 5, 1));
    auto beside = flood(3);
    ASSERT_NE(beside, nullptr);
    ASSERT_GT(beside->getTileCount(), 0);
    const ZEPH::Vector3 moved(0.5f * kRadius, 0, 0.8660254f * kRadius);
    PosT startTile;
    ASSERT_TRUE(beside->worldToPos(ZEPH::Vector3(moved.x + 0.01f, 0, moved.z), startTile));
    const ZEPH::Vector3 centre = beside->posToWorld(startTile);
    EXPECT_NEAR(centre.x, moved.x, 1e-4);
    EXPECT_NEAR(centre.z, moved.z, 1e-4);
    EXPECT_TRUE(beside->isFree(startTile));

    // Walled in on every side step.
    staticBox(btVector3(10, 1, 10), btVector3(1, 1, 1));
    auto stuck = flood(3, ZEPH::Vector3(10, 0, 10));
    ASSERT_NE(stuck, nullptr);
    EXPECT_EQ(stuck->getTileCount(), 0);
}

TEST_F(FloodBuildTest, StepsLowerThanTheClimbAreClimbedAndWallsDropTheirTiles)
{
    struct Case
    {
        const char* what;
        float stepTop; // the floor's top from x = 1 on; 0 before
        bool farSideFree;
    };
    const Case cases[] = {
        {"a step up lower than the climb height", 0.9f, true},
        {"a step down lower than the climb height", -1.0f, true},
        {"a wall higher than the climb height", 3.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        configure("{}");
        objects.clear();
        staticBox(btVector3(-9.5f, -1, 0), btVector3(10.5f, 1, 20));
        staticBox(btVector3(10.5f, c.stepTop - 1.5f, 0), btVector3(9.5f, 1.5f, 20));
        auto made = flood(12);
        ASSERT_NE(made, nullptr);
        const PosT start = startTileOf(*made, ZEPH::Vector3(0, 0, 0));
        const auto free = freeTilesAround(*made, start);
        // Tile (7, 0) is centred at x = 1.4, (9, 0) at x = 1.8, both over the step.
        EXPECT_EQ(free.count({7, 0}) == 1, c.farSideFree);
        EXPECT_EQ(free.count({9, 0}) == 1, c.farSideFree);
        EXPECT_EQ(free.count({3, 0}), 1u);
        EXPECT_EQ(free.count({-9, 0}), 1u);
    }
}

// Block terrain over stored chunks beside chunks the storage lacks, a box floor under the ones
// at x < 0: a step up the climb takes, a pit half one step down and half too deep, a wall too
// high, and no floor at all past x = 16. The map is the one drawn, and the flood asks the
// storage for each chunk it lacks once.
TEST_F(FloodBuildTest, OverBlocksBesideLackingChunksTheMapIsTheOneDrawn)
{
    useBlocks();
    auto partly = std::make_unique<PhysicsTest::PartlyStoredBlockMap>(1, world.get());
    PhysicsTest::PartlyStoredBlockMap& stored = *partly;
    map = std::move(partly);
    for (int chunkZ : {-1, 0})
        for (int chunkX : {-1, 1})
            stored.lacking.insert(QUADRON::ChunkPos{chunkX, chunkZ}.key());
    staticBox(btVector3(-20, 5, 0), btVector3(20, 1, 40));
    for (int x = 0; x < 16; ++x)
        for (int z = -16; z < 16; ++z)
            setBlock({x, 5, z}, 1);
    for (int x = 3; x <= 5; ++x)
        for (int z = -6; z <= -4; ++z)
        {
            setBlock({x, 5, z}, 0);
            if (x < 5)
                setBlock({x, 4, z}, 1);
        }
    for (int x = 2; x <= 5; ++x)
        for (int z = 3; z <= 6; ++z)
            setBlock({x, 6, z}, 1);
    for (int z = -3; z <= 8; ++z)
        for (int y = 6; y <= 12; ++y)
            setBlock({11, y, z}, 1);

    auto made = TileMap2d::bfsBuildHexMap(physics(), ZEPH::Vector3(8, 6, 1), 1, 0.5f, 6.0f, 12);
    ASSERT_NE(made, nullptr);
    // Hex rows from z = -7.66 up; a row's tiles lie half a tile further along x than the row's below.
    const char* const expected =
        "##########...........\n"
        "#########............\n"
        "######....#..........\n"
        "#####.....#..........\n"
        "####.....#..........#\n"
        "###......#.....#....#\n"
        "##............##...##\n"
        "#.................###\n"
        ".............#...####\n"
        "..............#######\n"
        "............#########\n"
        ".............########\n"
        "...........##########\n"
        "............#########\n"
        "..........###########\n"
        "...........##########\n"
        ".........############\n"
        "..........###########\n"
        "........#############\n"
        ".........############\n"
        "........#############\n"
        ".......##############\n";
    EXPECT_EQ(drawn(*made), expected);
    EXPECT_FLOAT_EQ(made->getOrigin().x, -6.0f);
    EXPECT_FLOAT_EQ(made->getOrigin().y, 6.0f);
    EXPECT_NEAR(made->getOrigin().z, 1.0f - 10.0f * 0.8660254f, 1e-5);
    EXPECT_EQ(stored.asksOfLacking, 3);
}
