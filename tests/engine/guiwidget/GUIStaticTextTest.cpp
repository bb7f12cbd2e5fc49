/*
 * Checks how a static text fits its window to its words and when it lays them out again. Each test
 * starts from a label of 300 × 200, changes its width, wrapping or text, and compares the pixel
 * size or the render text with what the font and the layout report.
 */
#include "engine/guifont/GUIFont.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "tests/engine/guiwindow/GUIWindowFontFixture.h"

namespace
{
using namespace ZEPH;

class GUIStaticTextTest : public GUIWindowFontFixture
{
protected:
    GUIStaticTextTest() { registerWidgetTypes(); }

    GUIStaticText* text(const char* caption)
    {
        auto* made = dynamic_cast<GUIStaticText*>(make("text", "StaticText"));
        EXPECT_NE(made, nullptr);
        made->SetArea(UDim(0, 10), UDim(0, 10), UDim(0, 300), UDim(0, 200));
        made->SetProperty("Text", caption);
        return made;
    }
};

TEST_F(GUIStaticTextTest, AllShowOneLineSizesTheWindowToOneLineOfTheTextAndAlignsItToTheBottom)
{
    GUIStaticText* label = text("Hello world");
    label->AllShowOneLine(false);
    EXPECT_EQ(label->GetPixelSize(), Vector2(300, 200));

    label->AllShowOneLine(true);
    GUIFont* font = label->GetFont();
    ASSERT_NE(font, nullptr);
    // The expected size comes from the font itself; the bounds below make sure that it is neither
    // trivial nor the old width of 300.
    const float width = font->GetTextExtent("Hello world", 1.0f);
    const float height = font->GetTextHigh("Hello world", 1.0f);
    EXPECT_GT(width, 40.0f);
    EXPECT_LT(width, 300.0f);
    // Window sizes are whole pixels.
    EXPECT_NEAR(label->GetPixelSize().x, width, 1.0f);
    EXPECT_NEAR(label->GetPixelSize().y, height, 1.0f);
    EXPECT_EQ(label->GetRenderText().GetTextVertAlign(), GUIRenderText::VA_BOTTOM);
    EXPECT_FALSE(label->GetRenderText().IsWordWrap());
}

TEST_F(GUIStaticTextTest, TheHeightFollowsTheWrappedText)
{
    GUIStaticText* label = text("one two three four five six seven eight nine ten eleven twelve");
    // Narrow enough to break the twelve words into several lines, without which the height would
    // prove little.
    label->SetWidth(UDim(0, 80));
    label->SetWordWrap(true);
    label->SetSelfAdaptionArea(true);
    const float lines = label->GetRenderText().GetTextStringList().size();
    EXPECT_GT(lines, 2);
    EXPECT_NEAR(label->GetPixelSize().y, label->GetTextStringHigh(), 1.0f);
}

TEST_F(GUIStaticTextTest, SettingTheBreakWordFlagToItsValueDoesNotLayOutAgain)
{
    GUIStaticText* label = text("one two three four five six seven eight");
    label->SetWidth(UDim(0, 80));
    label->SetWordWrap(true);
    label->SetProperty("TextSelfAdaptHigh", "true");
    const float adapted = label->GetPixelSize().y;
    // Taller lines, which only a new layout shows.
    label->GetRenderText().SetLineExtraSpace(20.0f);
    // The flag is false already, so the call must not lay out the text, and the wider spacing set
    // above stays unseen.
    label->SetProperty("TextBreakWord", "false");
    EXPECT_FLOAT_EQ(label->GetPixelSize().y, adapted);
    label->SetProperty("TextBreakWord", "true");
    // Growth beyond 20 is more than the extra space of a single line, so the new spacing must
    // count for the wrapped text as a whole.
    EXPECT_GT(label->GetPixelSize().y, adapted + 20.0f);
}

TEST_F(GUIStaticTextTest, ATextChangedWhileALayoutLoadsIsLaidOutOnlyAfterLoadingEnds)
{
    GUIStaticText* label = text("before");
    {
        // The manager counts as loading until this object leaves its block; an update inside the
        // block must leave the old text in place.
        GUIWindowManager::LoadingLayoutScope loading(*m_pManager);
        label->SetProperty("Text", "after");
        EXPECT_EQ(std::string(label->GetRenderText().GetText().c_str()), "before");
        label->UpdateSelf(16);
        EXPECT_EQ(std::string(label->GetRenderText().GetText().c_str()), "before");
    }
    // The text is not set again: the change was remembered, and the first update after loading
    // applies it.
    label->UpdateSelf(16);
    EXPECT_EQ(std::string(label->GetRenderText().GetText().c_str()), "after");
}
}
