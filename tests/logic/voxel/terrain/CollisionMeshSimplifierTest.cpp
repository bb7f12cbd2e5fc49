/*
 * Tests the simplifier that welds and thins collision meshes, by comparing the mesh before and
 * after. A case builds a mesh, hands it over through SimplifierInput, runs the weld and then the
 * lossless collapse, and reads back a compacted copy. Because compaction renumbers vertices, the
 * helpers compare positions, outlines, areas and heights rather than indices, except where a case
 * expects an exact renumbering. Cases that look at log output create a MessageRecorder before the
 * call they observe.
 */
#include "logic/voxel/terrain/CollisionMeshSimplifier.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/logic/voxel/terrain/CollisionMeshFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using QUADRON::Testing::SimplifierInput;
using QUADRON::Testing::TriangleMesh;
using ZEPH::Vector3;

// The terrain save's settings.
constexpr double Threshold = 0.001;
// An upper bound only: a mesh that offers no more collapses stops long before it.
constexpr std::int32_t MaxPasses = 9999;

// Runs the usual weld and collapse and returns a copy, since the simplifier points into objects
// that die with input. The false given to weldDuplicates means that vertices are merged; weld =
// false leaves out the whole call, including the removal of repeated triangles.
TriangleMesh simplified(const TriangleMesh& mesh, bool weld = true, std::int32_t maxPasses = MaxPasses)
{
    SimplifierInput input(mesh);
    if (weld)
        input.simplifier.weldDuplicates(false);
    EXPECT_TRUE(input.simplifier.simplifyLossless(true, Threshold, maxPasses, true));
    return input.result();
}

TriangleMesh flatGrid(std::int32_t quads)
{
    TriangleMesh mesh;
    QUADRON::Testing::appendBlockSurface(mesh, 0, 0, quads, [](float, float) { return 0.0f; });
    return mesh;
}

using PositionKey = std::tuple<float, float, float>;
// Gives positions an order for use in a set. The comparison is exact, so an outline vertex that
// moved by the smallest step counts as a different one.
PositionKey keyOf(const Vector3& p)
{
    return {p.x, p.y, p.z};
}

// The vertices on edges that only one triangle uses.
std::set<PositionKey> outline(const TriangleMesh& mesh)
{
    std::map<std::pair<std::int32_t, std::int32_t>, int> edges;
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t)
        for (std::size_t k = 0; k < 3; ++k)
        {
            const std::int32_t a = mesh.indices[t * 3 + k];
            const std::int32_t b = mesh.indices[t * 3 + (k + 1) % 3];
            // The smaller index goes first so that both directions of an edge share a key.
            // Triangles {0, 2, 1} and {1, 2, 3} run along it as 2 to 1 and 1 to 2, and both count
            // for (1, 2).
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    std::set<PositionKey> vertices;
    // Edges are counted by index, so unwelded copies along a seam count as outline even where
    // their positions coincide.
    for (const auto& [edge, count] : edges)
        if (count == 1)
        {
            vertices.insert(keyOf(mesh.positions[static_cast<std::size_t>(edge.first)]));
            vertices.insert(keyOf(mesh.positions[static_cast<std::size_t>(edge.second)]));
        }
    return vertices;
}

Vector3 corner(const TriangleMesh& mesh, std::size_t triangle, std::size_t k)
{
    return mesh.positions[static_cast<std::size_t>(mesh.indices[triangle * 3 + k])];
}

// The upward area of each triangle (negative when it faces down).
std::vector<float> upwardAreas(const TriangleMesh& mesh)
{
    std::vector<float> areas;
    // Half the y of the cross product. For (0, 0, 0), (0, 0, 1), (1, 0, 0) that is +0.5; swapping
    // the last two corners gives -0.5.
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t)
        areas.push_back(0.5f * (corner(mesh, t, 1) - corner(mesh, t, 0)).cross(corner(mesh, t, 2) - corner(mesh, t, 0)).y);
    return areas;
}

// Every index names a vertex and every vertex is named.
void expectCompact(const TriangleMesh& mesh)
{
    std::vector<bool> used(mesh.positions.size(), false);
    for (const std::int32_t index : mesh.indices)
    {
        // The range is checked before the index is used below. A failed ASSERT leaves only this
        // helper, and the calling test runs on.
        ASSERT_GE(index, 0);
        ASSERT_LT(static_cast<std::size_t>(index), mesh.positions.size());
        used[static_cast<std::size_t>(index)] = true;
    }
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
}

