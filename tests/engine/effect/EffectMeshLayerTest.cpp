// The mesh-drawing layers (column, paraboloid, grid) in the renderables of a manager: every
// vertex of a frame against mesh_layer_model.py, then each kind's counts, seams and edits.
#include "tests/engine/effect/EffectQuadFixture.h"

#include "engine/effect/EffectLayer2DGrid.h"
#include "engine/effect/EffectLayerColumn.h"
#include "engine/effect/EffectLayerParaboloidal.h"
#include "engine/effect/EffectMaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ZEPH
{
namespace
{
// One case of the model's file. The input row starts with the numbers of the kind's block, eight
// for a column and three for the others, and goes on with 18 shared ones: texture rectangle (4),
// uv-swap, position (3), self rotation, scale, orientation (4), node position (3) and node scale.
// The expect row holds the vertices one after another and ends with the index count.
struct MeshCase
{
    std::string kind;
    std::string label;
    std::vector<double> input, expect;
};

// Each line starts with a key: "case" opens a new case, "input" feeds its input, and any other key
// feeds expect. Values are appended, so a row may be split over several lines. A "case" line has
// to come first, because the other keys write to the last case. A file that can't be opened gives
// an empty list.
std::vector<MeshCase> readMeshCases()
{
    std::ifstream in(PELORIN_MESH_LAYER_CASES);
    std::vector<MeshCase> cases;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "case")
        {
            cases.emplace_back();
            fields >> cases.back().kind;
            // The rest of the line keeps its leading space, so kind and label can be joined for a
            // trace without a separator.
            std::getline(fields, cases.back().label);
            continue;
        }
        std::vector<double>& target = key == "input" ? cases.back().input : cases.back().expect;
        double value = 0.0;
        while (fields >> value)
            target.push_back(value);
    }
    return cases;
}

// The index isn't checked, so a row must be at least as long as the fields read from it.
float field(const std::vector<double>& values, std::size_t index) { return static_cast<float>(values[index]); }

Vector3 vectorAt(const std::vector<double>& values, std::size_t first)
{
    return {field(values, first), field(values, first + 1), field(values, first + 2)};
}

// The kind's block and its type code from the model's fields.
std::pair<std::uint32_t, std::string> kindBlock(const MeshCase& c)
{
    const std::vector<double>& in = c.input;
    if (c.kind == "column")
    {
        EffectBytes bytes;
        bytes.i32(static_cast<std::int32_t>(in[0])).floats({field(in, 1), field(in, 2), field(in, 3)});
        for (std::size_t i = 4; i < 8; ++i)
            bytes.u8(in[i] != 0.0 ? 1 : 0);
        return {EffectLayerColumn::kType, bytes.str()};
    }
    if (c.kind == "paraboloid")
        return {EffectLayerParaboloidal::kType,
                EffectBytes().floats({field(in, 0), field(in, 1)}).i32(static_cast<std::int32_t>(in[2])).str()};
    // Any kind that is neither a column nor a paraboloid is built as a grid.
    const auto rows = static_cast<std::uint32_t>(in[0]);
    const auto columns = static_cast<std::uint32_t>(in[1]);
    const float d = field(in, 2);
    EffectBytes bytes;
    bytes.u32(rows).u32(columns).f32(d).f32(0);
    // Points go row by row, centred on the origin, with x rising along a row and y falling from
    // row to row. Two rows of three columns at a distance of 2 give x = -2, 0, 2 and y = 1, then
    // -1. All positions come before the first group of four floats that follows for each point.
    for (std::uint32_t i = 0; i < rows; ++i)
        for (std::uint32_t j = 0; j < columns; ++j)
            bytes.vec3({static_cast<float>(j) * d - static_cast<float>(columns - 1) * d / 2.0f,
                        static_cast<float>(rows - 1) * d / 2.0f - static_cast<float>(i) * d, 0.0f});
    for (std::uint32_t i = 0; i < rows * columns; ++i)
        bytes.floats({1, 1, 1, 1});
    return {EffectLayer3DGrid::kType, bytes.str()};
}

std::string columnBlock(std::int32_t segments, float bottom, float top, float height, bool keepCenter, bool clamp)
{
    return EffectBytes().i32(segments).floats({bottom, top, height}).u8(0).u8(0).u8(keepCenter).u8(clamp).str();
}

