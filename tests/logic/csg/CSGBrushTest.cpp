/*
 * Exercises building, transforming, copying and joining brushes directly, with no scene or script
 * around them. Flat arrays go into build, which groups them into faces of three corners and turns
 * colour values into indices of a colour list. The later tests start from brushes built this way
 * or from box meshes, apply one operation and compare vertices, boxes, modes and colours with
 * values worked out by hand. The bounding boxes are derived state, so several tests check when
 * they are refreshed and when they are left alone.
 */
#include "logic/csg/CSGBrush.h"
#include "logic/csg/CSGBrushOperation.h"
#include "tests/logic/csg/support/BrushMesh.h"

#include <gtest/gtest.h>

#include <optional>

using QUADRON::CSGBrush;
using QUADRON::CSGBrushOperation;
using ZEPH::Vector2;
using ZEPH::Vector3;

namespace
{
// The x value is the index itself, so no two vertices are equal and a face that took the wrong
// corner fails the comparison. Vertex 4, for example, is (4, 1, 0).
std::vector<Vector3> brushTestVertices(std::size_t count)
{
    std::vector<Vector3> vertices;
    for (std::size_t i = 0; i < count; ++i)
        vertices.emplace_back(float(i), float(i % 3), float(i % 2));
    return vertices;
}

// The base keeps the coordinate sets apart: entry 2 is (12, 8) with base 10 and (22, 18) with base
// 20, so mixing up uvs and uv2s shows.
std::vector<Vector2> brushTestUVs(std::size_t count, float base)
{
    std::vector<Vector2> uvs;
    for (std::size_t i = 0; i < count; ++i)
        uvs.emplace_back(base + float(i), base - float(i));
    return uvs;
}
}

