/*
 * Runs the effect, standard, line, font and widget passes on small lists of records and checks
 * which draws happen and with what state. Records are built by the fixture, queued by address and
 * drawn under a DrawStateRecorder, with a GLCallCounter where the number of state changes matters.
 * Several tests render more than once with the same pass, because what it keeps or forgets between
 * frames is part of what they check. The last test needs no GL and covers the block array of
 * PureColorBlockRenderable.
 */
#include "TessPassFixtures.h"

#include "engine/scene/Camera.h"
#include "engine/tesspass/FontRenderQueue.h"
#include "engine/tesspass/FxRenderQueue.h"
#include "engine/tesspass/LineRenderQueue.h"
#include "engine/tesspass/PureColorBlockRenderable.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "engine/tesspass/WidgetRenderQueue.h"

#include <cstring>

namespace ZEPH
{
namespace
{
class TessListPassTest : public TessRenderableFactory
{
protected:
    // Builds a one-quad record for any type with these four fields. The effect flag chooses the
    // vertices written and has to fit the layout the pass was prepared with, as in the effect
    // test.
    template <typename Record>
    Record texturedRecord(Texture* texture, bool effect = false)
    {
        Record record;
        record.quadCount = 1;
        record.vertexBuffer = texturedVertices(1, kHalfScreen, effect);
        record.indexBuffer = quadIndices(1, false);
        record.texture = texture;
        return record;
    }

    // A single segment of two vertices, each a position and a colour as in the coloured layout.
    // The tests vary just the width, and set segmentCount to 0 for a line that must not be drawn.
    LineRenderable line(float width)
    {
        LineRenderable record;
        record.vertexCount = 2;
        record.segmentCount = 1;
        record.vertexBuffer = vertexBuffer(VertexWriter().floats({-0.5f, 0.0f, 0.0f}).rgba(0xFFFFFFFF)
                                               .floats({0.5f, 0.0f, 0.0f}).rgba(0xFFFFFFFF).bytes());
        record.indexBuffer = quadIndices(1, true);
        record.lineWidth = width;
        return record;
    }

    // Lists the texture name on unit 0 for each recorded draw, in draw order, so a whole list can
    // be compared in one step.
    static std::vector<GLuint> unit0At(const DrawStateRecorder& recorder)
    {
        std::vector<GLuint> names;
        for (const auto& draw : recorder.draws())
            names.push_back(draw.unit0);
        return names;
    }
};

void expectMatrix(const std::vector<float>& actual, const Matrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[static_cast<std::size_t>(i)], expected.m[i], 1e-4f) << i;
}

TEST_F(TessListPassTest, TheEffectPassDropsTheCameraTranslationAndTakesTheSecondProjectionWhenFlagged)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    FxRenderQueue pass(0);
    prepare(pass, program("Tess_Fx"), TessVertexLayouts::effect());
    m_frame.mainLightColor = Color(0.5f, 0.25f, 0.125f, 1.0f);
    FxRenderable record = texturedRecord<FxRenderable>(texture({0xFFFFFFFF}), true);
    pass.addRenderable(&record);

    Camera& camera = *Camera::getActiveCamera();
    // Already of unit length (0.36 + 0.64 = 1) and off the axes, so the view has a real rotation
    // to keep.
    camera.setDirection(Vector3(0.6f, 0.0f, -0.8f));
    camera.update();
    Matrix4 rotation = camera.getViewMatrix();
    // The expected matrix is the view with its translation row zeroed, times the projection.
    rotation.setTranslation(Vector3(0.0f, 0.0f, 0.0f));
    // The identity passed here must not show up in the result: this pass builds its matrix from
    // the camera. The later calls pass null for the same reason.
    pass.render(0, &Matrix4::IDENTITY);
    const std::vector<float> atOrigin = uniformValue(pass.getShaderProgram(), "matWVP", 16);
    expectMatrix(atOrigin, rotation * camera.getProjectionMatrix());
    const std::vector<float> light = uniformValue(pass.getShaderProgram(), "mainLightColor", 4);
    // An exact comparison of four floats, 16 bytes. The colour is expected to arrive unchanged,
    // with no rounding.
    EXPECT_EQ(std::memcmp(light.data(), &m_frame.mainLightColor, 16), 0);

    camera.setPosition(Vector3(40.0f, -7.0f, 12.0f));
    camera.update();
    pass.render(0, nullptr);
    // Moving the camera must leave the matrix equal to the last bit, which holds when the position
    // never enters the product.
    EXPECT_EQ(uniformValue(pass.getShaderProgram(), "matWVP", 16), atOrigin);

    // The flag is changed on the queued record, and the next render picks it up through the
    // pointer.
    record.secondProjection = 1;
    pass.render(0, nullptr);
    expectMatrix(uniformValue(pass.getShaderProgram(), "matWVP", 16), rotation * camera.getSecondProjectionMatrix());
}

