// Rich-text markup: colour codes, gradient notation and runs, links; and how a line is drawn
// into a glyph buffer with its shadow, border and gradient corners.
#include "tests/engine/guifont/FixedAdvanceFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
void expectColour(const Color& actual, const Color& expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

FontBufferList draw(GUIFont& font, const std::string& text, GUITextDrawArgs args = {},
                    const Color& colour = Color(1.0f, 1.0f, 1.0f, 1.0f))
{
    FontBufferList glyphs;
    args.output = &glyphs;
    font.RenderText(GUIString(text.c_str()), args, colour);
    return glyphs;
}
}

// Found at every place of texts of every length around the eight compared at once, and not
// mistaken for a unit that shares its low byte.
TEST(GUIRichText, EitherUnitIsFoundWhereverItStands)
{
    for (std::size_t length = 0; length <= 19; ++length)
    {
        std::vector<std::uint16_t> units(length, 0x265E);
        EXPECT_FALSE(HasEitherUnit(units.data(), units.size(), '^', '#')) << length;
        for (std::size_t at = 0; at < length; ++at)
            for (const std::uint16_t wanted : {std::uint16_t('^'), std::uint16_t('#')})
            {
                units.assign(length, 0x265E);
                units[at] = wanted;
                EXPECT_TRUE(HasEitherUnit(units.data(), units.size(), '^', '#')) << length << " at " << at;
            }
    }
}