// A test plays a layer with playOne, changes it if needed, reads the result with drawn and closes
// with endFrame. To draw the same effect twice, it calls prepareRenderLists in between, so that
// the second reading holds that frame's vertices alone.
class EffectMeshLayerTest : public EffectQuadFixture
{
protected:
    // The effect is updated once here, before the caller gets the layer. Use the reference only
    // until endFrame, which clears m_effects.
    EffectLayer& playOne(std::uint32_t type, const std::string& block, bool uvSwap = false,
                         std::array<float, 4> rect = {0, 0, 1, 1})
    {
        LayerSpec spec{type, block};
        spec.rect = rect;
        spec.uvSwap = uvSwap;
        EffectSystem& effect = play(effectFile({spec}, false));
        effect.update(1);
        return *effect.getLayers().at(0);
    }
    // This frame's vertices as eight floats each (the local-scale pair zero for plain ones).
    std::vector<std::array<float, 8>> drawn(std::uint32_t* indexCount = nullptr)
    {
        m_effects.back()->updateRenderQueue();
        std::vector<std::array<float, 8>> out;
        // A layer that draws nothing leaves no renderable. The return comes before indexCount is
        // written, so callers start their count at 0.
        if (m_pManager->getFrameMap().empty())
            return out;
        const EffectRenderable& renderable = onlyRenderable();
        const std::uint8_t* pool = renderable.getVertexPool();
        for (std::uint32_t i = 0; i < renderable.m_VertexNum; ++i)
        {
            EffectVertexFmtLocalScale vertex;
            // The copy is as long as the renderable's own vertex, so one loop reads both formats.
            // That size must not exceed EffectVertexFmtLocalScale.
            std::memcpy(&vertex, pool + i * renderable.getVertexSize(), renderable.getVertexSize());
            const EffectVertexFmt& b = vertex.base;
            out.push_back({b.x, b.y, b.z, b.u, b.v, vertex.u1, vertex.v1, static_cast<float>(b.colour)});
        }
        if (indexCount != nullptr)
            *indexCount = renderable.m_IndexNum;
        return out;
    }
    std::uint32_t colourOfFirst()
    {
        const EffectRenderable& renderable = onlyRenderable();
        return reinterpret_cast<const EffectVertexFmt*>(renderable.getVertexPool())->colour;
    }
    void endFrame()
    {
        m_pManager->prepareRenderLists();
        m_effects.clear();
    }
};
}

TEST_F(EffectMeshLayerTest, VerticesMatchTheirModel)
{
    FAIL_WITHOUT_DISPLAY();
    const std::vector<MeshCase> cases = readMeshCases();
    // Without a minimum, an empty case list would skip the loop and the test would pass with
    // nothing compared.
    ASSERT_GE(cases.size(), 12u);
    for (const MeshCase& c : cases)
    {
        SCOPED_TRACE(c.kind + c.label);
        // Where the shared fields start: in[fields] is the first number of the texture rectangle.
        const std::size_t fields = c.kind == "column" ? 8 : 3;
        const std::vector<double>& in = c.input;
        const auto [type, block] = kindBlock(c);
        m_node.setLocalPosition(vectorAt(in, fields + 14));
        m_node.setLocalScaling(Vector3(field(in, fields + 17)));
        m_node.update(true);
        EffectLayer& layer = playOne(type, block, in[fields + 4] != 0.0,
                                     {field(in, fields), field(in, fields + 1), field(in, fields + 2),
                                      field(in, fields + 3)});
        // These values are set after the update in playOne, and drawn only fills the render queue,
        // so no further update comes between setting and drawing them.
        layer.m_vPosition = vectorAt(in, fields + 5);
        layer.m_fSelfRotation = field(in, fields + 8);
        layer.m_fScale = field(in, fields + 9);
        layer.m_qOrientation = Quaternion(field(in, fields + 10), field(in, fields + 11), field(in, fields + 12),
                                          field(in, fields + 13));
        std::uint32_t indices = 0;
        const std::vector<std::array<float, 8>> vertices = drawn(&indices);
        // A column is compared with its local-scale pair as well, the other kinds by position and
        // texture coordinates alone.
        const std::size_t stride = c.kind == "column" ? 7 : 5;
        // The extra one is the index count at the end. A column of 26 vertices needs 26 * 7 + 1 =
        // 183 numbers. Stopping on a mismatch keeps the loop below from reading past the row.
        ASSERT_EQ(vertices.size() * stride + 1, c.expect.size());
        EXPECT_EQ(indices, static_cast<std::uint32_t>(c.expect.back()));
        for (std::size_t i = 0; i < vertices.size(); ++i)
        {
            SCOPED_TRACE(i);
            for (std::size_t k = 0; k < stride; ++k)
                EXPECT_NEAR(vertices[i][k], c.expect[i * stride + k], 2e-4) << "component " << k;
        }
        endFrame();
    }
}