TEST_F(TessListPassTest, TheStandardPassBindsTheFirstTextureEarlyUnlessItHasNone)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    StandardRenderQueue pass(0);
    prepare(pass, program("TessTestTextured"), TessVertexLayouts::textured());
    Texture* a = texture({0xFF0000FF});
    Texture* b = texture({0x0000FFFF});
    StandardRenderable first = texturedRecord<StandardRenderable>(a), same = first;
    StandardRenderable other = texturedRecord<StandardRenderable>(b);
    StandardRenderable untextured = texturedRecord<StandardRenderable>(nullptr);
    StandardRenderable empty = texturedRecord<StandardRenderable>(b);
    // Carries texture b but no quads, so it must not add a draw.
    empty.quadCount = 0;

    struct Case
    {
        const char* name;
        std::vector<StandardRenderable*> list;
        // One name per expected draw, not per record. The first list has four records and three
        // names, as the empty one is skipped.
        std::vector<GLuint> unit0;
    };
    // In the second list the first draw must see unit 0 empty, and b is then bound for the record
    // that has it.
    const Case cases[] = {
        {"early bind, then on change", {&first, &same, &empty, &other}, {a->getDeviceName(), a->getDeviceName(),
                                                                          b->getDeviceName()}},
        {"first without texture", {&untextured, &other}, {0, b->getDeviceName()}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pass.clearRenderables();
        for (StandardRenderable* record : c.list)
            pass.addRenderable(record);
        DrawStateRecorder recorder;
        pass.render(0, nullptr);
        EXPECT_EQ(unit0At(recorder), c.unit0);
        EXPECT_EQ(m_pRenderer->getCachedTextureName(0), 0u);
    }

    // Taken out early: every entry of it goes, a renderable not in the list changes nothing.
    pass.clearRenderables();
    // The same record stands in the list twice, so a removal that stopped at the first match would
    // leave one behind.
    for (StandardRenderable* record : {&first, &other, &first})
        pass.addRenderable(record);
    pass.removeRenderable(&first);
    pass.removeRenderable(&untextured);
    const std::vector<StandardRenderable*> left(pass.getRenderables().begin(), pass.getRenderables().end());
    EXPECT_EQ(left, (std::vector<StandardRenderable*>{&other}));
}

TEST_F(TessListPassTest, ALineWidthIsAppliedOnlyWhenItChangesAndThePassKeepsTheLastOne)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    LineRenderQueue pass;
    prepare(pass, program("Tess_Line"), TessVertexLayouts::coloured());
    // The empty line has a width of its own, 8, placed between 2 and 4. If the pass set widths for
    // lines it doesn't draw, the number of calls would give it away.
    LineRenderable thin = line(2.0f), thinAgain = line(2.0f), wide = line(4.0f), empty = line(8.0f);
    empty.segmentCount = 0;
    for (LineRenderable* record : {&thin, &thinAgain, &empty, &wide})
        pass.addRenderable(record);

    // Starts from the default states, so that the calls counted below don't depend on what an
    // earlier test left behind.
    m_pRenderer->restoreDefaultStates();
    {
        GLCallCounter counter;
        DrawStateRecorder recorder;
        pass.render(nullptr);
        ASSERT_EQ(recorder.draws().size(), 3u);
        EXPECT_EQ(recorder.draws()[0].mode, GLenum(GL_LINES));
        EXPECT_EQ(recorder.draws()[0].count, 2);
        EXPECT_FLOAT_EQ(recorder.draws()[0].lineWidth, 2.0f);
        EXPECT_FLOAT_EQ(recorder.draws()[1].lineWidth, 2.0f);
        EXPECT_FLOAT_EQ(recorder.draws()[2].lineWidth, 4.0f);
        // One call for 2 and one for 4. The second thin line repeats the width, and the empty one
        // is passed over before its width is looked at.
        EXPECT_EQ(counter.count("LineWidth"), 2);
    }
    // The last width stays in the pass's own rasterizer description, which the second frame below
    // starts from.
    EXPECT_FLOAT_EQ(pass.getRasterizerState()->getDesc().lineWidth, 4.0f);

    // Whatever was drawn between, the next frame applies the pass's state with the kept width,
    // so a line of that width needs nothing more.
    m_pRenderer->restoreDefaultStates();
    pass.clearRenderables();
    pass.addRenderable(&wide);
    GLCallCounter counter;
    DrawStateRecorder recorder;
    pass.render(nullptr);
    ASSERT_EQ(recorder.draws().size(), 1u);
    EXPECT_FLOAT_EQ(recorder.draws()[0].lineWidth, 4.0f);
    // The single call comes from applying the pass's state after the reset.
    EXPECT_EQ(counter.count("LineWidth"), 1);
}

