/*
 * Checks how rays, faces and block positions map onto the integer block grid, against values
 * worked out by hand. The ray tests drive an iterator from init() through its advance() calls and
 * compare the cells it stood on. The face tests run inside a fixture, because the Facing statics
 * hold faces between init() and release(). The key tests call plain functions and need no setup.
 */
#include "logic/physics/BlockPosHash.h"
#include "logic/physics/Facing.h"
#include "logic/physics/GridRayIterator.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <set>
#include <vector>

using QUADRON::Facing;
using QUADRON::GridRayIterator;

namespace
{
using Cell = std::array<int, 3>;

std::vector<Cell> walk(const ZEPH::Vector3& from, const ZEPH::Vector3& to)
{
    GridRayIterator iterator;
    std::vector<Cell> cells;
    if (!iterator.init(from, to))
        return cells;
    for (int i = 0; i < iterator.count; ++i)
    {
        // The count includes the start cell, which init() has already set, so a walk of three
        // cells advances twice.
        if (i > 0)
            iterator.advance();
        cells.push_back({iterator.cell[0], iterator.cell[1], iterator.cell[2]});
    }
    return cells;
}
}

TEST(GridRayIteratorTest, SetsUpAWalkAlongOneAxis)
{
    GridRayIterator iterator;
    ASSERT_TRUE(iterator.init(ZEPH::Vector3(0.5f, 0.5f, 0.5f), ZEPH::Vector3(2.5f, 0.5f, 0.5f)));
    EXPECT_EQ(iterator.count, 3);
    EXPECT_EQ(iterator.step[0], 1);
    // Times are fractions of the segment. It is 2 long and the first boundary lies 0.5 away,
    // giving 0.25; each further cell takes 1 / 2.
    EXPECT_FLOAT_EQ(iterator.tMax[0], 0.25f);
    EXPECT_FLOAT_EQ(iterator.tDelta[0], 0.5f);
    // An axis without movement gets the largest float, so its boundary never comes up as the
    // nearest one.
    EXPECT_EQ(iterator.tMax[1], std::numeric_limits<float>::max());
    EXPECT_EQ(iterator.tMax[2], std::numeric_limits<float>::max());
    EXPECT_EQ((Cell{iterator.cell[0], iterator.cell[1], iterator.cell[2]}), (Cell{0, 0, 0}));
}

