/*
 * Checks hexagonal tile maps from tile arithmetic up to the builders and the script handles. The
 * plain tests make a HexTileMap directly and need no physics world, while the builder tests run on
 * the fixture's world. Both rest on one layout: tile (x, y) is centred (2x + y) radii along X and
 * y times 1.732 radii along Z from the origin, and tile bytes lie row by row with 0 for free.
 * Visits are checked against hexDistance, which is worked out apart from the map.
 */
#include "engine/config/WorldConfig.h"
#include "logic/world/TileMapHandles.h"
#include "logic/world/TileMapImpl.h"
#include "tests/logic/world/pathfind/PathFindTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace PathFindTest;
using QUADRON::HexTileMap;
using QUADRON::TileMap2d;

// A position is two signed 16-bit halves in one 32-bit word, and sums and differences must treat
// the halves apart.
TEST(TileMap2dPosT, HalvesAddApartWithoutCarry)
{
    const PosT p(0, 5);
    const PosT left = p + PosT(-1, 0);
    EXPECT_EQ(left.x, -1);
    EXPECT_EQ(left.y, 5);
    // x is the low half and y the high one, so -1 gives FFFF below and 5 gives 0005 above.
    EXPECT_EQ(left.word(), 0x0005FFFFu);
    EXPECT_EQ(PosT::fromWord(left.word()), left);
    const PosT wrapped = PosT(32767, -32768) + PosT(1, -1);
    EXPECT_EQ(wrapped.x, -32768);
    EXPECT_EQ(wrapped.y, 32767);
    // 3 - 5 goes below zero in the low half. A borrow taken from the high half would leave y at 2
    // instead of 3.
    EXPECT_EQ((PosT(3, 2) - PosT(5, -1)), PosT(-2, 3));
}

TEST(TileMap2d, WorldToPosAtOriginZeroAndRadiusOne)
{
    const HexTileMap map(ZEPH::Vector3(0, 0, 0), 10, 10, 1.0f);
    struct Case
    {
        float x;
        float z;
        bool found;
        PosT expected;
    };
    // Row 0 ends at Z 0.866, half a row step, so 0.86 is still in it and 0.9 is in row 1. An edge
    // shared by two tiles belongs to the right one, as X 1.0 shows, but the outer left edge at
    // -1.0 is outside. Row 1 is shifted by one radius, which puts its outer edge at X 0, so (0,
    // 0.9) finds nothing.
    const Case cases[] = {
        {0.99f, 0.0f, true, PosT(0, 0)}, {1.0f, 0.0f, true, PosT(1, 0)}, {-0.5f, 0.0f, true, PosT(0, 0)},
        {-1.0f, 0.0f, false, {}},        {0.0f, 0.86f, true, PosT(0, 0)}, {0.0f, 0.9f, false, {}},
        {1.0f, 0.9f, true, PosT(0, 1)},  {2.5f, 1.0f, true, PosT(1, 1)},
        // Past the last row and column, and the invalid vector scripts pass for no position.
        {0.0f, -20.0f, false, {}},       {40.0f, 0.0f, false, {}},        {3.402823e+38f, 3.402823e+38f, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "X " << c.x << " Z " << c.z);
        // The seed is a tile that no case expects, so a call that reports success without writing
        // the position is caught.
        PosT pos(-7, -7);
        // The height of 123 is far from the map's plane and must not matter: the lookup goes by X
        // and Z.
        ASSERT_EQ(map.worldToPos(ZEPH::Vector3(c.x, 123.0f, c.z), pos), c.found);
        if (c.found)
        {
            EXPECT_EQ(pos, c.expected);
        }
    }
}

