/*
 * Builds navigation meshes from small test terrains and checks the paths found on them, the
 * obstacles that change them and the data they load from. Obstacle requests wait in a queue until
 * update is called, so the tests settle the mesh before asking for a path again. A single-tile
 * mesh made by the test helpers serves as the judge of the tiled one. The compressor and the
 * linear allocator are tested on their own at the end.
 */
#include "engine/navigation/Navigation.h"

#include "engine/navigation/FastLZCompressor.h"
#include "engine/navigation/LinearAllocator.h"
#include "engine/navigation/NavigationGeometry.h"
#include "engine/stream/MemoryDataStream.h"
#include "tests/engine/navigation/NavigationTestTerrain.h"

#include <DetourCrowd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using ZEPH::Navigation;
using ZEPH::NavigationGeometry;
using ZEPH::Vector3;


std::vector<Vector3> straightPath(Navigation& navigation, const Vector3& start, const Vector3& end)
{
    // A null pointer and a count of 0 make an empty vector, so a query that writes no points reads
    // as "no path".
    const Vector3* points = nullptr;
    int count = 0;
    navigation.findStraightPath(start, end, points, count);
    return std::vector<Vector3>(points, points + count);
}

std::vector<Vector3> smoothPath(Navigation& navigation, const Vector3& start, const Vector3& end)
{
    const Vector3* points = nullptr;
    int count = 0;
    // The 0.5 is the distance between points that SmoothPathWalksInSteps counts on.
    navigation.findSmoothPath(start, end, points, count, 0.5f, 0.1f);
    return std::vector<Vector3>(points, points + count);
}

// A non-empty path is not proof of arrival, since Detour returns a partial path when the goal
// cannot be reached. The last point must lie within 0.5 of the goal on the ground plane and within
// 1 in height, so a path ending on the floor below the platform, 5 lower, does not count.
bool reaches(const std::vector<Vector3>& path, const Vector3& end)
{
    if (path.empty())
        return false;
    const Vector3& last = path.back();
    return std::hypot(last.x - end.x, last.z - end.z) < 0.5f && std::fabs(last.y - end.y) < 1.0f;
}

float length(const std::vector<Vector3>& path)
{
    float total = 0.0f;
    // Starts at the second point, so a path of no points or one has length 0.
    for (std::size_t i = 1; i < path.size(); ++i)
        total += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y, path[i].z - path[i - 1].z);
    return total;
}

// Looks for an inner point of the path that lies on a tile seam in both x and z, which is a corner
// of the tile grid. The start and end are left out because they are the caller's points, not
// bends. Needs a built mesh, as it reads the mesh's parameters.
bool bendsAtTileCorner(const std::vector<Vector3>& path, const Navigation& navigation)
{
    const float tile = static_cast<float>(navigation.getSettings().tileSize) * navigation.getSettings().cellSize;
    // The grid starts at the mesh's origin, not at the world's zero, so offsets are taken from
    // here.
    const float* origin = navigation.getNavMesh()->getParams()->orig;
    // An offset of 3.0004 tiles counts as on the seam and one of 3.01 does not: the tolerance is a
    // thousandth of a tile.
    const auto onSeam = [tile](float offset) { return std::fabs(offset / tile - std::round(offset / tile)) < 1e-3f; };
    for (std::size_t i = 1; i + 1 < path.size(); ++i)
        if (onSeam(path[i].x - origin[0]) && onSeam(path[i].z - origin[2]))
            return true;
    return false;
}

// The tile cache rebuilds one touched tile an update.
void settle(Navigation& navigation)
{
    // Detour lets an obstacle touch at most 8 tiles, so 32 updates are ample for the single
    // obstacle the callers add or remove.
    for (int i = 0; i < 32; ++i)
        navigation.update();
}

class NavigationPlane : public testing::Test
{
protected:
    void SetUp() override
    {
        NavigationTest::addFlatPlane(geometry);
        navigation.setGeometry(&geometry);
        ASSERT_TRUE(navigation.buildObtaclesMesh());
    }

    // Declared before the navigation, which is given its address: members are destroyed in reverse
    // order, so the geometry outlives its user.
    NavigationGeometry geometry;
    Navigation navigation;
};

