// Head texts: the layout of lines, tags, gradients and pictures against a font whose numbers
// the test knows, the pending text of a picture that does not load, and the billboard drawing.
#include "client/objectrender/HeadTextRenderer.h"

#include "ObjectRenderTestSupport.h"
#include "WorldTextFixtureFont.h"

#include "engine/config/GlobalProperty.h"
#include "engine/guifont/GUIFont.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/TessRenderables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using QUADRON::CharacterInfo;
using QUADRON::CharacterInfoList;
using QUADRON::HeadTextRenderer;
using Metrics = WorldTextFixtureFont::Metrics;

// The glyph scale of the fixture font: 0.32 over its height of 20.
constexpr float HeadTextScale = 0.016f;

// A picture whose loading the test decides and counts.
class PictureTexture : public ZEPH::Texture
{
public:
    // The size is set here and not by load, so the layout can measure a picture whose load fails.
    PictureTexture(std::uint32_t width, std::uint32_t height)
        : ZEPH::Texture("picture.png", LT_MANUAL)
    {
        setSize(width, height, 1);
    }
    // The state becomes Loaded only on success, so a failed picture still counts as not loaded and
    // a later layout calls load again. The counter tells the two attempts apart.
    bool load() override
    {
        ++attempts;
        if (loads)
            setState(Loaded);
        return loads;
    }

    bool loads = true;
    int attempts = 0;
};

// What one layout call leaves behind. Both pending strings are empty when the layout is final;
// otherwise they hold the text and font name to lay out again.
struct Layout
{
    CharacterInfoList quads;
    ZEPH::String pendingText;
    ZEPH::String pendingFont;
};

// The list goes in with two stale quads, so the counts in the tests also prove that a layout
// starts from an empty list. Texts without a picture tag can leave the finder empty.
Layout layOut(const std::string& text, const HeadTextRenderer::PictureFinder& pictures = {})
{
    WorldTextFixtureFont font;
    Layout layout;
    layout.quads.resize(2);
    HeadTextRenderer::renderHeadText(ZEPH::String(text), layout.pendingText, layout.pendingFont, layout.quads,
                                     ZEPH::String("HT24"), 0.0f, font, pictures);
    return layout;
}

// The glyph quad of the character with its baseline at baselineY and the pen at penX, centred
// on a line advance.
CharacterInfo expectedGlyph(char c, float penX, float lineAdvance, float baselineY)
{
    const Metrics m = WorldTextFixtureFont::metricsOf(std::uint16_t(c));
    CharacterInfo quad;
    quad.width = m.width * HeadTextScale;
    quad.height = m.height * HeadTextScale;
    // Every glyph of a line is moved left by the same half advance, which puts the middle of the
    // line at x = 0.
    quad.x = penX + m.offsetX * HeadTextScale - lineAdvance * 0.5f;
    // y is the lower edge: the quad's top lies the scaled offsetY below baselineY, and the height
    // is taken off from there.
    quad.y = baselineY - m.offsetY * HeadTextScale - quad.height;
    return quad;
}

// Takes the visible characters only, since tags have no width. The characters must be plain ASCII:
// a negative char would turn into a large code in the cast.
float advanceOf(const std::string& text)
{
    float advance = 0.0f;
    for (char c : text)
        advance += HeadTextScale * WorldTextFixtureFont::metricsOf(std::uint16_t(c)).advance;
    return advance;
}

// Positions get a wider tolerance than sizes because the pen adds up rounding errors along the
// line, while a size is a single product.
void expectPlace(const CharacterInfo& quad, const CharacterInfo& expected)
{
    EXPECT_NEAR(quad.x, expected.x, 1e-5f);
    EXPECT_NEAR(quad.y, expected.y, 1e-5f);
    EXPECT_NEAR(quad.width, expected.width, 1e-6f);
    EXPECT_NEAR(quad.height, expected.height, 1e-6f);
}

// The plain line's quads with its baseline at baselineY.
void expectLine(const CharacterInfoList& quads, std::size_t first, const std::string& line, float baselineY)
{
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test goes
    // on.
    ASSERT_GE(quads.size(), first + line.size());
    float pen = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        SCOPED_TRACE(std::string("character ") + line[i]);
        expectPlace(quads[first + i], expectedGlyph(line[i], pen, advanceOf(line), baselineY));
        pen += HeadTextScale * WorldTextFixtureFont::metricsOf(std::uint16_t(line[i])).advance;
    }
}

// Compares packed colours, so float differences too small to change a channel's stored value do
// not count. Each corner must match, which means a flat colour without a gradient.
void expectColours(const CharacterInfo& quad, const ZEPH::Color& colour)
{
    for (const ZEPH::Color& corner : quad.colors)
        EXPECT_EQ(corner.getAsARGB(), colour.getAsARGB());
}
}