// The height of the mesh's surface straight below or above (x, z) nearest to y: the vertical
// distance bounds the distance to the surface.
float surfaceHeightNear(const TriangleMesh& mesh, float x, float y, float z)
{
    // Stays infinite when no triangle covers (x, z), which makes the caller's distance infinite
    // and fails its tolerance check.
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t)
    {
        const Vector3 a = corner(mesh, t, 0), b = corner(mesh, t, 1), c = corner(mesh, t, 2);
        // Twice the signed area of the triangle seen along y. Near zero the triangle is vertical
        // or degenerate, and the divisions below would be meaningless.
        const float det = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::fabs(det) < 1e-9f)
            continue;
        // Weights of b and c at (x, z). With (x, z) corners a (0, 0), b (0, 1), c (1, 0), det is
        // -1 and the point (0.25, 0.5) gives u = 0.5 and v = 0.25. Dividing by the signed det
        // makes the winding irrelevant.
        const float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / det;
        const float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / det;
        // A little slack on the three sides, so that rounding does not lose a point lying on an
        // edge or a corner.
        constexpr float Edge = -1e-4f;
        if (u < Edge || v < Edge || u + v > 1.0f - Edge)
            continue;
        const float h = a.y + u * (b.y - a.y) + v * (c.y - a.y);
        if (std::fabs(h - y) < std::fabs(best - y))
            best = h;
    }
    return best;
}

// Returns the recorded texts in order. A message at another level than Debug fails the test but is
// still returned.
std::vector<std::string> passLines(ZEPH::MessageRecorder& recorder)
{
    std::vector<std::string> lines;
    for (const Platform::LogMessage& message : recorder.messages())
    {
        EXPECT_EQ(message.level, Platform::LogLevels::Debug);
        lines.push_back(message.text);
    }
    return lines;
}

TEST(CollisionMeshSimplifier, AFlatGridKeepsItsOutlineAndAreaAndLosesItsInterior)
{
    const TriangleMesh grid = flatGrid(16);
    const TriangleMesh result = simplified(grid);
    expectCompact(result);

    EXPECT_EQ(outline(result), outline(grid));
    // A grid of 16 quads has 17 × 17 = 289 vertices, 4 × 16 = 64 of them on the outline and 225
    // inside.
    EXPECT_EQ(outline(grid).size(), 64u);
    // Of the 225 interior vertices a few at most stay, where the squash limit stops the last
    // collapses; the outline's 64 are all kept.
    EXPECT_LE(result.positions.size(), 64u + 4);
    EXPECT_LT(result.triangleCount(), grid.triangleCount() / 4);
    for (const Vector3& p : result.positions)
        EXPECT_EQ(p.y, 0.0f);
    const std::vector<float> areas = upwardAreas(result);
    for (const float area : areas)
        EXPECT_GT(area, 0.0f) << "a triangle turned over or lost its area";
    double total = 0;
    for (const float area : areas)
        total += area;
    // The 16 × 16 area must survive. Together with the positive areas and the unchanged outline,
    // this rules out holes and overlaps.
    EXPECT_NEAR(total, 256.0, 1e-3);
}

TEST(CollisionMeshSimplifier, BlocksMeetingAtASeamAreWeldedAndTheSeamCollapses)
{
    TriangleMesh blocks;
    const auto flat = [](float, float) { return 3.0f; };
    QUADRON::Testing::appendBlockSurface(blocks, 0, 0, 16, flat);
    QUADRON::Testing::appendBlockSurface(blocks, 16, 0, 16, flat);
    ASSERT_EQ(blocks.positions.size(), 2u * 17 * 17);

    SimplifierInput input(blocks);
    EXPECT_TRUE(input.simplifier.weldDuplicates(false));
    // The blocks share the 17 vertices at x = 16.5: 2 × 289 - 17 = 561 = 33 × 17. No triangle is
    // lost, as the blocks only touch.
    EXPECT_EQ(input.simplifier.m_vertices.size(), 33u * 17);
    EXPECT_EQ(input.simplifier.m_triangles.size(), 2u * 512);
    ASSERT_TRUE(input.simplifier.simplifyLossless(true, Threshold, MaxPasses, true));
    const TriangleMesh welded = input.result();
    expectCompact(welded);
    // The seam's two end points are left out because they lie on the outer outline and must stay,
    // leaving 15 of its 17 vertices.
    const auto onSeam = [](const Vector3& p) { return p.x == 16.5f && p.z > 0.5f && p.z < 16.5f; };
    EXPECT_EQ(std::count_if(welded.positions.begin(), welded.positions.end(), onSeam), 0);
    // The outline of a 33 × 17 grid has 2 × (33 + 17) - 4 = 96 vertices; the last 4 is the same
    // slack for leftover interior vertices as in the flat grid case.
    EXPECT_LE(welded.positions.size(), 2u * (33 + 17) - 4 + 4);

    // Unwelded, each block's seam is an outline that stays.
    const TriangleMesh apart = simplified(blocks, false);
    EXPECT_EQ(std::count_if(apart.positions.begin(), apart.positions.end(), onSeam), 2 * 15);
}

