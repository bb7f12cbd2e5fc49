/*
 * Damages a navigation tile in known ways and checks that findNavigationTileFault names the fault
 * and that Navigation refuses to load the tile, then checks path queries on sound tiles. The
 * NavigationTileCheck fixture builds one sound tile. Tests that change it copy its bytes, lay
 * TileParts over the copy, write through its pointers and pass the bytes to the check and to load.
 * Queries run through straightPath and smoothPath, which copy the points out for comparison.
 * Refusals are also judged by the log, counted before and after the call.
 */
#include "engine/navigation/NavigationTileCheck.h"

#include "engine/navigation/Navigation.h"
#include "engine/navigation/NavigationGeometry.h"
#include "engine/stream/MemoryDataStream.h"
#include "tests/engine/navigation/NavigationTestTerrain.h"
#include "tests/engine/system/LogCapture.h"

#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Named, not anonymous: the unity batch shares one anonymous namespace with the navigation tests.
namespace NavigationTileCheckTest
{
using ZEPH::Navigation;
using ZEPH::Vector3;

// NaN makes every ordered comparison false, so a range test written as "refuse when below or
// above" would let it through. The cases put it into several fields for that reason.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Floor points of the judge terrain, an off-mesh connection between two of them.
constexpr float kConnection[6] = {4.0f, 0.0f, 4.0f, 20.0f, 0.0f, 4.0f};

// The parts of one tile's bytes, laid out as NavigationTileCheck.cpp describes.
struct TileParts
{
    // Finds each part by walking over the ones before it, using the counts in the header. It must
    // therefore be built while those counts are still right, and a count changed afterwards does
    // not move the pointers. They lead into data itself, so the vector must not be resized or
    // destroyed while they are in use.
    explicit TileParts(std::vector<unsigned char>& data)
    {
        // Rounds a part's size up to a multiple of four, as Detour lays its parts out. An entry of
        // 10 bytes with a count of 1 gives 13 & ~3 = 12.
        const auto part = [](int entry, int count) { return (entry * count + 3) & ~3; };
        header = reinterpret_cast<dtMeshHeader*>(data.data());
        unsigned char* at = data.data() + part(sizeof(dtMeshHeader), 1);
        verts = reinterpret_cast<float*>(at);
        at += part(12, header->vertCount);
        polys = reinterpret_cast<dtPoly*>(at);
        at += part(sizeof(dtPoly), header->polyCount);
        // Links get no pointer here, nor do the BV nodes further down, but their bytes must still
        // be stepped over or the parts behind them would be read from the wrong place.
        at += part(sizeof(dtLink), header->maxLinkCount);
        details = reinterpret_cast<dtPolyDetail*>(at);
        at += part(sizeof(dtPolyDetail), header->detailMeshCount);
        detailVerts = reinterpret_cast<float*>(at);
        at += part(12, header->detailVertCount);
        detailTris = at;
        at += part(4, header->detailTriCount);
        at += part(sizeof(dtBVNode), header->bvNodeCount);
        connections = reinterpret_cast<dtOffMeshConnection*>(at);
    }

    // Every position of the tile, its agent sizes and its quantisation scaled by factor.
    void scale(float factor) const
    {
        for (int k = 0; k < 3; ++k)
        {
            header->bmin[k] *= factor;
            header->bmax[k] *= factor;
        }
        header->walkableHeight *= factor;
        header->walkableRadius *= factor;
        header->walkableClimb *= factor;
        // Divided where the rest is multiplied: the BV tree stores a position as its distance from
        // bmin times this factor. With distances 0.005 times as long and the factor 200 times as
        // large the product stays the same, so the stored nodes remain right without being
        // touched.
        header->bvQuantFactor /= factor;
        for (int i = 0; i < header->vertCount * 3; ++i)
            verts[i] *= factor;
        for (int i = 0; i < header->detailVertCount * 3; ++i)
            detailVerts[i] *= factor;
        for (int c = 0; c < header->offMeshConCount; ++c)
        {
            // pos holds both ends of the connection, six floats, so one loop scales the two
            // points.
            for (float& value : connections[c].pos)
                value *= factor;
            connections[c].rad *= factor;
        }
    }