TEST(GridRayIteratorTest, VisitsTheCellsOfTheSegmentInOrder)
{
    struct Case
    {
        const char* name;
        ZEPH::Vector3 from;
        ZEPH::Vector3 to;
        std::vector<Cell> cells;
    };
    // Cells come from rounding down, so -0.7 lies in cell -1 and x = 2.0 belongs to cell 2 even
    // when the ray leaves backward. In the diagonal, x crosses at 0.5 / 1 = 0.5 and y at 0.5 /
    // 0.75 = 0.67, so x steps first.
    const Case cases[] = {
        {"toward -z", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -1.5f}, {{0, 0, 0}, {0, 0, -1}, {0, 0, -2}}},
        {"start on a boundary", {1.0f, 0.5f, 0.5f}, {2.5f, 0.5f, 0.5f}, {{1, 0, 0}, {2, 0, 0}}},
        {"start on a boundary backward", {2.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
        {"diagonal in the plane", {0.5f, 0.5f, 0.5f}, {1.5f, 1.25f, 0.5f}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        {"one cell", {3.2f, -0.7f, 5.9f}, {3.8f, -0.2f, 5.1f}, {{3, -1, 5}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walk(c.from, c.to), c.cells);
    }
}

TEST(GridRayIteratorTest, RefusesEndsOutsideTheGrid)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const ZEPH::Vector3 origin(0.5f, 0.5f, 0.5f);
    // 3e9 is finite but beyond the largest 32-bit int, so it has no cell number.
    for (const ZEPH::Vector3& far : {ZEPH::Vector3(infinity, 0, 0), ZEPH::Vector3(0, std::nanf(""), 0),
                                     ZEPH::Vector3(0, 0, 3e9f)})
    {
        GridRayIterator iterator;
        EXPECT_FALSE(iterator.init(origin, far));
        EXPECT_EQ(iterator.count, 0);
    }
}

class FacingTest : public ::testing::Test
{
protected:
    void SetUp() override { Facing::init(); }
    void TearDown() override { Facing::release(); }
};

TEST_F(FacingTest, TablesTheSixFaces)
{
    struct Row
    {
        const Facing* const* face;
        std::array<int, 9> values; // index, opposite, horizontal, axis, direction, side, dx, dy, dz
    };
    // Direction is 1 for the faces pointing to the negative side of their axis. The vertical faces
    // have no horizontal index and hold -1.
    const Row rows[] = {
        {&Facing::DOWN, {0, 1, -1, 1, 1, 5, 0, -1, 0}}, {&Facing::UP, {1, 0, -1, 1, 0, 4, 0, 1, 0}},
        {&Facing::NORTH, {2, 3, 2, 2, 1, 0, 0, 0, -1}}, {&Facing::SOUTH, {3, 2, 0, 2, 0, 2, 0, 0, 1}},
        {&Facing::WEST, {4, 5, 1, 0, 1, 3, -1, 0, 0}},  {&Facing::EAST, {5, 4, 3, 0, 0, 1, 1, 0, 0}},
    };
    for (const Row& row : rows)
    {
        const Facing& face = **row.face;
        SCOPED_TRACE(face.index);
        const std::array<int, 9> values = {face.index,     face.opposite,   face.horizontalIndex,
                                           face.axis,      face.axisDirection, face.sideIndex,
                                           face.directionX, face.directionY, face.directionZ};
        EXPECT_EQ(values, row.values);
        EXPECT_EQ(Facing::VALUES[static_cast<std::size_t>(face.index)], &face);
        EXPECT_EQ(face.getOpposite()->getOpposite(), &face);
        EXPECT_EQ(face.getOpposite()->directionY, -face.directionY);
    }
    // This order follows the face index, not horizontalIndex, which would start with SOUTH.
    EXPECT_EQ(Facing::HORIZONTALS, (std::array<const Facing*, 4>{Facing::NORTH, Facing::SOUTH, Facing::WEST, Facing::EAST}));
}

TEST_F(FacingTest, FromIndexTakesTheRemainderMadePositive)
{
    // The sign of the remainder is dropped, not wrapped: -7 % 6 is -1 and gives 1, UP, where
    // adding 6 would give 5, EAST.
    EXPECT_EQ(Facing::fromIndex(-7), Facing::UP);
    EXPECT_EQ(Facing::fromIndex(6), Facing::DOWN);
    EXPECT_EQ(Facing::fromIndex(5), Facing::EAST);
    EXPECT_EQ(Facing::fromIndex(-2), Facing::NORTH);
}

TEST_F(FacingTest, ReleaseEmptiesEveryEntry)
{
    // TearDown() releases again afterwards, so release() has to bear a second call.
    Facing::release();
    EXPECT_EQ(Facing::UP, nullptr);
    for (const Facing* face : Facing::VALUES)
        EXPECT_EQ(face, nullptr);
    for (const Facing* face : Facing::HORIZONTALS)
        EXPECT_EQ(face, nullptr);
    EXPECT_EQ(Facing::fromIndex(3), nullptr);
}

TEST(BlockPosHashTest, KeysOfAChunkColumnAreDistinctAndTakeTheLowByteOfY)
{
    std::set<std::uint64_t> keys;
    // The ranges for x and z straddle zero, so keys of negative coordinates must not collide with
    // positive ones either.
    for (int y = 0; y < 256; ++y)
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x)
                keys.insert(QUADRON::blockPosKey({x - 8, y, z - 8}));
    EXPECT_EQ(keys.size(), 16u * 256u * 16u);
    EXPECT_EQ(QUADRON::blockPosKey({3, 256 + 7, -2}), QUADRON::blockPosKey({3, 7, -2}));
    EXPECT_EQ(QUADRON::splitMix64Finish(0), 0u);
    EXPECT_NE(QUADRON::BlockPosHash{}({1, 0, 0}), QUADRON::BlockPosHash{}({0, 0, 1}));
}