TEST(CollisionMeshSimplifier, WeldKeepsOneTriangleOfEachCyclicOrder)
{
    const std::vector<Vector3> square{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    // The changed field is the expected return value: true once a vertex was merged or a triangle
    // dropped. A repeat counts only in the same cyclic order, so {2, 1, 0} repeats {0, 2, 1} while
    // {0, 1, 2} faces the other way and stays.
    struct Case
    {
        const char* name;
        std::vector<Vector3> positions;
        std::vector<std::int32_t> indices;
        bool changed;
        std::size_t vertices;
        // The expected indices after renumbering. In the last case vertex 1 merges into 0 and
        // vertex 2 moves up to 1, so {0, 1, 2} becomes {0, 0, 1}; it is kept although it has no
        // area. Zero and minus zero are not merged, even though they compare equal as floats.
        std::vector<std::int32_t> kept;
    } cases[] = {
        {"twice in the same order", square, {0, 2, 1, 0, 2, 1}, true, 4, {0, 2, 1}},
        {"rotated", square, {0, 2, 1, 2, 1, 0}, true, 4, {0, 2, 1}},
        {"reversed", square, {0, 2, 1, 0, 1, 2}, false, 4, {0, 2, 1, 0, 1, 2}},
        {"a copy of a vertex", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 2, 1, 0, 2, 3}, true, 3, {0, 2, 1}},
        {"0 and -0", {{0, 0, 0}, {-0.0f, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 3, 2, 1, 3, 2}, false, 4,
         {0, 3, 2, 1, 3, 2}},
        {"degenerate", square, {0, 0, 1, 1, 2, 3}, false, 4, {0, 0, 1, 1, 2, 3}},
        {"a copy becomes degenerate", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {0, 1, 2}, true, 2, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimplifierInput input(TriangleMesh{c.positions, c.indices});
        EXPECT_EQ(input.simplifier.weldDuplicates(false), c.changed);
        const TriangleMesh result = input.result();
        EXPECT_EQ(result.positions.size(), c.vertices);
        EXPECT_EQ(result.indices, c.kept);
    }
    // Skipping the weld still drops the repeated triangle, and merges no vertex.
    SimplifierInput input(TriangleMesh{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 2, 1, 2, 1, 0, 0, 2, 3}});
    // {2, 1, 0} is a rotation of the first triangle and goes. {0, 2, 3} would repeat it too if
    // vertex 3 were merged into vertex 1, so its survival shows that no merge took place.
    EXPECT_TRUE(input.simplifier.weldDuplicates(true));
    EXPECT_EQ(input.result().positions.size(), 4u);
    EXPECT_EQ(input.result().indices, (std::vector<std::int32_t>{0, 2, 1, 0, 2, 3}));
}

TEST(CollisionMeshSimplifier, MeshedRollingGroundStaysOnItsSurfaceWithItsOutline)
{
    const TriangleMesh terrain = QUADRON::Testing::meshedTerrain(2, 2, QUADRON::Testing::rollingHeight);
    TriangleMesh welded;
    {
        // The welded mesh is the baseline: in the raw terrain the seams between blocks would count
        // as outline and the comparison below would fail.
        SimplifierInput input(terrain);
        input.simplifier.weldDuplicates(false);
        welded = input.result();
    }
    const TriangleMesh result = simplified(terrain);
    expectCompact(result);

    EXPECT_LT(result.triangleCount(), welded.triangleCount() * 2 / 3);
    EXPECT_EQ(outline(result), outline(welded));
    // The collapses keep each moved vertex within a few hundredths of the surface it came from.
    constexpr float Tolerance = 0.02f;
    float worst = 0;
    for (const Vector3& p : result.positions)
        worst = std::max(worst, std::fabs(p.y - surfaceHeightNear(welded, p.x, p.y, p.z)));
    EXPECT_LT(worst, Tolerance);
    // The mesher winds the ground's triangles clockwise seen from above; none turns over or
    // loses its area.
    const auto notFacingDown = [](float area) { return area >= 0.0f; };
    const std::vector<float> before = upwardAreas(welded), after = upwardAreas(result);
    // Checked first because the test after the collapse proves nothing if the input already had
    // such triangles. A zero area counts as not facing down.
    ASSERT_EQ(std::count_if(before.begin(), before.end(), notFacingDown), 0);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), notFacingDown), 0);
}