    dtMeshHeader* header = nullptr;
    float* verts = nullptr;
    dtPoly* polys = nullptr;
    dtPolyDetail* details = nullptr;
    float* detailVerts = nullptr;
    unsigned char* detailTris = nullptr;
    dtOffMeshConnection* connections = nullptr;
};

// Returns an empty vector when the query leaves count at 0, because both pointers are then equal.
// The points are copied, so results from several queries can be held side by side.
std::vector<Vector3> straightPath(Navigation& navigation, const Vector3& start, const Vector3& end)
{
    const Vector3* points = nullptr;
    int count = 0;
    navigation.findStraightPath(start, end, points, count);
    return std::vector<Vector3>(points, points + count);
}

// The same copying wrapper for the smooth path. Step and slop are passed on unchanged, which lets
// a test hand over values that must be refused.
std::vector<Vector3> smoothPath(Navigation& navigation, const Vector3& start, const Vector3& end, float step,
                                float slop)
{
    const Vector3* points = nullptr;
    int count = 0;
    navigation.findSmoothPath(start, end, points, count, step, slop);
    return std::vector<Vector3>(points, points + count);
}

// Puts the size in front of the tile's bytes, imports them and takes the presence of a mesh as
// success. Callers pass a fresh Navigation, since a mesh left from an earlier import would also
// count.
bool load(Navigation& navigation, const std::vector<unsigned char>& tile)
{
    const std::vector<unsigned char> data = NavigationTest::navigationData(tile, static_cast<int>(tile.size()));
    // The stream is given the local vector's memory, so data has to stay alive until importData
    // returns. The cast only fits the constructor's parameter type.
    ZEPH::MemoryDataStream stream(const_cast<unsigned char*>(data.data()), data.size(), false, true);
    navigation.importData(stream);
    return navigation.getNavMesh() != nullptr;
}

// The search box's tile slots on X times those on Z at a point.
int searchTileSlots(const Navigation& navigation, const Vector3& point)
{
    float extents[3];
    navigation.getSearchExtents(extents);
    const float low[3] = {point.x - extents[0], point.y - extents[1], point.z - extents[2]};
    const float high[3] = {point.x + extents[0], point.y + extents[1], point.z + extents[2]};
    int lowX = 0;
    int lowZ = 0;
    int highX = 0;
    int highZ = 0;
    // calcTileLoc looks at X and Z only, so the heights in low and high do not affect the result.
    navigation.getNavMesh()->calcTileLoc(low, &lowX, &lowZ);
    navigation.getNavMesh()->calcTileLoc(high, &highX, &highZ);
    // Both end slots belong to the box, hence the + 1. A box from slot 0 to slot 1 on X and inside
    // slot 0 on Z gives 2 × 1 = 2.
    return (highX - lowX + 1) * (highZ - lowZ + 1);
}

// Holds the terrain and one sound tile with every part the damage cases write to. NavigationSearch
// derives from it to run its queries on the same tile.
class NavigationTileCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        NavigationTest::addJudgeTerrain(geometry);
        // A low ridge across the floor, which the detail mesh follows with vertices of its own.
        NavigationTest::addQuad(geometry, {14, 0, 19}, {18, 1, 19}, {18, 1, 24}, {14, 0, 24});
        // The two quads meet at x = 18, height 1, and fall to 0 at x = 14 and x = 22. Detour
        // stores only the detail vertices that are not already polygon corners, so an even floor
        // could leave that array empty.
        NavigationTest::addQuad(geometry, {18, 1, 19}, {22, 0, 19}, {22, 0, 24}, {18, 1, 24});
        // The connection runs from x = 4 to x = 20 and so passes the wall between x = 11.5 and
        // 12.5. It gives the tile the single off-mesh connection asserted below.
        tile = NavigationTest::buildSingleTile(geometry, ZEPH::NavigationSettings(), kConnection);
        ASSERT_FALSE(tile.empty());
        TileParts parts(tile);
        // The cases below need every part present.
        ASSERT_GT(parts.header->detailVertCount, 0);
        ASSERT_EQ(parts.header->offMeshConCount, 1);
        // The undamaged tile must pass first. Otherwise a fault found later could come from the
        // terrain and not from the one field a case changed.
        ASSERT_EQ(ZEPH::findNavigationTileFault(tile.data(), static_cast<int>(tile.size())), nullptr);
    }

    ZEPH::NavigationGeometry geometry;
    // Built anew for each test and shared by its cases, which change copies of it and not the tile
    // itself.
    std::vector<unsigned char> tile;
};

