// The column renderer's geometry against column_model.py, and the texture-tile animation.
#include "engine/effect/EffectParticle.h"
#include "engine/effect/EffectParticleRenderer_Column.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectUVAni.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
// One column of the model: the settings to give the renderer, and the vertices and indices it must
// then produce.
struct ColumnCase
{
    std::uint32_t segments;
    float bottom, top, height;
    float rect[4];
    bool swap;
    std::uint16_t firstVertex;
    std::vector<EffectVertexFmt> vertices;
    std::vector<std::uint16_t> indices;
};

// A "case" line opens a column, and the "v" and "i" lines after it belong to that column, so a
// case line has to come first: back() on an empty list is undefined. A file that cannot be opened
// gives an empty list, which the caller must check for.
std::vector<ColumnCase> modelledColumns()
{
    std::ifstream in(PELORIN_COLUMN_CASES);
    std::vector<ColumnCase> cases;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        if (tag == "case")
        {
            ColumnCase c{};
            int swap = 0;
            unsigned first = 0;
            fields >> c.segments >> c.bottom >> c.top >> c.height >> c.rect[0] >> c.rect[1] >> c.rect[2] >> c.rect[3] >>
                swap >> first;
            c.swap = swap != 0;
            c.firstVertex = static_cast<std::uint16_t>(first);
            cases.push_back(c);
        }
        else if (tag == "v")
        {
            // The file holds no colour, so the colour is checked separately against a preset
            // value.
            EffectVertexFmt v;
            fields >> v.x >> v.y >> v.z >> v.u >> v.v;
            cases.back().vertices.push_back(v);
        }
        else if (tag == "i")
        {
            unsigned index = 0;
            while (fields >> index)
                cases.back().indices.push_back(static_cast<std::uint16_t>(index));
        }
    }
    return cases;
}

// The values are left u, top v, right u and bottom v, in the order of m_fUVFraction; no more than
// four may be passed.
void expectRectangle(const EffectParticle& particle, std::initializer_list<float> expected)
{
    const float* rect = particle.m_fUVFraction;
    std::size_t i = 0;
    for (float value : expected)
    {
        EXPECT_NEAR(rect[i], value, 1e-6f) << "corner value " << i;
        ++i;
    }
}
}

// The counts fit twelve segments: two rings of 12 + 1 vertices make 26, and two triangles a
// segment make 12 * 6 = 72 indices.
TEST(EffectColumn, TheDefaultsWriteTwentySixVerticesAndSeventyTwoIndices)
{
    EffectParticleRenderer_Column column;
    EXPECT_EQ(column.getControllerCategory(), EffectController::kRendererCategory);
    EXPECT_FALSE(column.affectsPosition());
    EXPECT_EQ(column.getVertexCount(), 26u);
    EXPECT_EQ(column.getIndexCount(), 72u);
    std::vector<EffectVertexFmt> vertices(26);
    std::vector<std::uint16_t> indices(72);
    const float rect[4] = {0, 0, 1, 1};
    EXPECT_EQ(column.fillVertices(rect, false, vertices.data()), 26);
    EXPECT_EQ(column.fillIndices(0, indices.data()), 72);
}

TEST(EffectColumn, RingsSeamsAndTextureCoordinatesMatchTheModel)
{
    const std::vector<ColumnCase> cases = modelledColumns();
    // Without this check a missing or shortened case file would pass with nothing compared.
    ASSERT_EQ(cases.size(), 4u);
    for (const ColumnCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.segments << " segments, swap " << c.swap);
        EffectParticleRenderer_Column column;
        column.m_segment = c.segments;
        column.m_radiusBottom = c.bottom;
        column.m_radiusTop = c.top;
        column.m_height = c.height;
        // The buffers below are sized from the model, so the test must stop here if the renderer
        // would write a different number of entries.
        ASSERT_EQ(column.getVertexCount(), c.vertices.size());
        ASSERT_EQ(column.getIndexCount(), c.indices.size());
        std::vector<EffectVertexFmt> vertices(c.vertices.size());
        // The marker has to come through unchanged, which shows that fillVertices leaves the
        // colour alone.
        for (EffectVertexFmt& v : vertices)
            v.colour = 0xA1B2C3D4u;
        std::vector<std::uint16_t> indices(c.indices.size());
        EXPECT_EQ(column.fillVertices(c.rect, c.swap, vertices.data()), c.vertices.size());
        EXPECT_EQ(column.fillIndices(c.firstVertex, indices.data()), c.indices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(vertices[i].x, c.vertices[i].x, 1e-6f);
            EXPECT_NEAR(vertices[i].y, c.vertices[i].y, 1e-6f);
            EXPECT_NEAR(vertices[i].z, c.vertices[i].z, 1e-6f);
            EXPECT_NEAR(vertices[i].u, c.vertices[i].u, 1e-6f);
            EXPECT_NEAR(vertices[i].v, c.vertices[i].v, 1e-6f);
            EXPECT_EQ(vertices[i].colour, 0xA1B2C3D4u) << "the colour is the caller's";
        }
        // Indices are compared exactly, with the case's first vertex already added in by the
        // model.
        EXPECT_EQ(indices, c.indices);
        // The seam: a ring's first and last vertex meet.
        const std::size_t n = c.segments;
        EXPECT_NEAR(vertices[0].x, vertices[n].x, 1e-5f);
        EXPECT_NEAR(vertices[0].z, vertices[n].z, 1e-5f);
    }
}

