// Text widths and heights of the engine font against FreeType's own advances and bitmaps
// (freetype_oracle.py, python3-freetype).
#include "tests/engine/guifont/FixedAdvanceFont.h"
#include "tests/engine/guifont/FreeTypeOracle.h"
#include "tests/engine/guifont/GUIFontFixture.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
class GUIFontMeasureTest : public GUIFontFixture
{
protected:
    // Stores the file first, so both creations answer at once. The DEFAULT_HT16 twin is needed
    // because a space's glyph comes from the default font of its size.
    GUIFont* ht16()
    {
        useMediaFont();
        storeFile("DejaVuSans.ttf");
        m_pFonts->CreateFreeTypeFont(GUIString("DEFAULT_HT16"), 16.0f, GUIString("DejaVuSans.ttf"));
        return m_pFonts->CreateFreeTypeFont(GUIString("HT16"), 16.0f, GUIString("DejaVuSans.ttf"));
    }
    // One code per byte, so it suits ASCII text only.
    static std::vector<int> codesOf(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }
};
}

TEST_F(GUIFontMeasureTest, TheExtentIsTheAdvancesOrTheLastImageEdgeWhicheverReachesFurther)
{
    GUIFont* font = ht16();
    ASSERT_NE(font, nullptr);
    for (const std::string text : {"Hello, world", "Hello, world.", "f", "Wj"})
    {
        SCOPED_TRACE(text);
        const Oracle oracle = askFreeType(gamePath("DejaVuSans.ttf"), 16.0f, codesOf(text));
        ASSERT_EQ(oracle.glyphs.size(), text.size());
        for (const float scale : {1.0f, 1.5f})
        {
            float pen = 0.0f;
            float farthest = 0.0f;
            for (const OracleGlyph& glyph : oracle.glyphs)
            {
                // An image may reach past its own advance: with an edge at 6 and an advance of 5,
                // the text is 6 wide.
                farthest = std::max(farthest, pen + float(glyph.bearingX + glyph.width) * scale);
                pen += glyph.advance * scale;
            }
            EXPECT_FLOAT_EQ(font->GetTextExtent(GUIString(text.c_str()), scale), std::max(pen, farthest));
        }
    }
    // Markup and gradient marks take no room.
    const float plain = font->GetTextExtent(GUIString("Hello"), 1.0f);
    EXPECT_FLOAT_EQ(font->GetTextExtent(GUIString("\u25A2FFFF0000He\u25A8llo\u25A8\u25A5"), 1.0f), plain);
}

TEST_F(GUIFontMeasureTest, TheStringWidthSumsAdvancesWithoutTheGradientNotation)
{
    GUIFont* font = ht16();
    ASSERT_NE(font, nullptr);
    const Oracle oracle = askFreeType(gamePath("DejaVuSans.ttf"), 16.0f, codesOf("abHello"));
    float advances = 0.0f;
    for (const OracleGlyph& glyph : oracle.glyphs)
        advances += glyph.advance;
    // Both notations must reduce to "abHello": the opening with its two colours, the closing "$&"
    // and the colour mark add nothing.
    EXPECT_FLOAT_EQ(font->GetStringWidth(GUIString("ab&$[FF0000FF-0000FFFF]$Hello$&")), advances);
    EXPECT_FLOAT_EQ(font->GetStringWidth(GUIString("ab\u25A2FF00FF00Hello")), advances);
}

TEST_F(GUIFontMeasureTest, TheHeightIsLineSpacingPlusLineExtraSpaceScaled)
{
    GUIFont* font = ht16();
    ASSERT_NE(font, nullptr);
    // No codes are asked for, since the height depends on the font's metrics alone.
    const Oracle oracle = askFreeType(gamePath("DejaVuSans.ttf"), 16.0f, {});
    font->SetLineExtraSpace(3.0f);
    EXPECT_NEAR(font->GetTextHigh(GUIString("Hello"), 1.0f), oracle.lineSpacing + 3.0f, 1e-3);
    // The scale applies to the extra space too: a spacing of 19 would give (19 + 3) * 2 = 44.
    EXPECT_NEAR(font->GetTextHigh(GUIString("\u25A6""12\u25A7"), 2.0f), (oracle.lineSpacing + 3.0f) * 2.0f, 2e-3)
        << "an emoticon without an animation raises nothing";
}

TEST(GUIFontInterpreter, EveryMeasureLeavesNoLinkColourReadOrEmoticonOpen)
{
    FixedAdvanceFont font;
    // A link, a colour read and an emoticon id all left open by one text.
    font.GetTextExtent(GUIString("\u25A3{data\u25A6""3"), 1.0f);
    // Every character of this font advances 10, so a width tells how many were counted.
    EXPECT_FLOAT_EQ(font.GetTextExtent(GUIString("ab"), 1.0f), 20.0f);
    font.GetTextHigh(GUIString("x\u25A2FF"), 1.0f);
    // The letters a, b and c are also hex digits: a colour read left open by the text before would
    // swallow them and the width would fall short of 30.
    EXPECT_FLOAT_EQ(font.GetTextExtent(GUIString("abc"), 1.0f), 30.0f);
    EXPECT_FLOAT_EQ(font.GetStringWidth(GUIString("x\u25A2FF")), 10.0f);
    EXPECT_FLOAT_EQ(font.GetStringWidth(GUIString("abcdefgh")), 80.0f);
}
}