TEST_F(NavigationTileCheck, TilesThatRecastAndTheTileCacheBuildAreSound)
{
    Navigation tiled;
    tiled.setGeometry(&geometry);
    ASSERT_TRUE(tiled.buildObtaclesMesh());
    const dtNavMesh& mesh = *tiled.getNavMesh();
    int tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
    {
        const dtMeshTile* built = mesh.getTile(i);
        // A mesh has a fixed number of tile slots, and one without a header holds no tile.
        if (built->header == nullptr)
            continue;
        ++tiles;
        // Comparing as strings against null passes only when no fault is returned, and on failure
        // prints the fault's text.
        EXPECT_STREQ(ZEPH::findNavigationTileFault(built->data, built->dataSize), nullptr) << "tile " << i;
    }
    // Guards the loop above, which would pass without checking anything if no tile had been built,
    // and asks for more than one so that the terrain really was split.
    EXPECT_GT(tiles, 1);

    Navigation single;
    ASSERT_TRUE(load(single, tile));
    EXPECT_FALSE(straightPath(single, {2, 0, 2}, {20, 0, 4}).empty());
}

TEST_F(NavigationTileCheck, RefusesEachBadShapeWithItsReason)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        // Receives the parts as const, which protects the pointers but not the bytes they lead to,
        // so a case can still write to the tile.
        std::function<void(const TileParts&)> damage;
        const char* fault;
    } cases[] = {
        {"no detail triangle marks a boundary edge",
         [](const TileParts& t) {
             // A detail triangle takes four bytes, three vertex indices and then the edge flags,
             // so i * 4 + 3 is the flag byte.
             for (int i = 0; i < t.header->detailTriCount; ++i)
                 t.detailTris[i * 4 + 3] = 0;
         },
         "a ground polygon's detail triangles mark no boundary edge"},
        {"one polygon's triangles mark only inner edges",
         [](const TileParts& t) {
             // Changes only the first polygon's triangles, so the boundary marks of other polygons
             // must not hide the fault. The flag byte has two bits for each edge: 0x2A is 10 10 10
             // in binary, which leaves the low bit, Detour's boundary mark, clear on all three.
             for (int i = 0; i < t.details[0].triCount; ++i)
                 t.detailTris[(t.details[0].triBase + i) * 4 + 3] = 0x2A;
         },
         "a ground polygon's detail triangles mark no boundary edge"},
        {"negative detail triangle count", [](const TileParts& t) { t.header->detailTriCount = -1; },
         "a count is negative"},
        {"counts past the bytes", [](const TileParts& t) { t.header->maxLinkCount = 1 << 20; },
         "the counts need more bytes than the tile holds"},
        {"detail mesh without triangles", [](const TileParts& t) { t.details[0].triCount = 0; },
         "a detail mesh has no triangles or lies past the detail arrays"},
        {"detail vertices past the array",
         [](const TileParts& t) {
             // The range starts at the end of the array and asks for one vertex. With 5 detail
             // vertices it would need index 5, while the last is 4.
             t.details[0].vertBase = static_cast<unsigned int>(t.header->detailVertCount);
             t.details[0].vertCount = 1;
         },
         "a detail mesh has no triangles or lies past the detail arrays"},
        {"polygon of seven vertices", [](const TileParts& t) { t.polys[0].vertCount = DT_VERTS_PER_POLYGON + 1; },
         "a polygon has more vertices than Detour keeps"},
        {"agent climb not a number", [](const TileParts& t) { t.header->walkableClimb = kNaN; },
         "an agent size is negative or not finite"},
        {"agent radius 5.5e11", [](const TileParts& t) { t.header->walkableRadius = 5.5e11f; },
         "an agent size is negative or not finite"},
        {"minimum not a number", [](const TileParts& t) { t.header->bmin[0] = kNaN; },
         "the bounds are not finite, inverted or past the coordinate limit"},
        {"infinite maximum", [=](const TileParts& t) { t.header->bmax[1] = inf; },
         "the bounds are not finite, inverted or past the coordinate limit"},
        {"inverted bounds", [](const TileParts& t) { t.header->bmin[2] = t.header->bmax[2] + 1.0f; },
         "the bounds are not finite, inverted or past the coordinate limit"},
        {"bounds past the coordinate limit", [](const TileParts& t) { t.header->bmin[0] = -2.0e7f; },
         "the bounds are not finite, inverted or past the coordinate limit"},
        {"tile 7.5e-9 wide on X",
         [](const TileParts& t) {
             // Both values are finite, in order and far below the coordinate limit, so the bounds
             // check has nothing to refuse and the width has to be caught by its own rule.
             t.header->bmin[0] = 2.2e-15f;
             t.header->bmax[0] = 7.5e-9f;
         },
         "the tile is narrower than the smallest tile edge"},
        {"tile of no depth on Z", [](const TileParts& t) { t.header->bmax[2] = t.header->bmin[2]; },
         "the tile is narrower than the smallest tile edge"},
        {"vertex not a number", [](const TileParts& t) { t.verts[7] = kNaN; },
         "a vertex is not finite or lies far outside the bounds"},
        {"vertex 2.7e23 up", [](const TileParts& t) { t.verts[1] = 2.7e23f; },
         "a vertex is not finite or lies far outside the bounds"},
        {"vertex far outside the bounds", [](const TileParts& t) { t.verts[0] = -3.9e7f; },
         "a vertex is not finite or lies far outside the bounds"},
        {"detail vertex not a number", [](const TileParts& t) { t.detailVerts[2] = kNaN; },
         "a vertex is not finite or lies far outside the bounds"},
        {"off-mesh end not a number", [](const TileParts& t) { t.connections[0].pos[4] = kNaN; },
         "an off-mesh connection's end is not finite or past the coordinate limit"},
        {"off-mesh radius negative", [](const TileParts& t) { t.connections[0].rad = -1.0f; },
         "an off-mesh connection's radius is negative or not finite"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so the damage of one case does not reach the next.
        std::vector<unsigned char> bad = tile;
        c.damage(TileParts(bad));
        EXPECT_STREQ(ZEPH::findNavigationTileFault(bad.data(), static_cast<int>(bad.size())), c.fault);

        const std::string logged = std::string("is not a sound navigation tile: ") + c.fault;
        // Several cases share one fault text and the capture goes on counting across them, so the
        // test compares the count before and after and expects exactly one more.
        const std::size_t before = LogCapture::countContaining(logged);
        Navigation navigation;
        EXPECT_FALSE(load(navigation, bad));
        EXPECT_EQ(LogCapture::countContaining(logged), before + 1);
        // A Navigation that refused its data must still answer a query, with no points.
        EXPECT_TRUE(straightPath(navigation, {2, 0, 2}, {20, 0, 4}).empty());
    }
}