TEST_F(TessListPassTest, AFontPassDrawsOnlyWhenItsFirstRenderableHasTheTexturesItsKindNeeds)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* glyphs = texture({0xFFFFFFFF});
    Texture* background = texture({0x808080FF});
    FontRenderable glyphsOnly = texturedRecord<FontRenderable>(glyphs);
    FontRenderable both = texturedRecord<FontRenderable>(glyphs);
    both.backgroundTexture = background;
    // Copied from the complete record and then stripped of its background, so the two differ in
    // nothing else.
    FontRenderable missingBackground = both;
    missingBackground.backgroundTexture = nullptr;

    struct Case
    {
        const char* name;
        std::int32_t kind;
        std::vector<FontRenderable*> list;
        std::size_t draws;
    };
    // The first record decides for the whole list. In the first case two complete records follow,
    // yet nothing is drawn; in the second the incomplete one comes later and is still drawn.
    const Case cases[] = {
        {"kind 1 without background first", 1, {&glyphsOnly, &both, &both}, 0},
        {"kind 1 with both", 1, {&both, &missingBackground}, 2},
        {"kind 0 with its texture", 0, {&glyphsOnly}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FontRenderQueue pass(c.kind);
        // Kind 0 samples one texture and kind 1 two, so each kind needs its matching test program.
        prepare(pass, program(c.kind == 0 ? "TessTestTextured" : "TessTestTwoTextures"), TessVertexLayouts::textured());
        pass.initDepthStencilStatePair(DepthStencilState::DepthStencilDesc());
        BlendState::BlendDesc blend;
        // Blending is switched on here and reset by restoreDefaultStates below, so the last blend
        // description shows whether the pass applied its states.
        blend.blendEnable = true;
        pass.initBlendState(blend);
        for (FontRenderable* record : c.list)
            pass.addRenderable(record);
        m_pRenderer->restoreDefaultStates();
        DrawStateRecorder recorder;
        pass.render(0, nullptr);
        ASSERT_EQ(recorder.draws().size(), c.draws);
        EXPECT_EQ(m_pRenderer->getLastBlendDesc()->blendEnable, c.draws != 0) << "states applied only to draw";
        for (const auto& draw : recorder.draws())
        {
            EXPECT_EQ(draw.unit0, glyphs->getDeviceName());
            // A later renderable without its background keeps the pair bound before it.
            EXPECT_EQ(draw.unit1, c.kind == 1 ? background->getDeviceName() : 0u);
        }
        // Unit 1 must be free again whether or not something was drawn.
        EXPECT_EQ(m_pRenderer->getCachedTextureName(1), 0u);
    }
}

TEST_F(TessListPassTest, TheWidgetPassTestsDepthExactlyForFlaggedRenderables)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    WidgetRenderQueue pass;
    prepare(pass, program("Tess_Widget"), TessVertexLayouts::coloured());
    // The pair sets the testing flag whatever the descriptor says.
    DepthStencilState::DepthStencilDesc desc;
    desc.depthEnable = false;
    pass.initDepthStencilStatePair(desc);
    // The order covers a change in both directions as well as two equal flags in a row, for true
    // and for false.
    const bool flags[] = {true, false, false, true, true, false};
    // Sized once at the start, because the pass keeps the addresses of the elements and a growing
    // vector would move them.
    std::vector<WidgetRenderable> records(std::size(flags));
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        records[i].quadCount = 1;
        records[i].vertexBuffer = colouredVertices(1, kHalfScreen);
        records[i].indexBuffer = quadIndices(1, false);
        records[i].depthTest = flags[i] ? 1 : 0;
        pass.addRenderable(&records[i]);
    }
    DrawStateRecorder recorder;
    pass.render(0, nullptr);
    ASSERT_EQ(recorder.draws().size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(recorder.draws()[i].depthTest, flags[i]) << i;
}

TEST(PureColorBlockRenderable, BeginPolygonGivesAFreshArrayAndDestroyFreesIt)
{
    PureColorBlockRenderable blocks;
    EXPECT_EQ(blocks.getCapacity(), 0u);
    // No array exists before the first beginPolygon, so a caller must not write blocks until then.
    EXPECT_EQ(blocks.getBlocks(), nullptr);
    blocks.setMaxQuads(256);
    blocks.beginPolygon();
    ASSERT_NE(blocks.getBlocks(), nullptr);
    EXPECT_EQ(blocks.getCapacity(), 256u);
    EXPECT_EQ(blocks.getCount(), 0u);
    // The whole array is the renderable's to write (the sanitizer build checks the bounds).
    std::memset(blocks.getBlocks(), 0xAB, 256 * PureColorBlockRenderable::BlockBytes);
    blocks.setCount(300);
    // The count is clamped to the capacity, 300 to 256, so it can't reach past the array.
    EXPECT_EQ(blocks.getCount(), 256u);
    blocks.setMaxQuads(4);
    blocks.beginPolygon();
    // The second beginPolygon replaces the array with one of the new size, even a smaller one.
    // Pointers from an earlier getBlocks() must not be used after it.
    EXPECT_EQ(blocks.getCapacity(), 4u);
    // After destroy the object is back in the state it was constructed in, with no array and a
    // capacity of 0.
    blocks.destroy();
    EXPECT_EQ(blocks.getCapacity(), 0u);
    EXPECT_EQ(blocks.getBlocks(), nullptr);
}
}
}
