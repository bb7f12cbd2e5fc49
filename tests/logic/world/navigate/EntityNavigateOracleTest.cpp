/*
 * Random block maps are written twice, once into the game map and once as plain ground heights,
 * and the entity's path search is held to what a breadth-first search finds on the heights. build
 * fills both sides from one seed, and checkSearches then lets walkers search between random cells
 * and compares step legality, the end cell and the empty results with the oracle. Both sides have
 * to agree on the step limits, so the step-up and drop handed to checkSearches must match the rule
 * in OracleMap::straightMove. Two more tests use fixed floors: one for cells whose hashes collide,
 * one for walking a path from Lua.
 */
#include "tests/logic/world/navigate/NavigateTestSupport.h"

#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace NavigateTest
{
namespace
{
using ObjectTestKinds::TestEntity;

constexpr int Side = 48;

// A seeded map of Side x Side columns at an origin and the moves a walker 0.6 wide and 1.8 high
// has on it, written from the rules alone: a flat floor with holes and walls two blocks high, or
// terrain of column heights 0..3 with steps of one block up and two down.
struct OracleMap
{
    int originX = 0;
    int originZ = 0;
    bool terrain = false;
    // Per column: the height of the ground's top block, or -1 where the walker cannot stand.
    std::vector<int> top;

    bool inside(int x, int z) const
    {
        return x >= originX && x < originX + Side && z >= originZ && z < originZ + Side;
    }
    // Columns off the map answer -1 like holes and walls, so passable and move need no bounds
    // checks of their own. Columns are stored x first: with the origin at (2, 2), column (3, 5) is
    // entry 1 * 48 + 3 = 51.
    int topAt(int x, int z) const
    {
        return inside(x, z) ? top[static_cast<std::size_t>((x - originX) * Side + (z - originZ))] : -1;
    }
    // Meaningful for passable columns; for the others topAt is -1 and the cell would come out at y
    // 0.
    BlockPos standing(int x, int z) const { return BlockPos{x, topAt(x, z) + 1, z}; }
    bool passable(int x, int z) const { return topAt(x, z) >= 0; }
    bool straightMove(int x, int z, int toX, int toZ) const
    {
        if (!passable(toX, toZ))
            return false;
        // The rise is measured between ground tops and assumes that the column being left is
        // passable. From top 1 to top 2 is a rise of 1 and allowed; from top 3 to top 0 it is -3
        // and refused. On flat maps passable columns have top 0, so there is nothing to compare.
        const int rise = topAt(toX, toZ) - topAt(x, z);
        return terrain ? rise >= -2 && rise <= 1 : true;
    }
    bool move(int x, int z, int toX, int toZ) const
    {
        if (toX == x || toZ == z)
            return straightMove(x, z, toX, toZ);
        // A diagonal needs both straight neighbours as well, each judged from the column being
        // left. From top 1 to a diagonal top 2, sides of 2 and 0 let the walker through, while a
        // side of 3 is a rise of 2 and stops it.
        return straightMove(x, z, toX, toZ) && straightMove(x, z, toX, z) && straightMove(x, z, x, toZ);
    }
    // Columns reachable from the start, by breadth-first search.
    std::vector<bool> reachable(int x, int z) const
    {
        std::vector<bool> seen(Side * Side, false);
        std::deque<std::pair<int, int>> queue{{x, z}};
        seen[static_cast<std::size_t>((x - originX) * Side + (z - originZ))] = true;
        while (!queue.empty())
        {
            const auto [cx, cz] = queue.front();
            queue.pop_front();
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz)
                {
                    if ((dx == 0 && dz == 0) || !move(cx, cz, cx + dx, cz + dz))
                        continue;
                    // move has accepted the column, which puts it inside the map and the index in
                    // range.
                    const auto index = static_cast<std::size_t>((cx + dx - originX) * Side + (cz + dz - originZ));
                    if (!seen[index])
                    {
                        // Marking on entry to the queue, not on removal, keeps a column from being
                        // queued twice by two neighbours.
                        seen[index] = true;
                        queue.emplace_back(cx + dx, cz + dz);
                    }
                }
        }
        return seen;
    }
};

// Coordinate differences here are small whole numbers, so the float results are exact and may be
// compared with EXPECT_EQ.
float distanceSquared(const BlockPos& a, const BlockPos& b)
{
    const float dx = static_cast<float>(a.x - b.x);
    const float dy = static_cast<float>(a.y - b.y);
    const float dz = static_cast<float>(a.z - b.z);
    return dx * dx + dy * dy + dz * dz;
}

class EntityNavigateOracle : public NavigateWorld
{
protected:
    OracleMap build(std::uint32_t seed, int originX, int originZ, bool terrain)
    {
        // A test builds many maps at the same origin, so the blocks of the previous seed have to
        // go first or the map would hold ground the oracle knows nothing about.
        map->clearBlocks({originX - 2, 0, originZ - 2}, {originX + Side + 2, 6, originZ + Side + 2}, true);
        // Holes and walls leave the loop body early and keep this -1.
        OracleMap made{originX, originZ, terrain, std::vector<int>(Side * Side, -1)};
        std::mt19937 random(seed);
        // The standard fixes the numbers of mt19937 but not how the distributions use them, so one
        // seed can give another map with another standard library.
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<int> height(0, 3);
        for (int x = originX; x < originX + Side; ++x)
            for (int z = originZ; z < originZ + Side; ++z)
            {
                int& top = made.top[static_cast<std::size_t>((x - originX) * Side + (z - originZ))];
                if (terrain)
                {
                    top = height(random);
                    // The column is filled from y 0 up to its top, so height 0 still leaves one
                    // block and a terrain column can be stood on wherever it is.
                    for (int y = 0; y <= top; ++y)
                        setBlock({x, y, z}, Solid);
                    continue;
                }
                // Rolls 0..7 make a hole, 8..24 a wall and 25..99 plain floor: 8, 17 and 75
                // percent.
                const int roll = percent(random);
                if (roll < 8)
                    continue; // a hole
                setBlock({x, 0, z}, Solid);
                if (roll < 25)
                {
                    // The wall stands on the floor block and its own top is three blocks above y
                    // 0, out of reach for a search with step-up 0, so the column stays at -1.
                    setBlock({x, 1, z}, Wall);
                    setBlock({x, 2, z}, Wall);
                    continue;
                }
                top = 0;
            }
        return made;
    }

    // Searches from random standing cells to random goals and holds each result to the oracle.
    void checkSearches(const OracleMap& oracle, std::uint32_t seed, int stepUp, int drop)
    {
        // Another seed than the map's, so the cells are not drawn from the same number sequence as
        // the blocks.
        std::mt19937 random(seed * 7919u + 1u);
        std::uniform_int_distribution<int> column(0, Side - 1);
        for (int round = 0; round < 4; ++round)
        {
            int sx = 0;
            int sz = 0;
            // Draws until the walker can stand there; a map without a passable column would keep
            // this loop running for ever.
            do
            {
                sx = oracle.originX + column(random);
                sz = oracle.originZ + column(random);
            } while (!oracle.passable(sx, sz));
            const int gx = oracle.originX + column(random);
            const int gz = oracle.originZ + column(random);
            const BlockPos start = oracle.standing(sx, sz);
            // A goal in a hole or wall has no standing cell and is put at y 1, the walking level
            // of the flat maps, so that distances to it are defined.
            const BlockPos goal = oracle.passable(gx, gz) ? oracle.standing(gx, gz) : BlockPos{gx, 1, gz};
            // A search to the own cell gives no path, whereas the oracle would call the goal
            // reachable and demand one.
            if (start == goal)
                continue;
            SCOPED_TRACE("from " + describe({start}) + " to " + describe({goal}));

            TestEntity* walker = walkerAt(start);
            walker->prop.navigateIgnoreHight = stepUp;
            walker->prop.navigateIgnoreTrough = drop;
            // Both limits lie far above what the map needs, 2304 columns and about 67 blocks from
            // corner to corner, so an early stop cannot be the reason for a difference.
            walker->prop.navigateMaxFinderCount = 1000000;
            walker->prop.navigatePathSearchRange = 200.0f;
            walker->generateNavigateToPos(centreOf(goal));
            // The cells are copied out before retire takes the walker out of the world.
            const std::vector<BlockPos> path = pathOf(*walker);
            retire(walker);

            const std::vector<bool> seen = oracle.reachable(sx, sz);
            const bool goalReachable = oracle.passable(gx, gz) &&
                                       seen[static_cast<std::size_t>((gx - oracle.originX) * Side + (gz - oracle.originZ))];
            for (std::size_t i = 1; i < path.size(); ++i)
            {
                const BlockPos& from = path[i - 1];
                const BlockPos& to = path[i];
                // The distance check is needed beside the oracle's move, which looks at the
                // columns it is given and does not ask whether they are neighbours.
                const bool legal = std::abs(to.x - from.x) <= 1 && std::abs(to.z - from.z) <= 1 &&
                                   oracle.passable(from.x, from.z) && from == oracle.standing(from.x, from.z) &&
                                   to == oracle.standing(to.x, to.z) && oracle.move(from.x, from.z, to.x, to.z);
                EXPECT_TRUE(legal) << "step " << describe({from, to}) << " of " << describe(path);
            }
            if (goalReachable)
            {
                // A failed ASSERT leaves checkSearches alone: the remaining rounds on this map are
                // skipped, but the calling test goes on with the next seed.
                ASSERT_FALSE(path.empty());
                EXPECT_EQ(describe({path.front()}), describe({start}));
                EXPECT_EQ(describe({path.back()}), describe({goal}));
                continue;
            }
            float nearest = std::numeric_limits<float>::max();
            for (int x = oracle.originX; x < oracle.originX + Side; ++x)
                for (int z = oracle.originZ; z < oracle.originZ + Side; ++z)
                    if (seen[static_cast<std::size_t>((x - oracle.originX) * Side + (z - oracle.originZ))])
                        nearest = std::min(nearest, distanceSquared(oracle.standing(x, z), goal));
            // The start is among the seen cells, so nearest is at most its distance. Equality
            // means that no reachable cell is closer than the start, and then no path is expected.
            if (nearest >= distanceSquared(start, goal))
                EXPECT_TRUE(path.empty()) << describe(path);
            else
            {
                ASSERT_FALSE(path.empty());
                // Several reachable cells can be equally near, so the distance is compared and not
                // the cell.
                EXPECT_EQ(distanceSquared(path.back(), goal), nearest) << describe(path);
            }
        }
    }
};

TEST_F(EntityNavigateOracle, FlatMapsWithWallsAndHolesAgreeWithBreadthFirstSearch)
{
    // The second origin puts the whole map at negative coordinates, x -70..-23 and z -61..-14.
    for (const auto& [originX, originZ] : {std::pair{2, 2}, std::pair{-70, -61}})
        for (std::uint32_t seed = 1; seed <= 12; ++seed)
        {
            SCOPED_TRACE("seed " + std::to_string(seed) + " at " + std::to_string(originX));
            const OracleMap oracle = build(seed, originX, originZ, false);
            checkSearches(oracle, seed, 0, 0);
        }
}

TEST_F(EntityNavigateOracle, TerrainWithStepsAndDropsAgreesWithBreadthFirstSearch)
{
    for (const auto& [originX, originZ] : {std::pair{2, 2}, std::pair{-70, -61}})
        for (std::uint32_t seed = 21; seed <= 32; ++seed)
        {
            SCOPED_TRACE("seed " + std::to_string(seed) + " at " + std::to_string(originX));
            const OracleMap oracle = build(seed, originX, originZ, true);
            // Step-up 1 and drop 2 are the same limits as the rise of -2..1 in straightMove.
            checkSearches(oracle, seed, 1, 2);
        }
}

// Cells 128 apart share a hash when z is negative; the goal stands in a wall, so its node is
// replaced by a blocked mark during the search. The sanitizer build holds the search to freeing
// every node once.
TEST_F(EntityNavigateOracle, CellsSharingAHashStayApartAndABlockedGoalLeaksNothing)
{
    floorAt(0, 140, -6, 0);
    setBlock({133, 1, -3}, Wall);
    setBlock({133, 2, -3}, Wall);
    TestEntity* walker = walkerAt({5, 1, -3});
    walker->prop.navigateMaxFinderCount = 1000000;
    walker->prop.navigatePathSearchRange = 200.0f;
    walker->generateNavigateToPos(centreOf({133, 1, -3}));
    const std::vector<BlockPos> path = pathOf(*walker);
    // Getting from x 5 to a cell beside x 133 takes at least 127 steps, so a path of 100 points or
    // fewer must have ended early or jumped.
    ASSERT_GT(path.size(), 100u);
    // A squared distance of 1 means that the path ends right beside the wall cell; 0 would mean
    // that it had entered it.
    EXPECT_EQ(distanceSquared(path.back(), {133, 1, -3}), 1.0f) << describe({path.back()});
    for (std::size_t i = 1; i < path.size(); ++i)
        EXPECT_TRUE(std::abs(path[i].x - path[i - 1].x) <= 1 && std::abs(path[i].z - path[i - 1].z) <= 1 &&
                    path[i].y == 1)
            << describe({path[i - 1], path[i]});
}

TEST_F(EntityNavigateOracle, ScriptsWalkThePathPointByPoint)
{
    floorAt(0, 10, 0, 10);
    TestEntity* walker = walkerAt({2, 1, 2});
    LUA_REGISTER::LuaValue<QUADRON::Entity*>::push(L, walker);
    lua_setglobal(L, "walker");
    // The loop reads the current point and moves on until no path is left. The length is still 3
    // afterwards, so indexes 3 and -1 lie just outside the points on either side.
    ASSERT_TRUE(run("walker:generateNavigateToPos({x = 4.5, y = 1.5, z = 2.5}) "
                    "seen = {} while walker:checkNavigateHasPath() do local p = walker:getCurNavigatePos() "
                    "seen[#seen + 1] = string.format('%g,%g,%g', p.x, p.y, p.z) walker:incrementNavigate() end "
                    "local out = walker:getPathPointPos(walker:getCurrentPathLength()) "
                    "local before = walker:getPathPointPos(-1) "
                    "result = table.concat(seen, ' ') .. ' | ' .. walker:getCurrentPathLength() .. ' ' .. "
                    "string.format('%g,%g,%g %g,%g,%g', out.x, out.y, out.z, before.x, before.y, before.z) "
                    "walker:resetNavigate() result = result .. ' ' .. tostring(walker:checkNavigateHasPath()) .. "
                    "' ' .. walker:getCurrentPathLength()"))
        << error;
    lua_getglobal(L, "result");
    // Points are the whole-number corners of the cells, not their centres. Indexes outside the
    // path answer the zero vector, and resetNavigate leaves no path and length 0.
    EXPECT_STREQ(lua_tostring(L, -1), "2,1,2 3,1,2 4,1,2 | 3 0,0,0 0,0,0 false 0");
    lua_pop(L, 1);
}
}
}