// Path queries on the tiles the check lets through.
class NavigationSearch : public NavigationTileCheck
{
};

TEST_F(NavigationSearch, SearchOverATinyTileCoversABoundedSpanAndFindsTheScaledPath)
{
    Navigation judge;
    ASSERT_TRUE(load(judge, tile));
    // 24 units scaled to 0.12: the fixed search box (2, 4, 2) would cover 34 × 34 tile slots.
    constexpr float kScale = 0.005f;
    std::vector<unsigned char> tiny = tile;
    TileParts(tiny).scale(kScale);
    // Scaling must leave the tile acceptable to the check, or the test would say nothing about
    // searching a tiny tile.
    ASSERT_EQ(ZEPH::findNavigationTileFault(tiny.data(), static_cast<int>(tiny.size())), nullptr);
    Navigation navigation;
    ASSERT_TRUE(load(navigation, tiny));

    const Vector3 start(2, 0, 2);
    const Vector3 end(20, 0, 4);
    const auto scaled = [](const Vector3& p) { return Vector3(p.x * kScale, p.y * kScale, p.z * kScale); };
    constexpr int kMostSlots = Navigation::kMaxSearchTileSpan * Navigation::kMaxSearchTileSpan;
    EXPECT_LE(searchTileSlots(navigation, scaled(start)), kMostSlots);
    EXPECT_LE(searchTileSlots(navigation, scaled(end)), kMostSlots);
    // At full size the search box is smaller than a tile, so it crosses at most one tile border on
    // each axis and touches at most 2 × 2 = 4 slots.
    EXPECT_LE(searchTileSlots(judge, start), 4);

    const std::vector<Vector3> expected = straightPath(judge, start, end);
    const std::vector<Vector3> found = straightPath(navigation, scaled(start), scaled(end));
    ASSERT_GE(expected.size(), 2u);
    // Stops the test when the counts differ, because the loop indexes both vectors with the same
    // i.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The tolerance is measured in scaled units: 1e-4 / 0.005 is 0.02 on the full-size
        // terrain.
        EXPECT_NEAR(found[i].x, expected[i].x * kScale, 1e-4f);
        EXPECT_NEAR(found[i].z, expected[i].z * kScale, 1e-4f);
    }

    // Step and slop shrink with the tile, to 0.0025 and 0.0005. An unscaled step of 0.5 would be
    // longer than the whole tile, which is 0.12 wide.
    const std::vector<Vector3> walk = smoothPath(navigation, scaled(start), scaled(end), 0.5f * kScale, 0.1f * kScale);
    ASSERT_FALSE(walk.empty());
    // A walk that filled the point limit would have been cut off, so staying under it shows that
    // the walk ended by itself. The checks below show that it ended at the target.
    EXPECT_LT(walk.size(), static_cast<std::size_t>(Navigation::kMaxSmoothPoints));
    EXPECT_NEAR(walk.back().x, scaled(end).x, 1e-3f);
    EXPECT_NEAR(walk.back().z, scaled(end).z, 1e-3f);
}