TEST(GUIRichText, AColourCodeReadsAlphaRedGreenBlue)
{
    FixedAdvanceFont font;
    const FontBufferList halfRed = draw(font, "\u25A2" "80FF0000a");
    ASSERT_EQ(halfRed.size(), 1u);
    expectColour(halfRed[0].colours.topLeft, Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    const FontBufferList green = draw(font, "a\u25A2" "FF00FF00b\u25A5c");
    ASSERT_EQ(green.size(), 3u);
    expectColour(green[0].colours.topLeft, Color(1.0f, 1.0f, 1.0f, 1.0f));
    expectColour(green[1].colours.bottomRight, Color(0.0f, 1.0f, 0.0f, 1.0f));
    // The reset gives the default colour.
    expectColour(green[2].colours.topLeft, Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(draw(font, "\u25A2" "FF00FF").size(), 0u) << "digits cut off by the end draw nothing";
    expectColour(draw(font, "a")[0].colours.topLeft, Color(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST(GUIRichText, GradientNotationBecomesMarkedTextAndOneRunPerNotation)
{
    struct Case
    {
        const char* text;
        std::string parsed;
        std::size_t runs;
    };
    const std::string mark = "\u25A8";
    const Case cases[] = {
        {"x&y", "x&y", 0},
        {"x&y&$[FF0000FF]$z$&", "xy" + mark + "z" + mark, 1},
        {"ab&$[FF0000FF-0000FFFF]$hello$&cd", "ab" + mark + "hello" + mark + "cd", 1},
        {"a&$[FF0000FF]$b$&&$no bracket$&c", "a" + mark + "b" + mark + "c", 1},
        {"&$[FF0000FF-00FF00FF-0000FFFF-FFFFFFFF]$ab$&", "ab", 0},
        {"&$[FF0000FF]$ab$&&$[FF0000FF-00FF00FF-0000FFFF-FFFFFFFF]$c$&", mark + "ab" + mark + "c", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        GradientRunQueue runs;
        EXPECT_EQ(std::string(GUIFont::ParseRichText(GUIString(c.text), runs).c_str()), c.parsed);
        EXPECT_EQ(runs.size(), c.runs);
    }
    GradientRunQueue runs;
    GUIFont::ParseRichText(GUIString("ab&$[FF0000FF-0000FFFF]$hello$&cd"), runs);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        expectColour(runs[0][i], Color(1.0f - float(i) / 5.0f, 0.0f, float(i) / 5.0f, 1.0f));
}

TEST(GUIRichText, RunsHoldOneColourMoreThanTheirCharacters)
{
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    const Color blue(0.0f, 0.0f, 1.0f, 0.5f);
    const ColourList colours = GUIFont::ParseColourList("FF0000FF-0000FF80");
    ASSERT_EQ(colours.size(), 2u);
    expectColour(colours[0], red);
    expectColour(colours[1], Color(0.0f, 0.0f, 1.0f, 128.0f / 255.0f));

    GradientRunQueue runs;
    GUIFont::BuildGradientRun(3, ColourList{red}, runs);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 4u);
    for (const Color& colour : runs[0])
        expectColour(colour, red);

    GUIFont::BuildGradientRun(5, ColourList{red, blue}, runs);
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[1].size(), 6u);
    expectColour(runs[1][0], red);
    expectColour(runs[1][2], Color(0.6f, 0.0f, 0.4f, 0.8f));
    expectColour(runs[1][5], blue);

    // Three colours over four characters: the first pair takes the extra step.
    GUIFont::BuildGradientRun(4, ColourList{red, blue, red}, runs);
    ASSERT_EQ(runs.size(), 3u);
    ASSERT_EQ(runs[2].size(), 5u);
    expectColour(runs[2][2], blue);
    expectColour(runs[2][3], Color(0.5f, 0.0f, 0.5f, 0.75f));

    GUIFont::BuildGradientRun(1, ColourList{red, blue, red}, runs);
    GUIFont::BuildGradientRun(4, ColourList{}, runs);
    EXPECT_EQ(runs.size(), 3u) << "more colours than characters plus one, or none, add no run";
}

TEST(GUIRichText, ABorderedGlyphIsNineQuadsAndAShadowedOneTwo)
{
    FixedAdvanceFont font;
    GUITextDrawArgs args;
    args.x = 5.0f;
    args.y = 7.0f;
    args.shadowed = true;
    args.shadowColour = Color(0.0f, 0.0f, 1.0f, 1.0f);
    const FontBufferList shadowed = draw(font, "a b", args);
    ASSERT_EQ(shadowed.size(), 4u) << "the space's empty image draws nothing";
    // Image offset (1, -12): the glyph's box starts at (x + 1, y + baseline - 12).
    EXPECT_EQ(shadowed[0].corners[QC_TOP_LEFT], Vector3(7.0f, 12.0f, 0.0f));
    expectColour(shadowed[0].colours.topLeft, args.shadowColour);
    EXPECT_EQ(shadowed[1].corners[QC_TOP_LEFT], Vector3(6.0f, 11.0f, 0.0f));
    EXPECT_EQ(shadowed[3].corners[QC_TOP_LEFT], Vector3(26.0f, 11.0f, 0.0f)) << "two advances on";

    args.shadowed = false;
    args.bordered = true;
    const FontBufferList bordered = draw(font, "a", args);
    ASSERT_EQ(bordered.size(), 9u);
    EXPECT_EQ(bordered[0].corners[QC_TOP_LEFT], Vector3(5.0f, 10.0f, 0.0f));
    EXPECT_EQ(bordered[0].corners[QC_BOTTOM_RIGHT], Vector3(14.0f, 23.0f, 0.0f)) << "one pixel wider and higher";
    EXPECT_EQ(bordered[8].corners[QC_BOTTOM_RIGHT], Vector3(14.0f, 23.0f, 0.0f));
}

// Glyphs the table answers, and those a call answered once, are measured and drawn in runs
// between the markup; found through a call one unit at a time they measure and draw the same,
// quad for quad.
TEST(GUIRichText, GlyphsFromTheTableMeasureAndDrawAsGlyphsFromACall)
{
    FixedAdvanceFont font;
    const Rect clip(0.0f, 0.0f, 215.0f, 100.0f);
    GUITextDrawArgs args;
    args.x = 3.3f;
    args.y = 7.6f;
    args.clip = &clip;
    // Line feeds and tabs (glyphs without a bitmap) and "\u00e9" (none) are answered by a call,
    // again and again; a tab by another glyph than its own.
    const std::string text = "a\tb\nc\u00e9 \u25A2" "FFFF0000\nd\te\u25A5f\u00e9\u25A3{x}gh\u25A4\tij\nklmno";
    const FontBufferList runs = draw(font, text, args);
    const float runsWidth = font.GetTextExtent(GUIString(text.c_str()), 1.5f);
    font.AnswerFromTable(false);
    const FontBufferList units = draw(font, text, args);
    EXPECT_EQ(font.GetTextExtent(GUIString(text.c_str()), 1.5f), runsWidth);
    EXPECT_EQ(runsWidth, 1.5f * (FixedAdvanceFont::Advance * 28.0f)) << "the link data is not measured";
    ASSERT_EQ(runs.size(), 9u) << "the space draws nothing and the clip ends the line at the ninth glyph";
    ASSERT_EQ(units.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].corners, units[i].corners);
        EXPECT_EQ(runs[i].uv, units[i].uv);
        EXPECT_EQ(runs[i].colours, units[i].colours);
        EXPECT_EQ(runs[i].codePoint, units[i].codePoint);
    }
    expectColour(runs[3].colours.topLeft, Color(1.0f, 0.0f, 0.0f, 1.0f));
    expectColour(runs[5].colours.topLeft, Color(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST(GUIRichText, GradientCornersBlendLeftToRightAcrossEachGlyph)
{
    FixedAdvanceFont font;
    GradientRunQueue runs;
    const GUIString text = GUIFont::ParseRichText(GUIString("ab&$[FF0000FF-0000FFFF]$hello$&cd"), runs);
    GUITextDrawArgs args;
    args.runs = &runs;
    FontBufferList glyphs;
    args.output = &glyphs;
    font.RenderText(text, args, Color(1.0f, 1.0f, 1.0f, 0.5f));
    ASSERT_EQ(glyphs.size(), 9u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const ColourRect& corners = glyphs[2 + i].colours;
        const Color left(1.0f - float(i) / 5.0f, 0.0f, float(i) / 5.0f, 0.5f);
        const Color right(1.0f - float(i + 1) / 5.0f, 0.0f, float(i + 1) / 5.0f, 0.5f);
        expectColour(corners.topLeft, left);
        expectColour(corners.bottomLeft, left);
        expectColour(corners.topRight, right);
        expectColour(corners.bottomRight, right);
    }
    expectColour(glyphs[7].colours.topLeft, Color(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_TRUE(runs.empty()) << "drawing consumes the run";

    const ColourRect fourCorners(Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1));
    FontBufferList cornered;
    args.runs = nullptr;
    args.output = &cornered;
    font.RenderTextCornerColours(GUIString("ab"), args, fourCorners);
    ASSERT_EQ(cornered.size(), 2u);
    EXPECT_EQ(cornered[1].colours, fourCorners);
}

TEST(GUIRichText, LinkDataInBracesIsNotDrawn)
{
    FixedAdvanceFont font;
    EXPECT_EQ(draw(font, "\u25A3{item:42}link\u25A4").size(), 4u);
    EXPECT_EQ(draw(font, "\u25A3" "ab{data}\u25A4").size(), 2u);
    EXPECT_FLOAT_EQ(font.GetTextExtent(GUIString("\u25A3{item:42}link\u25A4"), 1.0f), 40.0f);
    EXPECT_EQ(draw(font, "{a}").size(), 3u) << "braces outside a link are text";
}
}
