/*
 * Checks how terrain leaves get their detail levels and how those levels become vertices and
 * triangles. Each terrain case builds a small grid through TerrainLodFixture and creates its node
 * trees with runFirstPass or buildTree, which must come before root() is used. Levels are then
 * either chosen from a view by checkView or set by hand, so that smoothing, merging and rebuilding
 * can be tested apart. The index builder is tested without a terrain, on patches given only by
 * their cell count and the level differences of their four sides.
 */
#include "tests/engine/terrain/TerrainFixtureFiles.h"
#include "tests/engine/terrain/TerrainLodFixture.h"

#include "engine/terrain/TerrainPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <vector>

namespace ZEPH
{
namespace
{
// Squared distances, 30, 60 and 500 units. A leaf exactly at 900 still gets level 0, at 3600 the
// roughness rule takes over, and beyond 250000 the level is 4 whatever the roughness.
const float kDistances[3] = {900.0f, 3600.0f, 250000.0f};
}

TEST(TerrainLod, LevelBySquaredDistanceThenRoughness)
{
    const float threshold = 1.0f;
    const float flat[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Level 2 by roughness (0.3 > 0.25 T), stepped down while roughness / D2 >= 6.25e-4.
    const float rough[5] = {0.0f, 0.3f, 0.3f, 0.3f, 0.3f};
    // At 3600 this gives level 1 without a step down: 2 / 3600 is about 5.6e-4, under the 6.25e-4
    // limit.
    const float veryRough[5] = {0.0f, 2.0f, 2.0f, 2.0f, 2.0f};
    struct Case
    {
        float d2;
        // Five entries, indexed by level.
        const float* roughness;
        std::int16_t level;
    } cases[] = {
        {0.0f, veryRough, 0},     {900.0f, flat, 0},     {900.5f, flat, 1},      {3599.0f, flat, 1},
        {3600.0f, flat, 4},       {3600.0f, veryRough, 1}, {250000.0f, flat, 4}, {250000.0f, rough, 2},
        {250001.0f, veryRough, 4}, {10000.0f, flat, 4},
        // 0.3 / 400 = 7.5e-4 would step down, but distances below 3600 never reach the rule.
        {3600.0f, rough, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerrainBatchNode::levelFor(c.d2, c.roughness, threshold, kDistances), c.level) << c.d2;
    // The step down: roughness at level 3 over D2 = 4000 is 6.25e-4 exactly, at level 2 is not.
    const float stepping[5] = {0.0f, 0.0f, 1.0f, 2.5f, 0.05f};
    // 2.5 / 4000 meets the limit, so level 3 is given up; 1 / 4000 = 2.5e-4 does not, so the
    // stepping stops at level 2.
    EXPECT_EQ(TerrainBatchNode::levelFor(4000.0f, stepping, threshold, kDistances), 2);
}

TEST(TerrainLod, ViewInsideAndOutsideTheLeafBox)
{
    // A batch of 16 cells is a single leaf, so its root is the leaf itself.
    TerrainLodFixture f(1, 1, 16);
    f.terrain.runFirstPass();
    TerrainBatchNode* leaf = f.root(0);
    EXPECT_EQ(leaf->squaredDistanceTo(Vector3(8.0f, 0.0f, 8.0f)), 0.0f);
    EXPECT_EQ(leaf->squaredDistanceTo(Vector3(-30.0f, 0.0f, 8.0f)), 900.0f);
    // The box spans 0 to 16 in x and z at height 0, so the offsets are 3, 4 and 4.
    EXPECT_EQ(leaf->squaredDistanceTo(Vector3(19.0f, 4.0f, 20.0f)), 9.0f + 16.0f + 16.0f);
    f.terrain.checkView(Vector3(8.0f, 0.0f, 8.0f));
    EXPECT_EQ(leaf->level, 0);
    f.terrain.checkView(Vector3(-30.0f, 0.0f, 8.0f));
    EXPECT_EQ(leaf->level, 0);
    // A flat leaf 100 units away.
    f.terrain.checkView(Vector3(116.0f, 0.0f, 8.0f));
    // The box ends at x = 16, so the squared distance is 10000: past 3600, where a flat leaf goes
    // straight to the coarsest level.
    EXPECT_EQ(leaf->level, 4);
}

TEST(TerrainLod, RoughnessMatchesTheRunVarianceModel)
{
    const std::string halves = terrainFixture(PELORIN_TERRAIN_DATA, "roughness_leaves.f16");
    const std::string expected = terrainFixture(PELORIN_TERRAIN_DATA, "roughness_leaves.f32");
    // Three leaves of 17 x 17 half-float samples, two bytes each. The sizes are asserted first
    // because the copies below read at offsets computed from them.
    ASSERT_EQ(halves.size(), 3u * 289u * 2u);
    // Five floats a leaf, one for each level.
    ASSERT_EQ(expected.size(), 3u * 5u * 4u);
    const char* names[3] = {"ramp", "spike", "noise"};
    for (std::size_t leaf = 0; leaf < 3; ++leaf)
    {
        SCOPED_TRACE(names[leaf]);
        std::vector<std::uint16_t> samples(289);
        std::memcpy(samples.data(), halves.data() + leaf * 289 * 2, 289 * 2);
        TerrainLodFixture f(1, 1, 16, samples);
        // Roughness is read straight after the tree is built; no view or geometry is needed.
        f.terrain.getBatches()[0]->buildTree();
        for (std::size_t level = 0; level < 5; ++level)
        {
            float want = 0.0f;
            std::memcpy(&want, expected.data() + (leaf * 5 + level) * 4, 4);
            // The tolerance is absolute up to a roughness of 1 and relative above it.
            EXPECT_NEAR(f.root(0)->roughness[level], want, 1e-4f * std::max(1.0f, want)) << level;
        }
    }
}

TEST(TerrainLod, SmoothingStepsLevelsDownOneAtATime)
{
    TerrainLodFixture f(3, 1, 16);
    f.terrain.runFirstPass();
    f.root(0)->level = 0;
    f.root(1)->level = 3;
    f.root(2)->level = 4;
    // The limit has to travel along the row: the middle leaf drops from 3 to 1, and only then is
    // the last one, at 4, too coarse and lowered to 2. Against the middle leaf's old level it
    // would have stayed at 4.
    f.terrain.limitNeighbourLevels();
    EXPECT_EQ(f.root(0)->level, 0);
    EXPECT_EQ(f.root(1)->level, 1);
    EXPECT_EQ(f.root(2)->level, 2);
}

TEST(TerrainLod, MergingDrawsAParentOnlyWhenItsChildrenAgree)
{
    struct Case
    {
        std::array<std::int16_t, 4> levels;
        bool hole;
        std::int16_t parent;
        // A patch has one more vertex than cells along each side. At level 2 a 16-cell child has 4
        // cells a side, so 5 x 5 = 25 vertices, at level 3 it has 3 x 3 = 9, and the 32-cell
        // parent at level 2 has 9 x 9 = 81.
        std::uint32_t vertices;
    } cases[] = {
        {{2, 2, 2, 2}, false, 2, 81},        // one patch of 8 cells
        {{2, 2, 2, 3}, false, 0, 3 * 25 + 9}, // the children drawn
        {{2, 2, 2, 5}, true, 0, 3 * 25},      // a hole is not drawn by itself
        {{2, 2, 2, 2}, true, 2, 81},          // a hole smoothed to its siblings' level: under the parent
    };
    for (const Case& c : cases)
    {
        TerrainLodFixture f(1, 1, 32);
        f.terrain.runFirstPass();
        TerrainBatchNode* parent = f.root(0);
        for (std::size_t i = 0; i < 4; ++i)
            parent->children[i]->level = c.levels[i];
        parent->children[3]->present = !c.hole;
        // Merging reads the levels set by hand above, and the rebuild that follows draws from its
        // result, so the order matters.
        parent->merge();
        EXPECT_EQ(parent->level, c.parent);
        EXPECT_EQ(f.rebuiltVertexCount(), c.vertices);
    }
}

TEST(TerrainLod, SelectionKeepsTheLevelOfAHole)
{
    TerrainLodFixture f(1, 1, 32);
    f.terrain.runFirstPass();
    TerrainBatchNode* hole = f.root(0)->children[1];
    hole->present = false;
    hole->level = TerrainBatchNode::NoLevel;
    f.terrain.checkView(Vector3(1000.0f, 0.0f, 1000.0f));
    EXPECT_EQ(hole->level, TerrainBatchNode::NoLevel);
    // The sibling lies far beyond the last distance and does get a new level, which shows that the
    // view was processed and the hole passed over.
    EXPECT_EQ(f.root(0)->children[0]->level, 4);
}

namespace
{
using Triangle = std::array<std::uint16_t, 3>;

std::set<Triangle> patchTriangles(std::int32_t t, const std::int32_t coarser[4])
{
    // With a null output the builder only returns the index count, which sizes the vector; the
    // second call fills it and must report the same count.
    std::vector<std::uint16_t> indices(buildPatchIndices(t, coarser, 0, nullptr));
    EXPECT_EQ(buildPatchIndices(t, coarser, 0, indices.data()), indices.size());
    std::set<Triangle> triangles;
    for (std::size_t k = 0; k < indices.size(); k += 3)
    {
        // Every triangle turns like the plain cells.
        auto at = [&](std::size_t n) { return std::array<int, 2>{indices[n] % (t + 1), indices[n] / (t + 1)}; };
        const auto a = at(k), b = at(k + 1), c = at(k + 2);
        // The cross product in grid coordinates must be positive, so a triangle with no area fails
        // as well as one turned the wrong way. This has to use the builder's order, before the
        // corners are sorted.
        EXPECT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0) << k;
        // Sorting makes the same three corners compare equal whichever comes first, so a repeat is
        // caught by the set.
        Triangle sorted{indices[k], indices[k + 1], indices[k + 2]};
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(triangles.insert(sorted).second) << "repeated triangle at " << k;
    }
    return triangles;
}

Triangle tri(std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    Triangle t{a, b, c};
    std::sort(t.begin(), t.end());
    return t;
}
}

TEST(TerrainLod, StitchesASideTwoLevelsCoarser)
{
    // A 4 x 4-cell patch, its +z neighbour two levels coarser: vertex (i, j) is 5 j + i.
    const std::int32_t coarser[4] = {2, 0, 0, 0};
    // Two levels coarser means steps of four cells, so of the +z side only its two end vertices,
    // (0, 4) and (4, 4), may be used.
    const std::set<Triangle> triangles = patchTriangles(4, coarser);
    auto v = [](std::uint16_t i, std::uint16_t j) { return std::uint16_t(5 * j + i); };
    std::set<Triangle> besideTheSide;
    // Row j = 4 starts at index 20, so this picks the triangles touching the stitched side.
    for (const Triangle& t : triangles)
        if (std::any_of(t.begin(), t.end(), [](std::uint16_t n) { return n >= 20; }))
            besideTheSide.insert(t);
    const std::set<Triangle> expected = {
        tri(v(1, 3), v(2, 3), v(0, 4)), tri(v(0, 4), v(2, 3), v(4, 4)), tri(v(2, 3), v(3, 3), v(4, 4)),
        tri(v(0, 3), v(1, 3), v(0, 4)), tri(v(3, 3), v(4, 3), v(4, 4))};
    EXPECT_EQ(besideTheSide, expected);
    // The rest: 4 interior cells, 2 + 2 + 2 side cells and 2 + 2 corners of -z, all plain.
    EXPECT_EQ(triangles.size(), 5u + 2u * (4 + 6 + 2));
}

TEST(TerrainLod, OneCellPatchAndBothSidesCoarserAtACorner)
{
    const std::int32_t none[4] = {0, 0, 0, 0};
    EXPECT_EQ(patchTriangles(1, none), (std::set<Triangle>{tri(0, 3, 2), tri(0, 1, 3)}));
    // +z and -x one level coarser: the corner cell (0, 1) of a 2-cell patch has no triangle.
    const std::int32_t two[4] = {1, 0, 1, 0};
    // Vertex (i, j) is 3 j + i here. Vertex 3 is the middle of the -x side, which the coarser
    // neighbour skips; a triangle 3, 4, 6 would use it and open a crack.
    for (const Triangle& t : patchTriangles(2, two))
        EXPECT_FALSE(std::count(t.begin(), t.end(), 3) && std::count(t.begin(), t.end(), 6) &&
                     std::count(t.begin(), t.end(), 4))
            << "corner cell kept";
}

TEST(TerrainLod, EditingModeDrawsEveryLeafAtFullDetail)
{
    TerrainLodFixture f(2, 2, 64);
    f.terrain.setEditingMode(true);
    f.terrain.runFirstPass();
    EXPECT_FALSE(f.terrain.isLodEnabled());
    for (const Vector3& view : {Vector3(5000.0f, 0.0f, 5000.0f), Vector3(0.0f, 0.0f, 0.0f)})
    {
        f.terrain.checkView(view);
        for (TerrainBatch* batch : f.terrain.getBatches())
            batch->takeGeometry();
        std::uint32_t vertices = 0;
        for (TerrainBatch* batch : f.terrain.getBatches())
            vertices += batch->getVertexCount();
        // Four batches of 16 leaves, each with 17 x 17 = 289 vertices, from the far view and the
        // near one alike.
        EXPECT_EQ(vertices, 4u * 16u * 289u);
    }
}

TEST(TerrainLod, NodeFileMarksNamedLeavesOfEachBatch)
{
    TerrainLodFixture f(2, 1, 32);
    for (TerrainBatch* batch : f.terrain.getBatches())
        batch->buildTree();
    // The nth element belongs to the nth batch, and names are a leaf's starting column and row in
    // the whole terrain: 48_16 is the last leaf of the batch that starts at column 32. Both
    // "false" and "0" clear a leaf, names matching no leaf are skipped, and a leading byte order
    // mark is accepted.
    std::string text = "\xEF\xBB\xBF<Terrain><B 0_0=\"false\" 16_16=\"0\" 16_0=\"true\" 32_0=\"false\" 7_0=\"false\" "
                       "x=\"false\"/><B 48_16=\"false\"/><B 32_0=\"false\"/></Terrain>";
    ASSERT_TRUE(f.terrain.applyNodeFile(text.data(), "n"));
    const TerrainBatchNode* first = f.root(0);
    EXPECT_FALSE(first->children[0]->present);
    EXPECT_TRUE(first->children[1]->present);
    EXPECT_TRUE(first->children[2]->present);
    EXPECT_FALSE(first->children[3]->present);
    const TerrainBatchNode* second = f.root(1);
    // 32_0 named in the first batch and in a third element beyond the batch count: ignored.
    EXPECT_TRUE(second->children[0]->present);
    EXPECT_FALSE(second->children[3]->present);
    std::string broken = "<Terrain><B 0_0=\"false\"";
    EXPECT_FALSE(f.terrain.applyNodeFile(broken.data(), "broken"));
}

TEST(TerrainLod, FirstPassLeavesTheTerrainBoxEmpty)
{
    TerrainLodFixture f(2, 1, 32);
    f.terrain.runFirstPass();
    // The box is still empty after the first pass, with its extremes at the empty-box values, and
    // an update remains pending.
    EXPECT_FALSE(f.terrain.getBoundingBox().isValid);
    EXPECT_EQ(f.terrain.getMinHeight(), Box::EMPTY_MIN);
    EXPECT_EQ(f.terrain.getMaxHeight(), Box::EMPTY_MAX);
    EXPECT_TRUE(f.terrain.isUpdatePending());
}

// The build's arrays are not cleared before it writes them: every byte of a rebuild is its own,
// vertex by vertex, even where the view before left a different layout in the same memory.
TEST(TerrainLod, RebuildWritesEveryVertexAndIndex)
{
    constexpr std::int32_t batchSize = 32;
    TerrainLodFixture rough(2, 2, batchSize, [] {
        std::vector<std::uint16_t> halves(std::size_t(65) * 65);
        // The patterns run from 0x5000, which is 32, to just under 64. As 7919 is odd, any 1024
        // samples in a row take 1024 different values, so a height from the wrong sample is likely
        // to show.
        for (std::size_t n = 0; n < halves.size(); ++n)
            halves[n] = std::uint16_t(0x5000 + (n * 7919) % 1024);
        return halves;
    }());
    Terrain& terrain = rough.terrain;
    terrain.runFirstPass();
    const float* normals = terrain.getSampleNormals();
    ASSERT_NE(normals, nullptr);
    const std::size_t sampleSide = std::size_t(terrain.getWidth()) + 1;
    // The views run in turn on one terrain, so each rebuild follows the layout of the view before.
    for (const Vector3& view : {Vector3(0.0f, 40.0f, 0.0f), Vector3(64.0f, 40.0f, 20.0f), Vector3(30.0f, 900.0f, 50.0f)})
    {
        SCOPED_TRACE(view.x);
        terrain.checkView(view);
        for (TerrainBatch* batch : terrain.getBatches())
        {
            batch->takeGeometry();
            ASSERT_GT(batch->getVertexCount(), 0u);
            for (std::uint32_t k = 0; k < batch->getIndexCount(); ++k)
                ASSERT_LT(batch->getIndices()[k], batch->getVertexCount());
            for (std::uint32_t v = 0; v < batch->getVertexCount(); ++v)
            {
                // Eleven floats, 44 bytes: position, normal, four colour bytes in the seventh
                // slot, then two pairs of texture coordinates.
                float vertex[11];
                std::memcpy(vertex, batch->getVertices() + std::size_t(v) * TerrainBatch::VertexStride, 44);
                const std::int32_t x = std::int32_t(vertex[0]);
                const std::int32_t z = std::int32_t(vertex[2]);
                // The position must be a whole grid point inside this batch before it serves as an
                // index into the normals and colours below.
                ASSERT_EQ(float(x), vertex[0]);
                ASSERT_EQ(float(z), vertex[2]);
                ASSERT_GE(x - batch->getStartColumn(), 0);
                ASSERT_LE(x - batch->getStartColumn(), batchSize);
                ASSERT_GE(z - batch->getStartRow(), 0);
                ASSERT_LE(z - batch->getStartRow(), batchSize);
                EXPECT_EQ(vertex[1], terrain.getDecodedHeight(x, z));
                EXPECT_EQ(std::memcmp(vertex + 3, normals + (std::size_t(z) * sampleSide + std::size_t(x)) * 3, 12), 0);
                // Colours are stored per batch, 33 to a row, so the index is relative to the batch
                // start, while normals are indexed over the whole terrain.
                const std::size_t colour =
                    std::size_t(z - batch->getStartRow()) * (batchSize + 1) + std::size_t(x - batch->getStartColumn());
                // Compared as bytes, since the slot holds a packed colour and not a number.
                EXPECT_EQ(std::memcmp(vertex + 6, &batch->getColours()[colour], 4), 0);
                EXPECT_EQ(vertex[7], float(x) / float(terrain.getXExtent()));
                EXPECT_EQ(vertex[8], float(z) / float(terrain.getZExtent()));
                // The second pair is zero, and must be written as such because the memory is not
                // cleared beforehand.
                EXPECT_EQ(vertex[9], 0.0f);
                EXPECT_EQ(vertex[10], 0.0f);
            }
        }
    }
}
}