TEST_F(EffectMeshLayerTest, ColumnRingsScaleFactorsAndSeam)
{
    FAIL_WITHOUT_DISPLAY();
    // A cone keeps the factors of a new layer; a cylinder's are 1 as well.
    for (const float top : {0.0f, 1.0f})
    {
        SCOPED_TRACE(top);
        auto& cone = static_cast<EffectLayerColumn&>(playOne(4, columnBlock(12, 1, top, 1, false, false)));
        EXPECT_EQ(cone.getUScale(), 1.0f);
        EXPECT_EQ(cone.getVScale(), 1.0f);
        if (top == 0.0f)
        {
            // With a top radius of 0 the d corner of each segment has to lie on the axis.
            for (const EffectLayerColumn::Segment& segment : cone.getRing())
                EXPECT_EQ(std::hypot(segment.d.x, segment.d.z), 0.0f);
        }
        endFrame();
    }
    auto& centred = static_cast<EffectLayerColumn&>(playOne(4, columnBlock(4, 1, 1, 2, true, false)));
    // Kept centred, a height of 2 runs from -1 to 1.
    EXPECT_FLOAT_EQ(centred.getRing()[0].a.y, -1.0f);
    EXPECT_FLOAT_EQ(centred.getRing()[0].b.y, 1.0f);
    endFrame();

    for (const bool clamp : {true, false})
    {
        SCOPED_TRACE(clamp);
        playOne(4, columnBlock(12, 1, 1, 1, false, clamp));
        std::uint32_t indices = 0;
        const auto vertices = drawn(&indices);
        // Clamped, each of the 12 segments has four vertices of its own: 48. Otherwise neighbours
        // share their pairs and only the first pair is repeated at the seam: 2 * (12 + 1) = 26.
        // Both ways make two triangles a segment, 72 indices.
        EXPECT_EQ(vertices.size(), clamp ? 48u : 26u);
        EXPECT_EQ(indices, 72u);
        if (!clamp)
        {
            // The seam pair, 24 and 25, lies exactly on the first pair; it exists because u has to
            // be 1 there.
            for (std::size_t k = 0; k < 3; ++k)
            {
                EXPECT_EQ(vertices[24][k], vertices[0][k]);
                EXPECT_EQ(vertices[25][k], vertices[1][k]);
            }
            EXPECT_FLOAT_EQ(vertices[24][3], 1.0f);
            EXPECT_FLOAT_EQ(vertices[25][3], 1.0f);
        }
        endFrame();
    }

    // With uv-swap v runs from v1 at angle 0 down to v0 at the seam.
    playOne(4, columnBlock(4, 1, 1, 1, false, false), true, {0, 0.25f, 1, 0.75f});
    const auto swapped = drawn();
    ASSERT_EQ(swapped.size(), 10u);
    // Four segments divide the v range of 0.5 into steps of 0.125: 0.75 at the first pair, 0.625
    // at the second and 0.25 at the fifth.
    EXPECT_FLOAT_EQ(swapped[0][4], 0.75f);
    EXPECT_FLOAT_EQ(swapped[2][4], 0.625f);
    EXPECT_FLOAT_EQ(swapped[8][4], 0.25f);
    endFrame();
}