TEST(TileMap2d, CentresAndCostEstimates)
{
    const HexTileMap map(ZEPH::Vector3(1, 2, 3), 8, 8, 0.5f);
    const ZEPH::Vector3 c = map.posToWorld(PosT(2, 3));
    // With radius 0.5, tile (2, 3) lies 7 radii along X, at 1 + 3.5 = 4.5, and three rows along Z,
    // at 3 + 2.598 = 5.598.
    EXPECT_FLOAT_EQ(c.x, 1 + (4 + 3) * 0.5f);
    EXPECT_FLOAT_EQ(c.y, 2);
    EXPECT_FLOAT_EQ(c.z, float(3 + 3 * 0.5 * 1.7320508075689));
    PosT back;
    ASSERT_TRUE(map.worldToPos(c, back));
    EXPECT_EQ(back, PosT(2, 3));

    // The estimate is twice the steps left plus twice the cost g so far: 3 steps with g = 0 give
    // 6, and no steps with g = 5 give 10.
    EXPECT_EQ(map.costEstimate(PosT(3, 0), 0), 6);
    for (const PosT& offset : map.getNeighbourOffsets())
    {
        EXPECT_EQ(map.costEstimate(offset, 0), 2) << offset.x << "," << offset.y;
        // Neighbouring centres lie two radii apart.
        const ZEPH::Vector3 n = map.posToWorld(PosT(3, 3) + offset);
        const ZEPH::Vector3 m = map.posToWorld(PosT(3, 3));
        EXPECT_NEAR(std::hypot(n.x - m.x, n.z - m.z), 1.0, 1e-5);
    }
    EXPECT_EQ(map.costEstimate(PosT(0, 0), 5), 10);
    // 2g wraps at 16 bits.
    EXPECT_EQ(map.costEstimate(PosT(1, 0), 0x8000), 2);
}

TEST(TileMap2d, CollisionMaskFollowsTheFilteringSwitch)
{
    LogCapture::install();
    struct Case
    {
        const char* settings;
        std::int32_t group;
        std::int32_t mask;
    };
    // With the new filtering the group is the mask itself, except that group 0 becomes 1. With the
    // old one the group is multiplied by 4096 and added to a fixed part, so group 2 gives 8192 +
    // 3393 = 11585.
    const Case cases[] = {
        {R"({"useNewCollisionFiltering": true})", 0, 1},
        {R"({"useNewCollisionFiltering": true})", 6, 6},
        {R"({"useNewCollisionFiltering": false})", 0, 3393},
        {R"({"useNewCollisionFiltering": false})", 2, 2 * 4096 + 3393},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        ZEPH::WorldConfig::ReLoad();
        ASSERT_TRUE(ZEPH::WorldConfig::Load(c.settings));
        EXPECT_EQ(TileMap2d::collisionMaskOf(c.group), c.mask);
    }
    // The configuration is reached through static calls and so is shared by the whole process; it
    // is reloaded here so that the last case's setting doesn't stay for later tests.
    ZEPH::WorldConfig::ReLoad();
}

TEST(TileMap2d, SectorVisitReachesEveryTileOnceStartFirst)
{
    // The fixed seed repeats the same rounds on each run of a build. Sizes from 1 to 40 take in
    // single rows, single columns and starts on the border.
    std::mt19937 random(91);
    for (int round = 0; round < 60; ++round)
    {
        const int width = 1 + int(random() % 40);
        const int height = 1 + int(random() % 40);
        const HexTileMap map(ZEPH::Vector3(0, 0, 0), width, height, 1.0f);
        const PosT start(int(random() % width), int(random() % height));
        std::vector<int> visits(std::size_t(width * height), 0);
        std::vector<PosT> order;
        map.sectorVisit(start, [&](PosT p) {
            // This has to be an EXPECT: a fatal assertion returns without a value, which a lambda
            // returning bool can't do.
            EXPECT_TRUE(map.contains(p));
            ++visits[std::size_t(map.indexOf(p))];
            order.push_back(p);
            return true;
        });
        SCOPED_TRACE(testing::Message() << width << " x " << height << " from " << start.x << "," << start.y);
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), start);
        // A count of 0 would be a tile left out between two sectors, and 2 a tile that two sectors
        // share.
        for (int count : visits)
            ASSERT_EQ(count, 1);
    }
}