TEST(CSGBrush, BuildMapsArraysToFaces)
{
    struct Case
    {
        const char* name;
        std::size_t vertexCount;
        std::vector<std::int32_t> colours;
        bool withUVs;
        bool result;
        std::vector<std::int32_t> expectedColours;
        std::vector<std::int32_t> expectedIndices;
    };
    // Repeated colours share one entry: {5, 9, 5} becomes the list {5, 9} with face indices 0, 1,
    // 0. Nine vertices make three faces, so two colours are too few; the build still succeeds, but
    // drops them all and gives each face index -1. Seven vertices do not divide by three, and the
    // build fails.
    const Case cases[] = {
        {"no vertices", 0, {}, true, true, {}, {}},
        {"seven vertices", 7, {1, 2}, true, false, {4, 8}, {}},
        {"repeated colour", 9, {5, 9, 5}, true, true, {5, 9}, {0, 1, 0}},
        {"too few colours", 9, {5, 9}, true, true, {}, {-1, -1, -1}},
        {"no uvs", 6, {3, 3}, false, true, {3}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSGBrush brush;
        // The brush starts with colours, a box and two faces, so that each row shows what build
        // replaces. A failed build removes the faces but leaves the colours and the box as they
        // were.
        brush.colors = {4, 8};
        brush.aabb.setExtents(Vector3(-1, -1, -1), Vector3(1, 1, 1));
        brush.faces.resize(2);
        const ZEPH::Box boxBefore = brush.aabb;

        const std::size_t n = c.vertexCount;
        const auto uvs = c.withUVs ? brushTestUVs(n, 10) : std::vector<Vector2>();
        const auto uv2s = brushTestUVs(n, 20);
        ASSERT_EQ(brush.build(brushTestVertices(n), uvs, c.colours, uv2s, {}, {}), c.result);
        EXPECT_EQ(brush.faces.size(), c.result ? n / 3 : 0u);
        EXPECT_EQ(brush.colors, c.expectedColours);
        if (!c.result)
        {
            EXPECT_EQ(brush.aabb, boxBefore);
            continue;
        }
        EXPECT_EQ(brush.aabb.isValid, n > 0);
        for (std::size_t i = 0; i < brush.faces.size(); ++i)
        {
            const CSGBrush::Face& face = brush.faces[i];
            EXPECT_EQ(face.colorIndex, c.expectedIndices[i]);
            EXPECT_EQ(face.uvMode, CSGBrush::BrushUvMode);
            for (int k = 0; k < 3; ++k)
            {
                const std::size_t v = i * 3 + std::size_t(k);
                EXPECT_EQ(face.vertices[k], brushTestVertices(n)[v]);
                // A coordinate set passed as an empty array reads as (1, 1) at each corner, as
                // lightmapUVs does in these rows. The uv3s, also passed empty, take the values of
                // uvs instead.
                const Vector2 base = c.withUVs ? uvs[v] : Vector2(1, 1);
                EXPECT_EQ(face.uvs[k], base);
                EXPECT_EQ(face.uv2s[k], uv2s[v]);
                EXPECT_EQ(face.lightmapUVs[k], Vector2(1, 1));
                EXPECT_EQ(face.uv3s[k], base);
                EXPECT_TRUE(face.aabb.contains(face.vertices[k]));
                EXPECT_TRUE(brush.aabb.contains(face.vertices[k]));
            }
        }
    }
}

TEST(CSGBrush, ScaleUVFollowsTheModeTable)
{
    struct Case
    {
        std::int32_t mode;
        Vector3 normal;
        Vector2 expected;
    };
    const Vector2 uv(0.5f, 0.25f);
    const Vector3 scale(2, 3, 4);
    // With uv (0.5, 0.25) and scale (2, 3, 4), mode 1 picks two axes by the normal: along y it
    // gives (0.5 * 4, 0.25 * 2) = (2, 0.5), along x (0.5 * 4, 0.25 * 3) = (2, 0.75). A slanted
    // normal such as (0.6, 0.8, 0) leaves the coordinate unscaled in mode 1, as do modes 5, 8 and
    // -1 with the normal used here.
    const Case cases[] = {
        {1, {0, 1, 0}, {2.0f, 0.5f}},      {1, {0, 0, -1}, {1.0f, 0.75f}},  {1, {1, 0, 0}, {2.0f, 0.75f}},
        {1, {0.6f, 0.8f, 0}, {0.5f, 0.25f}}, {2, {0, 0, 1}, {1.0f, 0.5f}},  {3, {0, 1, 0}, {1.0f, 0.5f}},
        {3, {0, 0.5f, 0.866f}, {1.0f, 0.75f}}, {4, {0, -1, 0}, {1.0f, 0.5f}}, {5, {0, 1, 0}, {0.5f, 0.25f}},
        {7, {0, 1, 0}, {1.0f, 0.75f}},     {8, {0, 1, 0}, {0.5f, 0.25f}},   {-1, {0, 1, 0}, {0.5f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const Vector2 scaled = CSGBrushOperation().scaleUV(c.mode, Vector3(), c.normal, uv, scale);
        EXPECT_FLOAT_EQ(scaled.x, c.expected.x);
        EXPECT_FLOAT_EQ(scaled.y, c.expected.y);
    }
}

TEST(CSGBrush, CopyTransformedDropsTheReferenceScale)
{
    CSGBrush brush;
    ASSERT_TRUE(brush.build({{3, 4, 5}, {5, 4, 3}, {1, 2, 3}}, {}, {}, {}, {}, {}));
    brush.transform.setPosition(Vector3(9, 9, 9));
    const ZEPH::Transform scaled = ZEPH::Transform::build(Vector3(1, 2, 3), Vector3(0, 0, 0), Vector3(2, 2, 2));
    brush.copyTransformed(scaled, ZEPH::Transform());
    // The reference's position is taken off but its scale is not divided out: (3, 4, 5) - (1, 2,
    // 3) = (2, 2, 2), where a full inverse would give (1, 1, 1). The change goes into the vertices
    // and boxes; the brush's own transform stays at (9, 9, 9).
    EXPECT_EQ(brush.faces[0].vertices[0], Vector3(2, 2, 2));
    EXPECT_EQ(brush.faces[0].vertices[1], Vector3(4, 2, 0));
    EXPECT_EQ(brush.faces[0].vertices[2], Vector3(0, 0, 0));
    EXPECT_EQ(brush.aabb, ZEPH::Box(Vector3(0, 0, 0), Vector3(4, 2, 2)));
    EXPECT_EQ(brush.faces[0].aabb, brush.aabb);
    EXPECT_EQ(brush.transform.origin, Vector3(9, 9, 9));

    // A turned reference takes its turn back; the placement applies first.
    CSGBrush turned;
    ASSERT_TRUE(turned.build({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}, {}, {}, {}, {}));
    const ZEPH::Transform reference = ZEPH::Transform::build(Vector3(0, 0, 0), Vector3(0, 90, 0), Vector3(3, 3, 3));
    const ZEPH::Transform placement = ZEPH::Transform::build(Vector3(0, 5, 0), Vector3(0, 0, 0), Vector3(1, 1, 1));
    turned.copyTransformed(reference, placement);
    const ZEPH::Transform rotation = ZEPH::Transform::build(Vector3(0, 0, 0), Vector3(0, 90, 0), Vector3(1, 1, 1));
    // Turning each result by the reference's rotation alone must give the placed corner, so the
    // first one, (1, 0, 0), comes back as (1, 5, 0). The reference's scale of 3 must not appear.
    for (int k = 0; k < 3; ++k)
    {
        const Vector3 back = rotation.xformPoint(turned.faces[0].vertices[k]);
        const Vector3 expected = placement.xformPoint(Vector3(k == 0, k == 1, k == 2));
        EXPECT_NEAR(back.x, expected.x, 1e-5f);
        EXPECT_NEAR(back.y, expected.y, 1e-5f);
        EXPECT_NEAR(back.z, expected.z, 1e-5f);
    }
}

TEST(CSGBrush, AssignmentKeepsTheBoxUntilItIsRegenerated)
{
    CSGBrush source;
    ASSERT_TRUE(source.build({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {}, {7}, {}, {}, {}));
    source.defaultUvMode = 3;
    source.flag = true;
    source.operation = QUADRON::Subtraction;
    source.transform.setPosition(Vector3(1, 1, 1));

    CSGBrush target;
    ASSERT_TRUE(target.build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {}, {}, {}));
    const ZEPH::Box before = target.aabb;
    target = source;
    // Assignment takes over faces, colours, modes, operation and transform, but the box still
    // spans the old small triangle. Call regenerateBoxes after assigning, before the box is relied
    // on. The copy constructor below does carry the box over.
    EXPECT_EQ(target.aabb, before);
    EXPECT_EQ(target.faces.size(), 1u);
    EXPECT_EQ(target.colors, std::vector<std::int32_t>{7});
    EXPECT_EQ(target.defaultUvMode, 3);
    EXPECT_TRUE(target.flag);
    EXPECT_EQ(target.operation, QUADRON::Subtraction);
    EXPECT_EQ(target.transform, source.transform);
    target.regenerateBoxes();
    EXPECT_EQ(target.aabb, source.aabb);

    const CSGBrush copied(source);
    EXPECT_EQ(copied.aabb, source.aabb);
}

TEST(CSGBrush, CombineBrushesConcatenatesInOrderAndCarriesColourValues)
{
    auto cube = CsgJudge::toBrush(CsgJudge::makeBox({0, 0, 0}, {1, 1, 1}));
    cube->colors = {5, 9};
    for (std::size_t i = 0; i < cube->faces.size(); ++i)
        cube->faces[i].colorIndex = int(i % 2);
    // Set away from the default on purpose: combineBrushes resets the face modes of its operands
    // too, which the check on from.uvMode below relies on.
    cube->faces[3].uvMode = 2;
    cube->transform = ZEPH::Transform::build(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(2, 2, 2));

    CsgJudge::Mesh half = CsgJudge::makeBox({5, 0, 0}, {6, 1, 1});
    half.triangles.resize(6);
    auto open = CsgJudge::toBrush(half);
    open->colors = {9, 7};
    // Face 0 has no colour; the others alternate between index 1 (value 7) and index 0 (value 9).
    for (std::size_t i = 0; i < open->faces.size(); ++i)
        open->faces[i].colorIndex = i == 0 ? -1 : int(i % 2);
    open->defaultUvMode = 5;

    const auto combined = CSGBrushOperation().combineBrushes({cube, open}, Vector3(1, 2, 1));
    ASSERT_EQ(combined->faces.size(), 18u);
    // Values are listed in order of first use. The second brush adds -1 for its uncoloured face,
    // then 7, and finds 9 already there, so each combined face has a real index, even an
    // uncoloured one.
    EXPECT_EQ(combined->colors, (std::vector<std::int32_t>{5, 9, -1, 7}));
    for (std::size_t i = 0; i < 18; ++i)
    {
        SCOPED_TRACE(i);
        const CSGBrush& source = i < 12 ? *cube : *open;
        const CSGBrush::Face& from = source.faces[i < 12 ? i : i - 12];
        const CSGBrush::Face& face = combined->faces[i];
        EXPECT_EQ(face.vertices[0], from.vertices[0]);
        EXPECT_EQ(face.uvMode, source.defaultUvMode);
        EXPECT_EQ(from.uvMode, source.defaultUvMode);
        const std::int32_t value = from.colorIndex < 0 ? -1 : source.colors[std::size_t(from.colorIndex)];
        EXPECT_EQ(combined->colors[std::size_t(face.colorIndex)], value);
        // Mode 7 scales by the brush scale times uvScale; mode 5 keeps the coordinate.
        const Vector2 expected = i < 12 ? from.uvs[0] * Vector2(2, 4) : from.uvs[0];
        EXPECT_EQ(face.uv3s[0], expected);
    }
    // The cube's scale of 2 affects the texture coordinates only; its vertices are joined
    // untransformed, so the box ends at 1 in y and z.
    EXPECT_EQ(combined->aabb, ZEPH::Box(Vector3(0, 0, 0), Vector3(6, 1, 1)));
    EXPECT_EQ(combined->defaultUvMode, 7);
    EXPECT_EQ(combined->operation, 0);
}