// With no segments each ring shrinks to its closing vertex, 2 * (0 + 1) = 2. No index is written,
// so a null index buffer is accepted.
TEST(EffectColumn, NoSegmentsWriteTwoVerticesAndNoIndex)
{
    EffectParticleRenderer_Column column;
    column.m_segment = 0;
    EXPECT_EQ(column.getVertexCount(), 2u);
    EXPECT_EQ(column.getIndexCount(), 0u);
    EffectVertexFmt vertices[2];
    const float rect[4] = {0, 0, 1, 1};
    EXPECT_EQ(column.fillVertices(rect, false, vertices), 2);
    EXPECT_EQ(column.fillIndices(0, nullptr), 0);

    // More segments than 16-bit counts can take draw as many as they can.
    column.m_segment = 0xFFFFFFFFu;
    // At six indices a segment, 10,922 segments are the most that fit 16 bits: 65,532 indices and
    // 21,846 vertices. The indices reach the limit first.
    EXPECT_LE(column.getIndexCount(), 0xFFFFu);
    EXPECT_LE(column.getVertexCount(), 0xFFFFu);
}

TEST(EffectUVAni, FramesRunAlongUThenVAndLoop)
{
    EffectUVAni animation;
    animation.m_tilesX = 4;
    animation.m_tilesY = 2;
    EXPECT_EQ(animation.getControllerCategory(), 1);
    struct Case
    {
        std::int32_t age;
        std::initializer_list<float> rectangle;
    };
    // At the default 24 frames a second a frame lasts about 41.7 ms, so age 41 is still frame 0
    // and 42 is frame 1. Age 230 gives frame 5, which with four tiles across is column 1 of row 1.
    // Age 334 gives frame 8, which wraps to 0 after the 4 * 2 tiles.
    const Case cases[] = {
        {1, {0, 0, 0.25f, 0.5f}},
        {41, {0, 0, 0.25f, 0.5f}},
        {42, {0.25f, 0, 0.5f, 0.5f}},
        {230, {0.25f, 0.5f, 0.5f, 1}},
        {334, {0, 0, 0.25f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.age);
        EffectParticle particle;
        particle.m_nAge = c.age;
        animation.controlParticle(0, &particle, nullptr, nullptr);
        expectRectangle(particle, c.rectangle);
    }

    animation.m_tilesX = 2;
    animation.m_tilesY = 2;
    // Frame 3 of a 2 x 2 sheet is column 1, row 1. At age 1 no whole frame has passed, so the
    // start frame itself is shown.
    animation.setPropertyValue("controller_uva_startframe", "3");
    EffectParticle particle;
    particle.m_nAge = 1;
    animation.controlParticle(0, &particle, nullptr, nullptr);
    expectRectangle(particle, {0.5f, 0.5f, 1, 1});
}

TEST(EffectUVAni, ZeroAndHugeTileCountsAreSafe)
{
    EffectUVAni animation;
    EffectParticle particle;
    // An odd value that no tile calculation would give: finding it again shows that a tile count
    // of 0 leaves the rectangle untouched.
    particle.m_fUVFraction[0] = 0.125f;
    particle.m_nAge = 500;
    animation.m_tilesX = 0;
    animation.m_tilesY = 2;
    animation.controlParticle(0, &particle, nullptr, nullptr);
    expectRectangle(particle, {0.125f, 0, 1, 1});

    // 65,536 x 65,536 wraps to 0 in 32 bits.
    animation.m_tilesX = 65536;
    animation.m_tilesY = 65536;
    // A rate of 0 holds the animation on its start frame whatever the age.
    animation.m_fps = 0;
    // This is column 5 of row 3. A tile is about 0.000015 wide, still well above the tolerance of
    // 0.000001, so a neighbouring tile would be noticed.
    animation.m_startFrame = 65536 * 3 + 5;
    animation.controlParticle(0, &particle, nullptr, nullptr);
    expectRectangle(particle, {5.0f / 65536, 3.0f / 65536, 6.0f / 65536, 4.0f / 65536});

    // Rate times age now needs 63 bits. No rectangle is compared; the call just has to return.
    animation.m_fps = 0xFFFFFFFFu;
    particle.m_nAge = 0x7FFFFFFF;
    animation.controlParticle(0, &particle, nullptr, nullptr);
}