// The callback's result steers the visit. Refusing the tiles more than 5 steps away must not hide
// a tile within 5 steps. The start is far enough from the borders for the whole hexagon to fit, 1
// + 3 * 5 * 6 = 91 tiles.
TEST(TileMap2d, SectorVisitRefusingFarTilesCoversTheNearOnes)
{
    const HexTileMap map(ZEPH::Vector3(0, 0, 0), 30, 30, 1.0f);
    const PosT start(12, 14);
    std::set<std::pair<int, int>> seen;
    map.sectorVisit(start, [&](PosT p) {
        if (hexDistance(p, start) > 5)
            return false;
        seen.insert({p.x, p.y});
        return true;
    });
    std::size_t near = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (hexDistance(PosT(x, y), start) <= 5)
            {
                ++near;
                EXPECT_TRUE(seen.count({x, y})) << x << "," << y;
            }
    // With each near tile already found in the set, equal sizes mean that it holds nothing else.
    EXPECT_EQ(seen.size(), near);
    // A start outside the map visits nothing.
    int outside = 0;
    // Column 30 is the first one past the map. The comma expression counts the call and still
    // returns true, so a visit that did start would go on and be counted.
    map.sectorVisit(PosT(30, 0), [&](PosT) { return ++outside, true; });
    map.sectorVisit(PosT(-1, 0), [&](PosT) { return ++outside, true; });
    EXPECT_EQ(outside, 0);
}

// The callback accepts each tile, so nothing but the map's border stops the flood.
TEST(TileMap2d, FloodVisitReachesTheConnectedTilesWithoutRevisits)
{
    const HexTileMap map(ZEPH::Vector3(0, 0, 0), 200, 200, 1.0f);
    std::vector<int> visits(200 * 200, 0);
    map.floodVisit(PosT(100, 100), [&](PosT p) {
        ++visits[std::size_t(map.indexOf(p))];
        return true;
    });
    // Wedge expansion from the six first steps covers the whole open map; only the start's
    // neighbours, tried once as first steps, may be met again.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const int d = hexDistance(PosT(x, y), PosT(100, 100));
            const int count = visits[std::size_t(y * 200 + x)];
            // From two steps on, a repeat is an error. At the start and its six neighbours one is
            // allowed, so a callback that sums or counts has to bear being called again there.
            if (d >= 2)
            {
                ASSERT_EQ(count, 1) << x << "," << y;
            }
            else
            {
                ASSERT_GE(count, 1) << x << "," << y;
            }
        }
}

TEST(TileMap2d, SetPosValueWritesOnlyInsideTheMap)
{
    HexTileMap map(ZEPH::Vector3(0, 0, 0), 4, 3, 1.0f);
    map.setPosValue(PosT(3, 2), 7);
    map.setPosValue(PosT(-1, 0), 9);
    map.setPosValue(PosT(4, 0), 9);
    map.setPosValue(PosT(0, 3), 9);
    std::vector<std::uint8_t> expected(12, 0);
    // Tile (3, 2) is byte 2 * 4 + 3 = 11, the last one. Without a bounds check, (4, 0) would land
    // on byte 4, which is tile (0, 1), and (0, 3) on byte 12, just past the array.
    expected[11] = 7;
    EXPECT_EQ(std::vector<std::uint8_t>(map.getTiles(), map.getTiles() + 12), expected);
    EXPECT_EQ(map.getKind(), 2);
    EXPECT_EQ(map.getCollisionMask(), 0);
}

// Adds nothing to the fixture; it gives the builder tests a physics world under a suite name of
// their own.
class TileMapBuildersTest : public PathFindFixture
{
};