TEST_F(NavigationSearch, QueryPointsAndStepsDetourCannotUseAreRefused)
{
    Navigation navigation;
    ASSERT_TRUE(load(navigation, tile));
    const float inf = std::numeric_limits<float>::infinity();
    const std::string refusedPoint = "lies outside what navigation can search";
    struct Case
    {
        const char* name;
        Vector3 start;
        Vector3 end;
        float step;
        float slop;
        // Points to the message the case expects. The loop also compares this address to tell the
        // bad points from the bad steps and slops.
        const std::string* logged;
    };
    const std::string refusedWalk = "is not positive or its slop";
    const Case cases[] = {
        {"start not a number", {kNaN, 0, 2}, {20, 0, 4}, 0.5f, 0.1f, &refusedPoint},
        {"end infinite", {2, 0, 2}, {20, inf, 4}, 0.5f, 0.1f, &refusedPoint},
        {"end 1e30 away", {2, 0, 2}, {1e30f, 0, 4}, 0.5f, 0.1f, &refusedPoint},
        {"start past the coordinate limit", {2, 0, -2.0e7f}, {20, 0, 4}, 0.5f, 0.1f, &refusedPoint},
        {"step zero", {2, 0, 2}, {20, 0, 4}, 0.0f, 0.1f, &refusedWalk},
        {"step not a number", {2, 0, 2}, {20, 0, 4}, kNaN, 0.1f, &refusedWalk},
        {"slop negative", {2, 0, 2}, {20, 0, 4}, 0.5f, -0.1f, &refusedWalk},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::size_t before = LogCapture::countContaining(*c.logged);
        EXPECT_TRUE(smoothPath(navigation, c.start, c.end, c.step, c.slop).empty());
        // Read before the straight path query below, which is given the same bad point and could
        // log the same message again.
        EXPECT_EQ(LogCapture::countContaining(*c.logged), before + 1);
        if (c.logged == &refusedPoint)
        {
            // Only the cases with a bad point apply here, since a straight path takes neither step
            // nor slop.
            EXPECT_TRUE(straightPath(navigation, c.start, c.end).empty());
        }
    }
    // A slop of zero is accepted, which sets the limit next to the refused -0.1. A step of zero,
    // in contrast, is refused above.
    EXPECT_FALSE(smoothPath(navigation, {2, 0, 2}, {20, 0, 4}, 0.5f, 0.0f).empty());
}
}