TEST_F(EffectMeshLayerTest, ColumnSegmentCountsOutsideThePreparedRing)
{
    FAIL_WITHOUT_DISPLAY();
    auto& none = static_cast<EffectLayerColumn&>(playOne(4, columnBlock(0, 1, 1, 1, false, false)));
    EXPECT_TRUE(none.getRing().empty());
    EXPECT_TRUE(drawn().empty());
    Box box;
    none.mergeBoundingBox(box);
    // Merging a layer without segments must leave the box invalid, not add a point at the origin.
    EXPECT_FALSE(box.isValid);
    endFrame();

    // A count changed after prepare keeps the prepared ring until the next prepare.
    auto& column = static_cast<EffectLayerColumn&>(playOne(4, columnBlock(6, 1, 1, 1, false, true)));
    ASSERT_TRUE(column.setPropertyValue("layer_co_segment", "500"));
    // Still 6 clamped segments of four vertices, though the property now says 500.
    EXPECT_EQ(drawn().size(), 24u);
    m_pManager->prepareRenderLists();
    column.setPropertyValue("layer_co_segment", "-3");
    EXPECT_EQ(drawn().size(), 24u);
    m_pManager->prepareRenderLists();
    // Only now is the count of -3 taken up, and a negative count draws nothing, as 0 does.
    column.prepare();
    EXPECT_TRUE(drawn().empty());
    endFrame();
}

TEST_F(EffectMeshLayerTest, ParaboloidShapeMappingAndScroll)
{
    FAIL_WITHOUT_DISPLAY();
    const auto radius = [](const EffectLayerParaboloidal::Point& p) { return std::hypot(p.x, p.y); };
    auto& bowl = static_cast<EffectLayerParaboloidal&>(
        playOne(5, EffectBytes().floats({1, 1}).i32(0).str()));
    // The points form 9 rings of 17, so point k of ring r is at r * 17 + k. Ring 0 is the tip and
    // ring 8 the rim. Here z grows evenly with the ring and the radius is its square root: ring 4
    // has z 0.5 and radius 0.707.
    const auto& points = *bowl.getPoints();
    for (std::uint32_t k = 0; k < 17; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_NEAR(radius(points[8 * 17 + k]), 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(points[8 * 17 + k].z, 1.0f);
        EXPECT_NEAR(radius(points[4 * 17 + k]), std::sqrt(0.5f), 1e-6f);
        EXPECT_FLOAT_EQ(points[4 * 17 + k].z, 0.5f);
        // The full texture: the rim on the circle of radius 0.5 about the middle.
        EXPECT_NEAR(std::hypot(points[8 * 17 + k].u - 0.5f, points[8 * 17 + k].v - 0.5f), 0.5f, 1e-6f);
        EXPECT_EQ(points[k].x, 0.0f);
        EXPECT_EQ(points[k].y, 0.0f);
    }
    endFrame();

    auto& flat = static_cast<EffectLayerParaboloidal&>(playOne(5, EffectBytes().floats({0, 1}).i32(0).str()));
    for (const auto& p : *flat.getPoints())
        EXPECT_EQ(radius(p), 0.0f);
    endFrame();

    // The unwrapped mode with uv-swap keeps the rotation's cross terms.
    auto& swapped = static_cast<EffectLayerParaboloidal&>(playOne(5, EffectBytes().floats({1, 1}).i32(1).str(), true));
    const auto& corner = (*swapped.getPoints())[8 * 17 + 16];
    // The small constant is the float cosine of a quarter turn, which isn't quite 0. In float
    // arithmetic it vanishes in u, which rounds to -1, but leaves v one step below 1, so taking
    // the cosine as 0 would fail the exact comparison of v.
    EXPECT_EQ(corner.u, 1.0f * -4.371139e-08f - 1.0f);
    EXPECT_EQ(corner.v, 1.0f + 1.0f * -4.371139e-08f);
    endFrame();
}

TEST_F(EffectMeshLayerTest, ParaboloidScrollMovesEveryVertex)
{
    FAIL_WITHOUT_DISPLAY();
    LayerSpec spec{5, EffectBytes().floats({1, 1}).i32(0).str()};
    EffectSystem& effect = play(effectFile({spec}, false));
    effect.update(1);
    auto& bowl = static_cast<EffectLayerParaboloidal&>(*effect.getLayers().at(0));
    ASSERT_TRUE(bowl.getMaterial()->setPropertyValue("e_material_uspeed", "0.1"));
    const auto before = drawn();
    m_pManager->prepareRenderLists();
    effect.update(1000);
    const float scrolled = bowl.getMaterial()->getCurrentRect().leftU;
    // A scroll that stood still would satisfy the loop below with a shift of 0, so a real movement
    // is required first.
    ASSERT_GT(scrolled, 0.05f);
    const auto after = drawn();
    ASSERT_EQ(after.size(), 153u);
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(after[i][3] - before[i][3], scrolled, 1e-5f);
        EXPECT_NEAR(after[i][4], before[i][4], 1e-6f);
    }
    endFrame();
}
}