TEST_F(TileMapBuildersTest, RectangleOfTenByTenAtRadiusOne)
{
    const ZEPH::Vector3 centre(5, 2, -3);
    auto made = TileMap2d::buildRectHexMap(physics(), centre, 10, 10, 1, 3);
    ASSERT_NE(made, nullptr);
    // Rows shift right as Z grows, so the map must be wider than the rectangle: 20 + 20 / 1.732 =
    // 31.5 units, or 15.8 steps of 2, give 17 columns. The depth of 20 is 11.5 steps of 1.732 and
    // gives 13 rows.
    EXPECT_EQ(made->getWidth(), 17);
    EXPECT_EQ(made->getHeight(), 13);
    // The origin lies left of the rectangle's corner by the shift gathered over its depth, 11.547,
    // so X is 5 - 21.547 = -16.547.
    EXPECT_NEAR(made->getOrigin().x, 5 - (10 + 10 * 1.15470053837), 1e-4);
    EXPECT_FLOAT_EQ(made->getOrigin().z, -13);
    EXPECT_EQ(made->getCollisionMask(), TileMap2d::collisionMaskOf(3));
    // Free exactly where a tile lies a radius inside the rectangle.
    int free = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 17; ++x)
        {
            const ZEPH::Vector3 c = made->posToWorld(PosT(x, y));
            // The rectangle spans X -5 to 15 and Z -13 to 7; each side is drawn in by the radius
            // of 1.
            const bool inside = c.x >= -4 && c.x <= 14 && c.z >= -12 && c.z <= 6;
            EXPECT_EQ(made->isFree(PosT(x, y)), inside) << x << "," << y;
            free += inside ? 1 : 0;
        }
    // The first and last rows and columns are border; the rows shift right one radius a row.
    for (int x = 0; x < 17; ++x)
    {
        EXPECT_FALSE(made->isFree(PosT(x, 0)));
        EXPECT_FALSE(made->isFree(PosT(x, 12)));
    }
    // Tile (16, 6) is centred at X 21.5, right of the rectangle, and (7, 6) at X 3.5, Z -2.6, well
    // inside it.
    EXPECT_FALSE(made->isFree(PosT(16, 6)));
    EXPECT_TRUE(made->isFree(PosT(7, 6)));
    EXPECT_GT(free, 80);
}

TEST_F(TileMapBuildersTest, BuildersRefuseRadiiAndExtentsThatAreNoSizes)
{
    struct Case
    {
        float halfX;
        float halfZ;
        float radius;
    };
    // NaN makes each ordered comparison false, so a plain test for radius <= 0 would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The last two cases exceed 2048 along one axis each: a half extent of 2100 needs about 2100
    // columns, and a half depth of 1800 needs 3600 / 1.732, about 2078 rows.
    const Case cases[] = {{10, 10, 0},   {10, 10, -1},  {10, 10, nan}, {10, 10, inf}, {-1, 10, 1},
                          {10, -1, 1},   {nan, 10, 1},  {10, inf, 1},  {1e9f, 1, 1},  {1, 1e9f, 1},
                          {2100, 10, 1}, {10, 1800, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.halfX << " " << c.halfZ << " " << c.radius);
        EXPECT_EQ(TileMap2d::buildRectHexMap(physics(), ZEPH::Vector3(0, 0, 0), c.halfX, c.halfZ, c.radius, 1),
                  nullptr);
    }
    EXPECT_EQ(TileMap2d::bfsBuildHexMap(physics(), ZEPH::Vector3(0, 1, 0), 1, 0.0f, 1, 5), nullptr);
    EXPECT_EQ(TileMap2d::bfsBuildHexMap(physics(), ZEPH::Vector3(0, 1, 0), 1, nan, 1, 5), nullptr);
    // The largest rectangle the flood window holds is still built.
    auto largest = TileMap2d::buildRectHexMap(physics(), ZEPH::Vector3(0, 0, 0), 1000, 1000, 1, 1);
    // At 1000 x 1000 the map needs about 1580 columns, since the row shift adds 1155 units to the
    // width of 2000, and about 1155 rows.
    ASSERT_NE(largest, nullptr);
    EXPECT_LE(largest->getWidth(), 2048);
    EXPECT_LE(largest->getHeight(), 2048);
    // A line of zero width is a map of one column.
    auto line = TileMap2d::buildRectHexMap(physics(), ZEPH::Vector3(0, 0, 0), 0, 0, 1, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getWidth(), 1);
    EXPECT_EQ(line->getHeight(), 1);
    EXPECT_GE(LogCapture::countContaining("is not a positive number"), 4u);
    EXPECT_GE(LogCapture::countContaining("is larger than 2048 x 2048"), 4u);
}

