// Line breaking with a font of fixed advances (10 pixels a character, lines 20 high), so that
// every break can be worked out by hand.
#include "tests/engine/guifont/FixedAdvanceFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// The colour continuation that starts every line after the first: U+25A2 and AARRGGBB.
std::string colourCode(const char* digits) { return std::string("\u25A2") + digits; }
// Opaque white is the default colour of split, so cases without a colour code of their own expect
// it on each continued line.
const std::string White = colourCode("FFFFFFFF");

// Returns the lines as UTF-8 strings that can be compared with literals. The colour is the one in
// force where the text begins: the first line doesn't spell it out, the later ones do.
std::vector<std::string> split(GUIFont& font, float width, const char* text, bool breakAnywhere,
                               const Color& colour = Color(1.0f, 1.0f, 1.0f, 1.0f),
                               std::vector<float>* heightsOut = nullptr)
{
    GUIFont::LineList lines;
    GUIFont::HeightList heights;
    font.SplitStringToMultiLine(width, colour, GUIString(text), lines, heights, breakAnywhere);
    EXPECT_EQ(lines.size(), heights.size());
    if (heightsOut != nullptr)
        heightsOut->assign(heights.begin(), heights.end());
    std::vector<std::string> result;
    for (const GUIString& line : lines)
        result.emplace_back(line.c_str());
    return result;
}
}

TEST(GUIFontLineSplit, BreaksLinesAsTheyFitAndContinuesColourAndLinkOnEach)
{
    struct Case
    {
        const char* name;
        float width;
        std::string text;
        bool breakAnywhere;
        std::vector<std::string> lines;
    };
    // The link's opening mark carries its data in braces and has a closing mark of its own, while
    // one and the same mark opens and closes a gradient stretch.
    const std::string link = "\u25A3{id}";
    const std::string linkEnd = "\u25A4";
    const std::string mark = "\u25A8";
    // Widths count visible characters only. "aaa bbb" needs 70: at 50 it breaks before the space,
    // leaving " bbb" with 40, and at exactly 70 it still fits. A wrapped link is closed at the
    // line's end and opened again on the next, ahead of the colour code. The closed gradient
    // stretch moves down as a unit, since "ab " and "cdef" together need 70 of the 40 available.
    // The raw notation shows just "ab cd", which is 50 and fits.
    const Case cases[] = {
        {"the space at a wrap starts the next line", 50.0f, "aaa bbb", false, {"aaa", White + " bbb"}},
        {"words that fit share a line", 70.0f, "aaa bbb", false, {"aaa bbb"}},
        {"break anywhere fills every line", 30.0f, "ab cd ef", true, {"ab ", White + "cd ", White + "ef"}},
        {"break anywhere ignores the spaces", 40.0f, "abcdefghij", true, {"abcd", White + "efgh", White + "ij"}},
        {"a link wrapped inside", 40.0f, link + "abc def" + linkEnd, false,
         {link + "abc" + linkEnd, link + White + " def" + linkEnd}},
        {"a colour code continues", 30.0f, colourCode("80FF0000") + "aaa bbb", false,
         {colourCode("80FF0000") + "aaa", colourCode("80FF0000") + " bbb"}},
        {"an alpha byte below 0x10 keeps eight digits", 30.0f, colourCode("0AFF0000") + "aaa bbb", false,
         {colourCode("0AFF0000") + "aaa", colourCode("0AFF0000") + " bbb"}},
        {"a line feed", 100.0f, "ab\ncd", false, {"ab", White + "cd"}},
        {"a line feed in break-anywhere mode", 100.0f, "ab\ncd", true, {"ab", White + "cd"}},
        {"two line feeds leave an empty line", 100.0f, "ab\n\ncd", false, {"ab", White, White + "cd"}},
        {"a last line feed adds no line", 100.0f, "ab\n", false, {"ab"}},
        {"an empty text", 100.0f, "", false, {}},
        {"a word wider than the width stands alone", 30.0f, "abcdefgh ij", false, {"abcdefgh", White + " ij"}},
        {"a gradient stretch is kept whole", 40.0f, "ab " + mark + "cdef" + mark, false,
         {"ab ", White + mark + "cdef" + mark}},
        {"a raw gradient notation counts only its text", 50.0f, "ab &$[FF0000FF]$cd$&", false,
         {"ab &$[FF0000FF]$cd$&"}},
        {"a stretch never closed goes on the last line", 100.0f, "ab " + mark + "cd", false, {"ab " + mark + "cd"}},
        {"markup inside a word keeps its place", 100.0f, "HP:" + colourCode("FFFF0000") + "100", false,
         {"HP:" + colourCode("FFFF0000") + "100"}},
        {"a unit without a glyph takes no room", 20.0f, "ab\u4E2Dcd", true, {"ab\u4E2D", White + "cd"}},
        {"nor in a word", 20.0f, "ab\u4E2D cd", false, {"ab\u4E2D", White + " cd"}},
    };
    // One font serves all the cases, so markup left open by one text, such as the stretch never
    // closed, must not leak into the next.
    FixedAdvanceFont font;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split(font, c.width, c.text.c_str(), c.breakAnywhere), c.lines);
    }
}

TEST(GUIFontLineSplit, LinesStartWithTheColourGivenAndAreAsHighAsTheFontsLines)
{
    // Each line's height is the font's spacing plus the extra space: 18 + 4 = 22.
    FixedAdvanceFont font(18.0f);
    font.SetLineExtraSpace(4.0f);
    std::vector<float> heights;
    const std::vector<std::string> lines =
        split(font, 30.0f, "abc def ghi", false, Color(1.0f, 0.0f, 0.0f, 0.5f), &heights);
    // The code puts alpha first, though Color takes it last. An alpha of 0.5 is 127.5 of 255,
    // rounded up to 128, which is 80 in hex.
    const std::string halfRed = colourCode("80FF0000");
    EXPECT_EQ(lines, (std::vector<std::string>{"abc", halfRed + " def", halfRed + " ghi"}));
    EXPECT_EQ(heights, (std::vector<float>{22.0f, 22.0f, 22.0f}));
    // The split leaves nothing open for the next text.
    EXPECT_EQ(split(font, 100.0f, "ab", false), std::vector<std::string>{"ab"});
}

TEST(GUIFontLineSplit, WrappedLinksCarryAtMostTheLongestLinkData)
{
    FixedAdvanceFont font;
    // The link data is repeated on each wrapped line, so without a limit these 5000 characters
    // would be copied some fifty times.
    std::string text = "\u25A3{" + std::string(5000, 'd') + "}";
    for (int i = 0; i < 50; ++i)
        text += "ab ";
    text += "\u25A4";
    GUIFont::LineList lines;
    GUIFont::HeightList heights;
    font.SplitStringToMultiLine(30.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), GUIString(text.c_str()), lines, heights);
    // "ab" takes the first line, and each following " ab" fills the 30 pixels exactly, which makes
    // 50 lines. The space after the last word no longer fits and gets the 51st.
    ASSERT_EQ(lines.size(), 51u);
    // The first line holds the text as given; the lines that continue it carry cut data.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(lines[i].length(), GUIFont::MaxLinkData + 20u);
    // The link mark is three bytes in UTF-8, so six bytes reach to the second "d": the cut data
    // keeps its beginning, and the link is still opened properly.
    EXPECT_EQ(std::string(lines[1].c_str()).substr(0, 6), "\u25A3{dd");
}
}