TEST(CollisionMeshSimplifier, NoPassOnlyCompacts)
{
    // Vertex 1 is used by nothing.
    const TriangleMesh mesh{{{0, 0, 0}, {9, 9, 9}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}, {0, 2, 3, 3, 2, 4}};
    ZEPH::MessageRecorder recorder;
    const TriangleMesh result = simplified(mesh, true, 0);
    // Each pass logs a line, so no lines means that no pass ran.
    EXPECT_TRUE(passLines(recorder).empty());
    expectCompact(result);
    ASSERT_EQ(result.positions.size(), 4u);
    // Dropping vertex 1 moves 2, 3 and 4 down to 1, 2 and 3, so {0, 2, 3, 3, 2, 4} becomes {0, 1,
    // 2, 2, 1, 3}.
    EXPECT_EQ(result.indices, (std::vector<std::int32_t>{0, 1, 2, 2, 1, 3}));
    for (std::size_t t = 0; t < 2; ++t)
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(corner(result, t, k), corner(mesh, t, k));
}

TEST(CollisionMeshSimplifier, AMeshWithoutACheapEdgeTakesOnePass)
{
    // Heights scattered over two units: every interior edge bends the surface.
    TriangleMesh mesh;
    QUADRON::Testing::appendBlockSurface(mesh, 0, 0, 6,
                                         [](float x, float z) { return 2.0f * std::sin(x * 12.9898f + z * 78.233f); });
    ZEPH::MessageRecorder recorder;
    const TriangleMesh result = simplified(mesh);
    // The first pass collapses nothing and ends the loop, although 9999 passes are allowed.
    EXPECT_EQ(passLines(recorder), std::vector<std::string>{"lossless iteration 0"});
    EXPECT_EQ(result.triangleCount(), mesh.triangleCount());
    // Compared in order and exactly: no vertex may be moved, dropped or reordered.
    EXPECT_EQ(result.positions, mesh.positions);
}

TEST(CollisionMeshSimplifier, AZeroAreaTriangleMovesNothingAroundIt)
{
    TriangleMesh mesh = flatGrid(8);
    // Interior vertices 40 and 41 side by side, joined by a triangle without area.
    const Vector3 p40 = mesh.positions[40], p41 = mesh.positions[41];
    // The grid has 9 vertices a row, so 40 = 4 × 9 + 4 is its centre and 41 the next one along x.
    // Naming 40 twice gives a triangle with no area and therefore no direction for a normal.
    mesh.indices.insert(mesh.indices.end(), {40, 40, 41});
    const TriangleMesh result = simplified(mesh);
    expectCompact(result);
    // Normalizing a zero-length normal can yield NaN, which would spread to vertices placed with
    // its help.
    for (const Vector3& p : result.positions)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    const auto has = [&result](const Vector3& p) {
        return std::find(result.positions.begin(), result.positions.end(), p) != result.positions.end();
    };
    EXPECT_TRUE(has(p40));
    EXPECT_TRUE(has(p41));
    bool degenerateKept = false;
    // Searched for by position, since the collapse around it renumbers the vertices.
    for (std::size_t t = 0; t < result.triangleCount(); ++t)
        degenerateKept = degenerateKept || (corner(result, t, 0) == p40 && corner(result, t, 1) == p40 &&
                                            corner(result, t, 2) == p41);
    EXPECT_TRUE(degenerateKept);
    // The rest of the grid still collapses.
    EXPECT_LT(result.triangleCount(), mesh.triangleCount() / 2);
}

TEST(CollisionMeshSimplifier, ATriangleNamingAMissingVertexIsRefused)
{
    // Index 7 is out of range for three vertices; the first triangle is valid.
    const TriangleMesh mesh{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2, 0, 1, 7}};
    {
        ZEPH::MessageRecorder recorder;
        SimplifierInput input(mesh);
        EXPECT_FALSE(input.simplifier.simplifyLossless(true, Threshold, MaxPasses, true));
        // A refused simplification leaves the indices as they were, the bad one included.
        EXPECT_EQ(input.result().indices, mesh.indices);
        const auto messages = recorder.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].level, Platform::LogLevels::Error);
    }
    // The first recorder has gone out of scope, so this one counts the weld's messages alone.
    ZEPH::MessageRecorder recorder;
    SimplifierInput input(mesh);
    // Unlike the collapse, the weld drops the bad triangle, reports one error and carries on with
    // the valid one; the drop counts as a change.
    EXPECT_TRUE(input.simplifier.weldDuplicates(false));
    EXPECT_EQ(input.result().indices, (std::vector<std::int32_t>{0, 1, 2}));
    const auto messages = recorder.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].level, Platform::LogLevels::Error);
}
}