TEST(Navigation, DefaultSettingsGiveTheBuildConfiguration)
{
    const ZEPH::NavigationSettings settings;
    const rcConfig config = Navigation::makeBuildConfig(settings, ZEPH::Box({0, 0, 0}, {300, 10, 300}));
    EXPECT_EQ(config.walkableHeight, 10);
    EXPECT_EQ(config.walkableClimb, 4);
    EXPECT_EQ(config.walkableRadius, 2);
    EXPECT_EQ(config.borderSize, 5);
    // The width of one tile and not of the 300-unit box: 32 cells plus the border of 5 on both
    // sides.
    EXPECT_EQ(config.width, 42);
    EXPECT_EQ(config.height, 42);
    EXPECT_EQ(config.maxEdgeLen, 40);
    EXPECT_EQ(config.minRegionArea, 64);
    EXPECT_EQ(config.mergeRegionArea, 400);
    EXPECT_FLOAT_EQ(config.detailSampleDist, 1.8f);
    EXPECT_FLOAT_EQ(config.detailSampleMaxError, 0.2f);

    const Navigation::TileLayout layout = Navigation::makeTileLayout(settings, ZEPH::Box({0, 0, 0}, {300, 10, 300}));
    EXPECT_EQ(layout.tilesX, 32);
    EXPECT_EQ(layout.tilesY, 32);
    EXPECT_EQ(layout.maxCachedTiles, 4096);
    // 32 * 32 tiles need 10 bits. Detour's 32-bit references keep at least 10 for the salt, which
    // leaves 12 of the other 22 for polygons: 4096 a tile.
    EXPECT_EQ(layout.tileBits, 10);
    EXPECT_EQ(layout.maxTiles, 1024);
    EXPECT_EQ(layout.maxPolysPerTile, 4096);
}

TEST(Navigation, GeometryGrowsByDoublingAndBoundsStartAtTheFirstVertex)
{
    NavigationGeometry geometry;
    EXPECT_FALSE(geometry.getBounds().isValid);
    for (int i = 0; i < 9; ++i)
        geometry.addVertex({static_cast<float>(i), 1.0f, -static_cast<float>(i)});
    EXPECT_EQ(geometry.getVertexCount(), 9);
    // The lowest y is 1. Bounds that started at the origin and widened from there would give 0.
    EXPECT_EQ(geometry.getBounds().vMin, Vector3(0, 1, -8));
    EXPECT_EQ(geometry.getBounds().vMax, Vector3(8, 1, 0));
    geometry.release();
    EXPECT_EQ(geometry.getVertexCount(), 0);
    EXPECT_FALSE(geometry.getBounds().isValid);
}

TEST(Navigation, BuildWithoutGeometryFailsAndQueriesGiveNothing)
{
    Navigation navigation;
    EXPECT_FALSE(navigation.buildObtaclesMesh());
    EXPECT_TRUE(straightPath(navigation, {0, 0, 0}, {1, 0, 0}).empty());
    dtObstacleRef reference = 0;
    // Without a build the request must come back as a failed status rather than be queued for
    // later.
    EXPECT_TRUE(dtStatusFailed(navigation.addObstacle({0, 0, 0}, {1, 1, 1}, 0.0f, reference)));
}

TEST_F(NavigationPlane, SmoothPathWalksInSteps)
{
    const std::vector<Vector3> path = smoothPath(navigation, {0, 0, 0}, {2, 0, 0});
    // Four steps of 0.5 cover the distance of 2, and the start is a point too.
    ASSERT_EQ(path.size(), 5u);
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(path[i].x, 0.5f * static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(path[i].z, 0.0f, 1e-3f);
    }
}

TEST_F(NavigationPlane, ObstacleBendsTheStraightPathUntilRemoved)
{
    const Vector3 start(-5, 0, 0), end(5, 0, 0);
    // Two points, the start and the end, mean nothing stands in between.
    ASSERT_EQ(straightPath(navigation, start, end).size(), 2u);
    dtObstacleRef reference = 0;
    ASSERT_EQ(navigation.addObstacle({0, 0.5f, 0}, {0.5f, 0.5f, 2.0f}, 0.3f, reference), DT_SUCCESS);
    EXPECT_NE(reference, 0u);
    // The add only queued the request; until the updates have run, the path would still be the
    // straight one. The removal below waits in the same way.
    settle(navigation);
    const std::vector<Vector3> bent = straightPath(navigation, start, end);
    EXPECT_GT(bent.size(), 2u);
    EXPECT_TRUE(reaches(bent, end));

    EXPECT_EQ(navigation.removeObstacle(reference), DT_SUCCESS);
    settle(navigation);
    EXPECT_EQ(straightPath(navigation, start, end).size(), 2u);
}

