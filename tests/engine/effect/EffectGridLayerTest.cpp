// The grid layers' sheets: their arrays and edits, their colours and indices, the camera-facing
// kind under a turning node, and the file blocks that must be refused or drawn as nothing; with
// the paraboloid's version-gated mapping mode beside them.
#include "tests/engine/effect/EffectQuadFixture.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectLayer2DGrid.h"
#include "engine/effect/EffectLayerParaboloidal.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/stream/MemoryDataStream.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
// A block of regular points 0.3 apart, white; pointsWritten may fall short of rows x columns.
std::string regularGridBlock(std::uint32_t rows, std::uint32_t columns, std::uint64_t pointsWritten)
{
    EffectBytes bytes;
    bytes.u32(rows).u32(columns).f32(0.3f).f32(0);
    for (std::uint64_t i = 0; i < pointsWritten; ++i)
        bytes.floats({static_cast<float>(i), 0, 0});
    for (std::uint64_t i = 0; i < pointsWritten; ++i)
        bytes.floats({1, 1, 1, 1});
    return bytes.str();
}

void expectGridPoint(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class EffectGridLayerTest : public EffectQuadFixture
{
protected:
    EffectLayer3DGrid& playGrid(std::uint32_t type, const std::string& block)
    {
        EffectSystem& effect = play(effectFile({{type, block}}, false));
        effect.update(1);
        return static_cast<EffectLayer3DGrid&>(*effect.getLayers().at(0));
    }
    std::vector<EffectVertexFmt> frame(std::vector<std::uint16_t>* indices = nullptr)
    {
        m_effects.back()->updateRenderQueue();
        if (m_pManager->getFrameMap().empty())
            return {};
        const EffectRenderable& renderable = onlyRenderable();
        if (indices != nullptr)
            indices->assign(renderable.getIndexPool(), renderable.getIndexPool() + renderable.m_IndexNum);
        return verticesOf(renderable);
    }
    void endFrame()
    {
        m_pManager->prepareRenderLists();
        m_effects.clear();
    }
};
}

TEST_F(EffectGridLayerTest, DefaultSheetAndOneQuad)
{
    FAIL_WITHOUT_DISPLAY();
    EffectSystem& effect = play(effectFile({{EffectLayer3DGrid::kType, ""}}, false));
    // The kind's block is missing: the file reads no layer; a grid made empty starts regular.
    EXPECT_TRUE(effect.getLayers().empty());
    m_effects.clear();

    EffectLayer3DGrid empty;
    EXPECT_FALSE(empty.hasArrays());
    empty.prepare();
    ASSERT_EQ(empty.getPoints().size(), 16u);
    expectGridPoint(empty.getPoints().front(), {-0.45f, 0.45f, 0.0f});
    expectGridPoint(empty.getPoints()[1], {-0.15f, 0.45f, 0.0f});
    expectGridPoint(empty.getPoints().back(), {0.45f, -0.45f, 0.0f});
    for (const Color& colour : empty.getColours())
        EXPECT_EQ(colour, Color(1, 1, 1, 1));

    std::vector<std::uint16_t> indices;
    playGrid(15, regularGridBlock(4, 4, 16));
    EXPECT_EQ(frame(&indices).size(), 16u);
    EXPECT_EQ(indices.size(), 54u);
    endFrame();
    playGrid(15, regularGridBlock(2, 2, 4));
    EXPECT_EQ(frame(&indices).size(), 4u);
    EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 2, 1, 2, 3, 1}));
    endFrame();
}