TEST(HeadTextRenderer, LinesSplitAtLineFeedsStandOnTheLastBaseline)
{
    // Empty lines take no room, whether in the middle, at the start or at the end, so all three
    // texts give the same four quads. The last line stands at 0 and the one before it at 0.32,
    // which is the font height of 20 times 0.016.
    for (const char* text : {"ab\ncd", "ab\n\ncd", "\nab\ncd\n"})
    {
        SCOPED_TRACE(text);
        const Layout layout = layOut(text);
        ASSERT_EQ(layout.quads.size(), 4u);
        expectLine(layout.quads, 0, "ab", 0.32f);
        expectLine(layout.quads, 2, "cd", 0.0f);
        for (const CharacterInfo& quad : layout.quads)
        {
            EXPECT_FALSE(quad.isImage);
            expectColours(quad, ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
        }
    }
    // The two stale quads that layOut puts in must be gone even though there is nothing to lay
    // out.
    EXPECT_TRUE(layOut("").quads.empty());
}

TEST(HeadTextRenderer, ColourOutlineAndWeightTagsAndOtherLettersAsText)
{
    // The digits are read as alpha, red, green, blue, so FFFF0000 is opaque red. A colour holds
    // until the next tag, and the tags neither draw nor widen the line: it is centred as plain
    // "abcdef".
    const Layout colours = layOut("[C=FFFF0000]abc[C=FF00FF00]def");
    ASSERT_EQ(colours.quads.size(), 6u);
    expectLine(colours.quads, 0, "abcdef", 0.0f);
    for (int i = 0; i < 6; ++i)
    {
        const ZEPH::Color red(1.0f, 0.0f, 0.0f, 1.0f);
        const ZEPH::Color green(0.0f, 1.0f, 0.0f, 1.0f);
        expectColours(colours.quads[i], i < 3 ? red : green);
    }

    struct Case
    {
        const char* text;
        float offset;
        ZEPH::Color colour;
    };
    // Both tags add four moved copies of the glyph. With B they are dark grey and 0.015 away,
    // forming an outline; with W they keep the text colour and lie 0.003 away, which thickens the
    // stroke.
    const Case copies[] = {
        {"[B=1]x", 0.015f, ZEPH::Color(0.133f, 0.133f, 0.133f, 1.0f)},
        {"[W=3]x", 0.003f, ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f)},
    };
    // The copies sit on the diagonals only, in this fixed order, which the index i below relies
    // on.
    const float signs[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
    for (const Case& c : copies)
    {
        SCOPED_TRACE(c.text);
        const Layout layout = layOut(c.text);
        ASSERT_EQ(layout.quads.size(), 5u);
        const CharacterInfo glyph = expectedGlyph('x', 0.0f, advanceOf("x"), 0.0f);
        for (int i = 0; i < 4; ++i)
        {
            CharacterInfo moved = glyph;
            moved.x += signs[i][0] * c.offset;
            moved.y += signs[i][1] * c.offset;
            expectPlace(layout.quads[i], moved);
            expectColours(layout.quads[i], c.colour);
        }
        // The glyph itself closes the list at its unmoved place, after its four copies.
        expectPlace(layout.quads[4], glyph);
        expectColours(layout.quads[4], ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }

    // Other tag letters are text, and so is a '[' without '=' two characters on.
    const Layout other = layOut("[Q=1]x");
    // Only the brackets disappear from "[Q=1]x", leaving Q, =, 1 and x. In "[ab]" the character
    // two on from '[' is 'b', so both brackets are drawn as well.
    ASSERT_EQ(other.quads.size(), 4u);
    expectLine(other.quads, 0, "Q=1x", 0.0f);
    const Layout bracket = layOut("[ab]");
    ASSERT_EQ(bracket.quads.size(), 4u);
    expectLine(bracket.quads, 0, "[ab]", 0.0f);
}

TEST(HeadTextRenderer, AGradientGivesEachCharacterTwoColoursOfItsRun)
{
    const std::string text = "&$[FF0000FF-0000FFFF]$abc$&d";
    ZEPH::GradientRunQueue runs;
    // The expected colours come from the font's own parser run on the same text, so the test
    // checks how the layout hands them out and does not repeat the blending arithmetic.
    ZEPH::GUIFont::ParseRichText(ZEPH::GUIString(text.c_str()), runs);
    ASSERT_EQ(runs.size(), 1u);
    const ZEPH::GradientRun run = runs.front();
    // Three characters need four colours, one for each boundary between or beside them. The 'd'
    // after the span belongs to no run.
    ASSERT_EQ(run.size(), 4u);

    const Layout layout = layOut(text);
    ASSERT_EQ(layout.quads.size(), 4u);
    expectLine(layout.quads, 0, "abcd", 0.0f);
    // Corners 0 and 2 take the colour where the character begins, 1 and 3 the one where it ends:
    // 'b' goes from run[1] to run[2]. Neighbours share a colour, so the gradient shows no step
    // between them.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const CharacterInfo& quad = layout.quads[i];
        EXPECT_EQ(quad.colors[0].getAsARGB(), run[i].getAsARGB());
        EXPECT_EQ(quad.colors[2].getAsARGB(), run[i].getAsARGB());
        EXPECT_EQ(quad.colors[1].getAsARGB(), run[i + 1].getAsARGB());
        EXPECT_EQ(quad.colors[3].getAsARGB(), run[i + 1].getAsARGB());
    }
    // After the span the current colour again.
    expectColours(layout.quads[3], ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST(HeadTextRenderer, APictureLineIsOnePointOneTimesItsHeightAndAFailedLoadStaysPending)
{
    PictureTexture picture(20, 10);
    std::string asked;
    // Notes the name it is asked for, which must be the bare text between '=' and ']', and hands
    // out a pointer to the local picture, which therefore has to outlive the layout.
    const HeadTextRenderer::PictureFinder find = [&](const ZEPH::String& name) {
        asked = std::string(name);
        return &picture;
    };
    const Layout layout = layOut("a\n[P=star]", find);
    EXPECT_EQ(asked, "star");
    ASSERT_EQ(layout.quads.size(), 2u);
    const float pictureHeight = 10.0f * HeadTextScale;
    // The picture is 10 x 0.016 = 0.16 high, so the line above it stands at 0.176 and not at the
    // 0.32 of a text line.
    expectLine(layout.quads, 0, "a", 1.1f * pictureHeight);
    const CharacterInfo& quad = layout.quads[1];
    EXPECT_TRUE(quad.isImage);
    EXPECT_EQ(quad.texture, &picture);
    // The picture is 0.32 wide and alone on its line, so centring starts it at -0.16. Its lower
    // edge rests on the baseline itself, without the offset a glyph has.
    EXPECT_NEAR(quad.x, -10.0f * HeadTextScale, 1e-6f);
    EXPECT_NEAR(quad.y, 0.0f, 1e-6f);
    EXPECT_NEAR(quad.width, 20.0f * HeadTextScale, 1e-6f);
    EXPECT_NEAR(quad.height, pictureHeight, 1e-6f);
    EXPECT_TRUE(layout.pendingText.empty());
    EXPECT_TRUE(layout.pendingFont.empty());

    // A picture that does not load keeps the text pending, laid out all the same, and is tried
    // again by the next layout of the pending text, which ends the wait once it loads.
    PictureTexture failing(8, 8);
    failing.loads = false;
    WorldTextFixtureFont font;
    CharacterInfoList quads;
    ZEPH::String pendingText;
    ZEPH::String pendingFont;
    const auto findFailing = [&](const ZEPH::String&) { return &failing; };
    HeadTextRenderer::renderHeadText(ZEPH::String("x[P=gone]"), pendingText, pendingFont, quads, ZEPH::String("HT24"),
                                     0.0f, font, findFailing);
    // One quad for the 'x' and one for the picture, although its load has failed.
    EXPECT_EQ(quads.size(), 2u);
    EXPECT_EQ(pendingText, "x[P=gone]");
    EXPECT_EQ(pendingFont, "HT24");
    EXPECT_EQ(failing.attempts, 1);
    failing.loads = true;
    // The pending strings serve as input and output of the same call. The layout must be done with
    // the text and font name before it clears them, or it would lose what it is reading.
    HeadTextRenderer::renderHeadText(pendingText, pendingText, pendingFont, quads, pendingFont, 0.0f, font,
                                     findFailing);
    EXPECT_EQ(failing.attempts, 2);
    // Still two and not four: the second layout replaces the first one's quads.
    EXPECT_EQ(quads.size(), 2u);
    EXPECT_TRUE(pendingText.empty());
    EXPECT_TRUE(pendingFont.empty());
}

namespace
{
class HeadTextDrawTest : public ObjectRenderTest
{
protected:
    void SetUp() override
    {
        ObjectRenderTest::SetUp();
        // Each test gets a fresh property store, and TearDown destroys it, so a switch set in one
        // test cannot reach the next. The singleton owns the object; the pointer kept here is only
        // for access.
        properties = ZEPH::Singleton<ZEPH::GlobalProperty>::replace(true);
        camera.setPosition(ZEPH::Vector3(0.0f, 0.0f, -5.0f));
        camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, 1.0f));
        WorldTextFixtureFont font;
        ZEPH::String pending;
        ZEPH::String pendingFont;
        // The glyphs of "ab" are laid out once here, and the tests then vary only the camera and
        // the drawing arguments.
        HeadTextRenderer::renderHeadText(ZEPH::String("ab"), pending, pendingFont, quads, ZEPH::String("HT24"), 0.0f,
                                         font, {});
    }
    void TearDown() override
    {
        ZEPH::Singleton<ZEPH::GlobalProperty>::destroy();
        ObjectRenderTest::TearDown();
    }

    // Counts what has been written since the last beginRender, so draws within one frame add up.
    std::uint16_t drawnGlyphs() { return manager->getFontRenderable(nullptr, 1)->quadCount; }
    // The first vertex's position.
    ZEPH::Vector3 firstVertex()
    {
        float position[3];
        std::memcpy(position, manager->getFontRenderable(nullptr, 1)->quads, 12);
        return {position[0], position[1], position[2]};
    }

    ZEPH::GlobalProperty* properties = nullptr;
    ZEPH::Camera camera{0, false};
    CharacterInfoList quads;
};
}

TEST_F(HeadTextDrawTest, GlyphsFaceTheCameraAndScaleAndRiseWithDistance)
{
    const ZEPH::Vector3 position(1.0f, 2.0f, 3.0f);
    // Looking along +z the frame's X axis points to -x and the text lies 0.072 toward the camera.
    HeadTextRenderer::drawHeadText(quads, position, false, 1.0f, camera, 0);
    ASSERT_EQ(drawnGlyphs(), 2u);
    // The camera stands at (0, 0, -5), off to the side of the text, yet the shift is purely along
    // z. The frame thus follows the camera's direction and not the line to the text.
    const ZEPH::Vector3 near = firstVertex();
    EXPECT_NEAR(near.x, position.x - quads[0].x, 1e-5f);
    EXPECT_NEAR(near.y, position.y + quads[0].y, 1e-5f);
    EXPECT_NEAR(near.z, position.z - 0.072f, 1e-5f);
    std::uint32_t colour = 0;
    std::memcpy(&colour, manager->getFontRenderable(nullptr, 1)->quads + 12, 4);
    EXPECT_EQ(colour, 0xFFFFFFFFu);

    // Starts a new frame, so that firstVertex reads the coming draw and not the previous one.
    manager->endRender();
    manager->beginRender();
    // 20 units away: twice the size and 0.4 higher.
    camera.setPosition(ZEPH::Vector3(1.0f, 2.0f, -17.0f));
    // The third argument turns the distance scaling on. The factor of 2 also applies to the lift
    // toward the camera, which grows from 0.072 to 0.144.
    HeadTextRenderer::drawHeadText(quads, position, true, 1.0f, camera, 0);
    const ZEPH::Vector3 far = firstVertex();
    EXPECT_NEAR(far.x, position.x - 2.0f * quads[0].x, 1e-5f);
    EXPECT_NEAR(far.y, position.y + 0.4f + 2.0f * quads[0].y, 1e-5f);
    EXPECT_NEAR(far.z, position.z - 2.0f * 0.072f, 1e-5f);

    manager->endRender();
    manager->beginRender();
    // Seen from the front the frame turns round: its X axis points to +x.
    HeadTextRenderer::drawHeadText(quads, position, false, 1.0f, camera, 2);
    // The camera is still 20 units away, but with the flag off the offset is the plain quads[0].x
    // again, neither doubled nor raised.
    EXPECT_NEAR(firstVertex().x, position.x + quads[0].x, 1e-5f);
}

TEST_F(HeadTextDrawTest, ASteepCameraOrTheGlobalSwitchShowsNoHeadText)
{
    // Almost straight down. The camera's direction alone decides here: the text and the camera
    // keep their places, and the last draw of this test succeeds from there.
    camera.setDirection(ZEPH::Vector3(0.0f, -1.0f, 0.05f));
    HeadTextRenderer::drawHeadText(quads, ZEPH::Vector3(), true, 1.0f, camera, 0);
    EXPECT_EQ(drawnGlyphs(), 0u);
    // Level again, so the zero count that follows can only come from the switch.
    camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, 1.0f));
    properties->setBoolProperty("DisableRenderHeadText", true);
    HeadTextRenderer::drawHeadText(quads, ZEPH::Vector3(), true, 1.0f, camera, 0);
    EXPECT_EQ(drawnGlyphs(), 0u);
    properties->setBoolProperty("DisableRenderHeadText", false);
    // The same call now draws both glyphs. The switch is therefore read at each draw, and the
    // zeros above did not come from an empty list.
    HeadTextRenderer::drawHeadText(quads, ZEPH::Vector3(), true, 1.0f, camera, 0);
    EXPECT_EQ(drawnGlyphs(), 2u);
}