TEST_F(NavigationPlane, RequestQueueHoldsSixtyFour)
{
    // Reference 0 names no obstacle. The call succeeds and takes no place in the queue, or the 64
    // adds below would not all fit.
    EXPECT_EQ(navigation.removeObstacle(0), DT_SUCCESS);
    dtObstacleRef last = 0;
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(navigation.addObstacle({static_cast<float>(i % 8), 0.5f, 0}, {0.2f, 0.5f, 0.2f}, 0.0f, last),
                  DT_SUCCESS);
    dtObstacleRef refused = 0;
    const dtStatus added = navigation.addObstacle({0, 0.5f, 5}, {0.2f, 0.5f, 0.2f}, 0.0f, refused);
    EXPECT_TRUE(dtStatusFailed(added));
    EXPECT_TRUE(dtStatusDetail(added, DT_BUFFER_TOO_SMALL));
    // A removal needs a place in the same queue, so it is refused as well while 64 adds are
    // waiting.
    const dtStatus removed = navigation.removeObstacle(last);
    EXPECT_TRUE(dtStatusFailed(removed));
    EXPECT_TRUE(dtStatusDetail(removed, DT_BUFFER_TOO_SMALL));
    // One update takes the waiting requests off the queue, even though the tiles they touch are
    // rebuilt over later ones.
    navigation.update();
    EXPECT_EQ(navigation.removeObstacle(last), DT_SUCCESS);
}

TEST_F(NavigationPlane, PointBeyondTheSearchBoxGivesNoPoints)
{
    // One point for each axis. Such a point must give no path at all, whether it is the end or the
    // start, and not a path to the nearest ground.
    for (const Vector3& far : {Vector3(13, 0, 0), Vector3(0, 5, 0), Vector3(0, 0, -12.5f)})
    {
        // Two of the three coordinates are 0, so the sum is the distance itself and tells the
        // cases apart.
        SCOPED_TRACE(far.x + far.y + far.z);
        EXPECT_TRUE(straightPath(navigation, {0, 0, 0}, far).empty());
        EXPECT_TRUE(smoothPath(navigation, far, {0, 0, 0}).empty());
    }
}

TEST(Navigation, FloatingBoxBlocksWithinTheAgentsReach)
{
    const ZEPH::NavigationSettings settings;
    // The plane lies at the bounds' bottom: the tile cache sees its floor at cell 0.
    constexpr int kFloorCell = 0;
    // Gaps in cells between the floor and the box. The halves keep the division below away from
    // whole numbers, where rounding could pick the wrong row.
    for (const float gap : {1.5f, 2.5f, 3.5f})
    {
        SCOPED_TRACE(gap);
        NavigationGeometry geometry;
        NavigationTest::addFlatPlane(geometry);
        Navigation navigation;
        navigation.setGeometry(&geometry);
        ASSERT_TRUE(navigation.buildObtaclesMesh());
        const float bottom = (static_cast<float>(kFloorCell) + gap) * settings.cellHeight;
        dtObstacleRef reference = 0;
        // Reaches 11 to either side of the path's line, so there is no way round it and the path
        // arrives only if it can pass underneath.
        ASSERT_EQ(navigation.addObstacle({0, bottom + 0.5f, 0}, {0.5f, 0.5f, 11.0f}, 0.0f, reference), DT_SUCCESS);
        settle(navigation);
        const int lowestRow = static_cast<int>(std::floor(bottom / settings.cellHeight));
        // The gaps put the box's underside in rows 1, 2 and 3. The agent's height rounds up to 2,
        // so the first two block and the third does not.
        const bool ruleBlocks = std::ceil(static_cast<float>(kFloorCell) + settings.agentHeight) >= lowestRow;
        // Pins the rule to fixed numbers. Without this, changed default settings could make all
        // three gaps fall on one side and the test would still pass.
        EXPECT_EQ(ruleBlocks, gap < 3.0f);
        EXPECT_EQ(!reaches(straightPath(navigation, {-5, 0, 0}, {5, 0, 0}), {5, 0, 0}), ruleBlocks);
    }
}