// Each sheet's quads as two triangles from the sheet's own first vertex; the second layer's sheet
// follows a 3 x 3 one in the same renderable. The counts give index runs shorter than, equal to
// a multiple of, and longer than the writer's blocks of eight, with and without a remainder.
TEST_F(EffectGridLayerTest, IndicesOfSheetsSharingARenderable)
{
    FAIL_WITHOUT_DISPLAY();
    const auto sheetIndices = [](std::uint32_t rows, std::uint32_t columns, std::uint16_t first) {
        std::vector<std::uint16_t> out;
        const auto at = [&](std::uint32_t i, std::uint32_t j) {
            return static_cast<std::uint16_t>(first + i * columns + j);
        };
        for (std::uint32_t i = 0; i + 1 < rows; ++i)
        {
            for (std::uint32_t j = 0; j + 1 < columns; ++j)
                out.insert(out.end(),
                           {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
        return out;
    };
    const struct
    {
        std::uint32_t rows, columns;
    } cases[] = {{2, 2}, {3, 3}, {4, 4}, {3, 5}, {6, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        const std::string sheet = regularGridBlock(c.rows, c.columns, c.rows * c.columns);
        EffectSystem& effect = play(effectFile(
            {{EffectLayer3DGrid::kType, regularGridBlock(3, 3, 9)}, {EffectLayer3DGrid::kType, sheet}}, false));
        effect.update(1);
        std::vector<std::uint16_t> indices;
        EXPECT_EQ(frame(&indices).size(), 9u + c.rows * c.columns);
        std::vector<std::uint16_t> expected = sheetIndices(3, 3, 0);
        const std::vector<std::uint16_t> second = sheetIndices(c.rows, c.columns, 9);
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(indices, expected);
        endFrame();
    }
}

TEST_F(EffectGridLayerTest, EditsKeepTheSheetCentred)
{
    FAIL_WITHOUT_DISPLAY();
    EffectLayer3DGrid grid;
    grid.prepare();
    ASSERT_TRUE(grid.setPropertyValue("layer_es_columns", "5"));
    ASSERT_EQ(grid.getPoints().size(), 20u);
    // The new column 0.3 right of the old last one (0.45), then every point 0.15 left.
    expectGridPoint(grid.getPoints()[4], {0.6f, 0.45f, 0.0f});
    expectGridPoint(grid.getPoints()[0], {-0.6f, 0.45f, 0.0f});

    grid.setPropertyValue("layer_es_rows", "1");
    grid.setPropertyValue("layer_es_columns", "5");
    EXPECT_EQ(grid.getRows(), 4u);
    EXPECT_EQ(grid.getPoints().size(), 20u);

    grid.setPropertyValue("layer_es_rows", "5");
    ASSERT_EQ(grid.getPoints().size(), 25u);
    expectGridPoint(grid.getPoints()[0], {-0.6f, 0.6f, 0.0f});
    expectGridPoint(grid.getPoints()[24], {0.6f, -0.6f, 0.0f});
    grid.setPropertyValue("layer_es_rows", "3");
    ASSERT_EQ(grid.getPoints().size(), 15u);
    expectGridPoint(grid.getPoints()[0], {-0.6f, 0.3f, 0.0f});

    // Bending and tinting, then a new interval: flat and white again; the same interval is no change.
    ASSERT_TRUE(grid.setPoint(7, grid.getPoints()[7] + Vector3(0.0f, 0.0f, 2.0f)));
    ASSERT_TRUE(grid.setPointColour(7, Color(1, 0, 0, 1)));
    EXPECT_FALSE(grid.setPointColour(15, Color(1, 0, 0, 1)));
    grid.setPropertyValue("layer_es_interval", "0.3");
    EXPECT_EQ(grid.getPoints()[7].z, 2.0f);
    grid.setPropertyValue("layer_es_interval", "0.5");
    EXPECT_EQ(grid.getPoints()[7].z, 0.0f);
    EXPECT_EQ(grid.getColours()[7], Color(1, 1, 1, 1));
    expectGridPoint(grid.getPoints()[0], {-1.0f, 0.5f, 0.0f});

    // A copy from a grid with no arrays has none either.
    EffectLayer3DGrid bare;
    grid.copyAttributesTo(&bare);
    EXPECT_EQ(bare.getPoints().size(), 15u);
    EffectLayer3DGrid none;
    none.copyAttributesTo(&bare);
    EXPECT_FALSE(bare.hasArrays());
    EXPECT_TRUE(bare.getPoints().empty());
}

TEST_F(EffectGridLayerTest, PointColoursTintTheParticle)
{
    FAIL_WITHOUT_DISPLAY();
    EffectLayer3DGrid& grid = playGrid(15, regularGridBlock(2, 2, 4));
    ASSERT_TRUE(grid.setPointColour(0, Color(1, 0, 0, 0.5f)));
    const std::vector<EffectVertexFmt> vertices = frame();
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0].colour, 0x800000FFu);
    EXPECT_EQ(vertices[1].colour, 0xFFFFFFFFu);
    endFrame();
}

TEST_F(EffectGridLayerTest, FacingSheetFollowsTheCameraNotTheNodesTurn)
{
    FAIL_WITHOUT_DISPLAY();
    look(false, {10.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const Quaternion facing = m_pCamera->getOrientation();
    const Vector3 nodePosition(1.0f, 2.0f, 3.0f);
    for (const float degrees : {0.0f, 90.0f, 200.0f})
    {
        SCOPED_TRACE(degrees);
        m_node.setLocalPosition(nodePosition);
        m_node.setLocalScaling(Vector3(2.0f));
        m_node.setLocalOrientation(quadTurn(Vector3::UNIT_Y, degrees));
        m_node.update(true);
        auto& grid = static_cast<EffectLayer2DGrid&>(playGrid(14, regularGridBlock(2, 2, 4)));
        const std::vector<EffectVertexFmt> vertices = frame();
        ASSERT_EQ(vertices.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            expectGridPoint({vertices[i].x, vertices[i].y, vertices[i].z},
                       facing.rotate(grid.getPoints()[i]) * 2.0f + nodePosition);
        EXPECT_EQ(grid.getGridOrientation(), facing);
        endFrame();
    }
}

TEST_F(EffectGridLayerTest, FileBlocksWithoutQuadsOrWithoutTheirPoints)
{
    FAIL_WITHOUT_DISPLAY();
    // No rows: read, drawn as nothing, and nothing is merged.
    EffectLayer3DGrid& flat = playGrid(15, regularGridBlock(0, 5, 0));
    EXPECT_TRUE(flat.hasArrays());
    EXPECT_TRUE(frame().empty());
    Box box;
    flat.mergeBoundingBox(box);
    EXPECT_FALSE(box.isValid);
    // Rows added to it start from the regular grid.
    flat.setRows(2);
    EXPECT_EQ(flat.getPoints().size(), 10u);
    endFrame();

    // Counts whose points are more than the bytes left (also past 32 bits) abandon the file.
    struct Case
    {
        std::uint32_t rows, columns;
        std::uint64_t written;
    };
    for (const Case& c : {Case{3, 3, 8}, Case{0x10000, 0x10001, 1}, Case{0xFFFFFFFF, 0xFFFFFFFF, 2}})
    {
        SCOPED_TRACE(c.rows);
        EffectSystem& effect = play(effectFile({{15, regularGridBlock(c.rows, c.columns, c.written)}}, false));
        EXPECT_TRUE(effect.getLayers().empty());
        m_effects.clear();
    }
}

TEST_F(EffectGridLayerTest, ParaboloidModeOnlyFromItsVersion)
{
    FAIL_WITHOUT_DISPLAY();
    EffectSystem& effect = play(effectFile({{5, EffectBytes().floats({2, 3}).i32(1).str()}}, false));
    auto& bowl = static_cast<EffectLayerParaboloidal&>(*effect.getLayers().at(0));
    String text;
    ASSERT_TRUE(bowl.getPropertyValue("layer_pb_uvmode", text));
    EXPECT_EQ(text, "true");
    const auto written = [&bowl](std::uint32_t version) {
        std::string bytes(4096, '\0');
        MemoryDataStream stream(bytes.data(), bytes.size());
        bowl.exportData(stream, version);
        bytes.resize(stream.tell());
        return bytes;
    };
    const std::string old = written(0x10006);
    EXPECT_EQ(written(0x10007).size(), old.size() + 4);
    EXPECT_EQ(old.substr(old.size() - 8), EffectBytes().floats({2, 3}).str());

    std::string copy = old;
    MemoryDataStream stream(copy.data(), copy.size());
    EffectLayerParaboloidal reread;
    reread.importData(stream, 0x10006);
    EXPECT_EQ(stream.tell(), copy.size());
    EXPECT_EQ(reread.m_nUVMode, 0);
    EXPECT_EQ(reread.m_fHeight, 3.0f);
}
}