// The lookup tries the tile at the point first, then its neighbours in direction order. A
// neighbour must be free in the map and also reachable in the physics world.
TEST_F(TileMapBuildersTest, FindFreePosTakesTheTileOrAClearNeighbour)
{
    auto made = TileMap2d::buildRectHexMap(physics(), ZEPH::Vector3(0, 0, 0), 10, 10, 1, 1);
    ASSERT_NE(made, nullptr);
    const PosT tile(7, 6);
    const ZEPH::Vector3 at = made->posToWorld(tile);
    PosT found;
    ASSERT_TRUE(made->findFreePos(physics(), at, found));
    EXPECT_EQ(found, tile);

    // Blocked: the first free neighbour in direction order whose line is clear.
    made->setPosValue(tile, 1);
    made->setPosValue(tile + PosT(1, 0), 1);
    ASSERT_TRUE(made->findFreePos(physics(), at, found));
    EXPECT_EQ(found, tile + PosT(0, 1));

    // A wall across that line leaves the next direction.
    const ZEPH::Vector3 next = made->posToWorld(tile + PosT(0, 1));
    // The box stands midway between the two centres and is added after the build, so the tile
    // bytes don't show it and just the query of the physics world can find it.
    staticBox(btVector3((at.x + next.x) / 2, at.y + 1, (at.z + next.z) / 2), btVector3(0.1f, 0.1f, 0.1f));
    // -1 has all bits set, so the box is hit whatever its collision group is.
    made->setCollisionMask(-1);
    ASSERT_TRUE(made->findFreePos(physics(), at, found));
    EXPECT_EQ(found, tile + PosT(-1, 1));

    // With the tile and its six neighbours blocked the lookup fails; it doesn't search further
    // out, although free tiles remain there.
    for (const PosT& offset : made->getNeighbourOffsets())
        made->setPosValue(tile + offset, 1);
    EXPECT_FALSE(made->findFreePos(physics(), at, found));
    EXPECT_FALSE(made->findFreePos(physics(), ZEPH::Vector3(-100, 0, 0), found));
}

// A script keeps a map's handle while its room is rebuilt over and over, each map taking the slot
// the last freed: the slot retires before its generation wraps, so the kept handle never finds a
// later map.
TEST(TileMap2d, AKeptHandleNeverFindsALaterMapOfItsReusedSlot)
{
    auto first = std::make_unique<HexTileMap>(ZEPH::Vector3(0, 0, 0), 1, 1, 1.0f);
    // The handle has to be read while the map lives, since the next line destroys it and frees the
    // slot.
    const std::uint32_t kept = first->getScriptHandle();
    first.reset();
    // This makes 65536 maps, as many as a 16-bit count has values. The counter is wider than 16
    // bits, as a 16-bit one could never pass 0xFFFF and the loop wouldn't end.
    for (std::uint32_t made = 0; made <= 0xFFFFu; ++made)
    {
        // The map dies at the end of each round and so frees its slot for the next one.
        const HexTileMap later(ZEPH::Vector3(0, 0, 0), 1, 1, 1.0f);
        ASSERT_NE(later.getScriptHandle(), kept);
        ASSERT_EQ(QUADRON::TileMapHandles::resolve(later.getScriptHandle()), &later);
        // The kept handle must resolve to null even while a later map is alive, not to that map.
        ASSERT_EQ(QUADRON::TileMapHandles::resolve(kept), nullptr);
    }
}