// Holds the same terrain twice: built in tiles by Navigation, and as one tile made by the test
// helpers with the same settings and loaded through importData. The raw tile is kept so that a
// test can damage copies of it.
class NavigationJudge : public testing::Test
{
protected:
    void SetUp() override
    {
        NavigationTest::addJudgeTerrain(geometry);
        tiled.setGeometry(&geometry);
        ASSERT_TRUE(tiled.buildObtaclesMesh());
        tile = NavigationTest::buildSingleTile(geometry, tiled.getSettings());
        ASSERT_FALSE(tile.empty());
        // The size is passed apart from the tile, which lets DamagedNavigationDataKeepsTheMesh
        // write one that does not match.
        const std::vector<unsigned char> data = NavigationTest::navigationData(tile, static_cast<int>(tile.size()));
        ZEPH::MemoryDataStream stream(const_cast<unsigned char*>(data.data()), data.size(), false, true);
        single.importData(stream);
        ASSERT_NE(single.getNavMesh(), nullptr);
    }

    // Points on the floor or the platform top, clear of walls and edges.
    static Vector3 walkablePoint(std::mt19937& random)
    {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (;;)
        {
            // About one point in five goes on the platform top, at height 5, with x from 3 to 7
            // and z from 17 to 21.
            if (unit(random) < 0.2f)
                return {3.0f + 4.0f * unit(random), 5.0f, 17.0f + 4.0f * unit(random)};
            const Vector3 p(1.5f + 21.0f * unit(random), 0.0f, 1.5f + 21.0f * unit(random));
            // The wall near x = 12 leaves a way round at high z. A draw of (11, 0, 10) is thrown
            // away and drawn again, while (11, 0, 20) is kept.
            const bool nearWall = std::fabs(p.x - 12.0f) < 2.0f && p.z < 18.5f;
            const bool nearPlatform = p.x > 0.5f && p.x < 9.5f && p.z > 14.5f && p.z < 23.5f;
            if (!nearWall && !nearPlatform)
                return p;
        }
    }

    NavigationGeometry geometry;
    Navigation tiled;
    Navigation single;
    std::vector<unsigned char> tile;
};

TEST_F(NavigationJudge, TiledAndSingleTileMeshesAgree)
{
    // A fixed seed, so a failing pair named by the trace comes up again on the next run.
    std::mt19937 random(192);
    int connected = 0;
    for (int i = 0; i < 200; ++i)
    {
        const Vector3 start = walkablePoint(random);
        const Vector3 end = walkablePoint(random);
        SCOPED_TRACE(testing::Message() << i << ": " << start.x << "," << start.y << "," << start.z << " -> " << end.x
                                        << "," << end.y << "," << end.z);
        const std::vector<Vector3> ours = straightPath(tiled, start, end);
        const std::vector<Vector3> judge = straightPath(single, start, end);
        ASSERT_FALSE(ours.empty());
        ASSERT_FALSE(judge.empty());
        // The two meshes must agree on unreachable goals too; lengths are compared only where both
        // arrive.
        EXPECT_EQ(reaches(ours, end), reaches(judge, end));
        if (reaches(ours, end) && reaches(judge, end))
        {
            ++connected;
            // The corridor of a tiled mesh may pass a tile corner the single tile does not
            // have; the straight path then bends there, and only there.
            if (!bendsAtTileCorner(ours, tiled))
                EXPECT_NEAR(length(ours), length(judge), tiled.getSettings().cellSize);
            else
                EXPECT_GT(length(ours), length(judge));

        }
    }
    // Both outcomes have to occur often enough to mean something: more than 50 connected pairs for
    // the lengths, and at least one pair that is not connected.
    EXPECT_GT(connected, 50);
    EXPECT_LT(connected, 200);
}

TEST_F(NavigationJudge, NavigationDataLoadsWithACrowd)
{
    EXPECT_EQ(single.getTileCache(), nullptr);
    // Detour counts the places for agents here, not the active ones, so the number is not 0
    // although no agent was added.
    EXPECT_NE(single.getCrowd()->getAgentCount(), 0);
    // The points lie on opposite sides of the wall, so a straight walk would not do.
    const std::vector<Vector3> path = smoothPath(single, {2, 0, 2}, {20, 0, 4});
    EXPECT_TRUE(reaches(path, {20, 0, 4}));
}

TEST_F(NavigationJudge, DamagedNavigationDataKeepsTheMesh)
{
    std::vector<unsigned char> badMagic = tile;
    // A Detour tile begins with its magic number, and flipping all bits of a byte is sure to
    // change it.
    badMagic[0] ^= 0xFF;
    std::vector<unsigned char> cutCounts = tile;
    // Claims 1048576 polygons in a tile whose size stays the same, so the magic and the size both
    // pass and only a check of the counts against the size can catch it.
    reinterpret_cast<dtMeshHeader*>(cutCounts.data())->polyCount = 1 << 20;
    std::vector<unsigned char> cut = NavigationTest::navigationData(tile, static_cast<int>(tile.size()));
    // The size at the front still promises the whole tile.
    cut.resize(100);
    struct Case
    {
        const char* name;
        std::vector<unsigned char> data;
    } cases[] = {
        {"size 0", NavigationTest::navigationData({}, 0)},
        {"size -1", NavigationTest::navigationData(tile, -1)},
        {"size past the end", NavigationTest::navigationData(tile, static_cast<int>(tile.size()) + 1)},
        {"cut file", cut},
        {"bad magic", NavigationTest::navigationData(badMagic, static_cast<int>(badMagic.size()))},
        {"counts past the size", NavigationTest::navigationData(cutCounts, static_cast<int>(cutCounts.size()))},
        {"no size", {1, 2}},
    };
    // The cases run one after another on the same mesh, so it has to survive all of them.
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const dtNavMesh* before = single.getNavMesh();
        ZEPH::MemoryDataStream stream(c.data.data(), c.data.size(), false, true);
        single.importData(stream);
        EXPECT_EQ(single.getNavMesh(), before);
        // The equal pointer shows that the mesh was not replaced; the path shows that its contents
        // still work.
        EXPECT_TRUE(reaches(straightPath(single, {2, 0, 2}, {20, 0, 4}), {20, 0, 4}));
    }
}

TEST(Navigation, CompressorRoundTripsWithinTheOfferedCapacity)
{
    ZEPH::FastLZCompressor compressor;
    std::mt19937 random(7);
    // Random bytes hardly compress and may grow, which tests the upper bound. The layer below,
    // with long runs of equal bytes, tests real compression.
    std::vector<unsigned char> noise(100);
    for (unsigned char& byte : noise)
        byte = static_cast<unsigned char>(random());
    std::vector<unsigned char> layer(42 * 42 * 4);
    for (std::size_t i = 0; i < layer.size(); ++i)
        layer[i] = static_cast<unsigned char>(i % 42 < 20 ? 3 : i / 600);
    for (const std::vector<unsigned char>* input : {&noise, &layer})
    {
        const int size = static_cast<int>(input->size());
        const int capacity = compressor.maxCompressedSize(size);
        // The 64 extra bytes lie past the capacity given to the compressor and must keep their
        // 0xAB.
        std::vector<unsigned char> packed(static_cast<std::size_t>(capacity) + 64, 0xAB);
        int packedSize = 0;
        ASSERT_EQ(compressor.compress(input->data(), size, packed.data(), capacity, &packedSize), DT_SUCCESS);
        EXPECT_LE(packedSize, capacity);
        for (std::size_t i = static_cast<std::size_t>(capacity); i < packed.size(); ++i)
            ASSERT_EQ(packed[i], 0xAB);
        std::vector<unsigned char> unpacked(input->size());
        int unpackedSize = 0;
        ASSERT_EQ(compressor.decompress(packed.data(), packedSize, unpacked.data(), size, &unpackedSize), DT_SUCCESS);
        EXPECT_EQ(unpacked, *input);
        // A buffer smaller than the data is refused, never overrun.
        EXPECT_TRUE(dtStatusFailed(compressor.decompress(packed.data(), packedSize, unpacked.data(), size - 1,
                                                         &unpackedSize)));
    }
    // 100 / 255 is 0 in whole numbers, so the bound for 100 bytes is at least 116.
    EXPECT_GE(compressor.maxCompressedSize(100), 100 + 100 / 255 + 16);
}

TEST(Navigation, LinearAllocatorHandsOutItsBufferAndRemembersTheHighWater)
{
    ZEPH::LinearAllocator allocator;
    EXPECT_NE(allocator.alloc(20000), nullptr);
    // Refused for lack of room and takes nothing: the 12000 below still fit after the first 20000.
    EXPECT_EQ(allocator.alloc(20000), nullptr);
    EXPECT_NE(allocator.alloc(12000), nullptr);
    allocator.reset();
    // Read after the reset, so the mark outlives it. It is 20000 + 12000, without the refused
    // request.
    EXPECT_EQ(allocator.getHighWaterMark(), 32000u);
    EXPECT_NE(allocator.alloc(32000), nullptr);
}
}
