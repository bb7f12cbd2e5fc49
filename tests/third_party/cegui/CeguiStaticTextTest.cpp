/*
 * Checks the static text window renderer: fitting the frame to the text, alignment and wrapping,
 * text scaling, colour tags and document sizes. A font with fixed glyph widths makes every
 * expected size simple arithmetic, 6 pixels a character and 12 a line. The fixture puts one 200 x
 * 100 window in that font under a root, with a look whose text areas cover the whole window. The
 * tests set properties or text and read the result from the window or its renderer; some ask for a
 * document size or render first, because the text is formatted at that point.
 */
#include <CEGUI/Exceptions.h>
#include <CEGUI/Font.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/WindowRendererSets/Core/StaticText.h>
#include <CEGUI/falagard/WidgetLookManager.h>

#include <gtest/gtest.h>

#include "tests/third_party/cegui/NullSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// A font whose glyphs are all 6 pixels wide on lines of 12, and which records the colours it
// draws text in.
class FixedFont : public CEGUI::Font
{
public:
    // Automatic scaling is disabled, so the metrics stay in plain pixels whatever the size of the
    // display.
    FixedFont() : Font("Fixed", "Fixed", "", "", CEGUI::ASM_Disabled, CEGUI::Sizef(640.0f, 480.0f))
    {
        d_ascender = 10.0f;
        d_descender = -2.0f;
        // The line height is the ascender less the descender: 10 - (-2) = 12.
        d_height = 12.0f;
        setMaxCodepoint(127);
        // Texts in the tests are made of these characters. "M" is here for the smallest text
        // scale, which is measured by its width. A test that needs another character has to add it
        // to this list.
        for (CEGUI::utf32 c : {' ', 'A', 'M', 'b'})
            d_cp_map[c] = CEGUI::FontGlyph(6.0f);
    }

    float drawText(CEGUI::GeometryBuffer& buffer, const CEGUI::String& text, const CEGUI::Vector2f& position,
                   const CEGUI::Rectf* clip, const CEGUI::ColourRect& colours, float spaceExtra, float xScale,
                   float yScale, bool border, const CEGUI::ColourRect& borderColours, float borderWidth,
                   int boldWeight) const override
    {
        // The colours are noted as they reach the font, after the tags in the text have been
        // worked in.
        drawn.push_back(colours);
        return Font::drawText(buffer, text, position, clip, colours, spaceExtra, xScale, yScale, border,
                              borderColours, borderWidth, boldWeight);
    }

    // Mutable because drawText is const. The list grows with each piece of text drawn until a test
    // clears it.
    mutable std::vector<CEGUI::ColourRect> drawn;

protected:
    // There is nothing to rasterise or recompute, as the constructor has already entered the
    // glyphs with their widths.
    void rasterise(CEGUI::utf32, CEGUI::utf32) const override {}
    void updateFont() override {}
    void writeXMLToStream_impl(CEGUI::XMLSerializer&) const override {}
};

// The four text areas cover the whole window, so the text's extent is the window's.
const char* const StaticTextLooks = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Test/Scrollbar">
    <NamedArea name="ThumbTrackArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <Child type="CEGUI/Thumb" nameSuffix="__auto_thumb__" />
    <Child type="CEGUI/PushButton" nameSuffix="__auto_incbtn__" />
    <Child type="CEGUI/PushButton" nameSuffix="__auto_decbtn__" />
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Test/StaticText">
    <NamedArea name="WithFrameTextRenderArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <NamedArea name="NoFrameTextRenderArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <NamedArea name="NoFrameTextRenderAreaVScroll"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <NamedArea name="NoFrameTextRenderAreaHScroll"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <Child type="CEGUI/Scrollbar" nameSuffix="__auto_vscrollbar__" renderer="Core/Scrollbar" look="Test/Scrollbar">
      <Property name="Visible" value="false" />
    </Child>
    <Child type="CEGUI/Scrollbar" nameSuffix="__auto_hscrollbar__" renderer="Core/Scrollbar" look="Test/Scrollbar">
      <Property name="Visible" value="false" />
    </Child>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
</Falagard>)";

// A static text in a 400 x 300 display, in the fixed font.
class StaticTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CEGUI::Exception::setStdErrEnabled(false);
        m_system = std::make_unique<NullSystem>(nullptr, CEGUI::Sizef(400, 300));
        // The window gets a plain pointer to this font, so the fixture has to keep it alive for as
        // long as the window exists.
        m_font = std::make_unique<FixedFont>();
        // The factories and the looks have to be there before the window asks for its renderer and
        // its look by name.
        getWindowRendererFactoryModule().registerAllFactories();
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(StaticTextLooks);
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        m_root = windows.createWindow("DefaultWindow", "root");
        CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(m_root);
        m_window = windows.createWindow("DefaultWindow", "text");
        m_window->setWindowRenderer("Core/StaticText");
        m_window->setLookNFeel("Test/StaticText");
        m_window->setFont(m_font.get());
        m_window->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 200), CEGUI::UDim(0, 100)));
        m_root->addChild(m_window);
    }

    void TearDown() override
    {
        // The windows go first, since they point to the font and use the renderer factories. The
        // font follows while the system still exists, and the system goes last.
        CEGUI::WindowManager::getSingleton().destroyWindow(m_root);
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        getWindowRendererFactoryModule().unregisterAllFactories();
        m_font.reset();
        m_system.reset();
    }

    CEGUI::FalagardStaticText& renderer()
    {
        // The cast relies on SetUp having given the window the "Core/StaticText" renderer.
        return *static_cast<CEGUI::FalagardStaticText*>(m_window->getWindowRenderer());
    }

    void setSize(float width, float height)
    {
        // The scale parts are 0, so the size is in pixels and does not depend on the parent.
        m_window->setSize(CEGUI::USize(CEGUI::UDim(0, width), CEGUI::UDim(0, height)));
    }

    std::unique_ptr<NullSystem> m_system;
    std::unique_ptr<FixedFont> m_font;
    CEGUI::Window* m_root = nullptr;
    CEGUI::Window* m_window = nullptr;
};

TEST_F(StaticTextTest, AutoScaleFollowsTheTextWidthAndKeepsTheHeight)
{
    // Both dimensions have a relative part, which shows what is overwritten: a fitted dimension
    // loses its scale, while an untouched one keeps it.
    m_window->setSize(CEGUI::USize(CEGUI::UDim(0.5f, 3), CEGUI::UDim(0.25f, 7)));
    m_window->setProperty("AutoScale", "1");
    EXPECT_EQ(m_window->getProperty("AutoFrameSize"), "1");
    m_window->setText("AAAA");
    // Four glyphs of 6 pixels make 24. The height stays exactly as written, relative part
    // included.
    EXPECT_EQ(m_window->getSize().d_width, CEGUI::UDim(0, 24));
    EXPECT_EQ(m_window->getSize().d_height, CEGUI::UDim(0.25f, 7));

    // "AutoScale" and "AutoFrameSize" are two names for one value. Mode 2 fits the height to the
    // single line of 12 and leaves the width as it was.
    m_window->setProperty("AutoFrameSize", "2");
    EXPECT_EQ(m_window->getProperty("AutoScale"), "2");
    EXPECT_EQ(m_window->getSize().d_height, CEGUI::UDim(0, 12));
    EXPECT_EQ(m_window->getSize().d_width, CEGUI::UDim(0, 24));

    // Other modes leave the frame alone.
    m_window->setProperty("AutoFrameSize", "7");
    // The eight glyphs would need 48 pixels, so a width of 24 shows that mode 7 did not resize the
    // window.
    m_window->setText("AAAAAAAA");
    EXPECT_EQ(m_window->getSize().d_width, CEGUI::UDim(0, 24));
}

TEST_F(StaticTextTest, AutoFrameSizeThreeSetsTheWidthThenTheHeight)
{
    setSize(40, 100);
    m_window->setProperty("WordWrapped", "true");
    // Three words of 24 pixels wrap one a line at 40.
    m_window->setText("AAAA AAAA AAAA");
    // Two words with their space take 9 x 6 = 54 pixels, more than 40, so the longest line is one
    // word of 24. At that new width the text still has three lines, and the height becomes 3 x 12
    // = 36.
    m_window->setProperty("AutoFrameSize", "3");
    EXPECT_EQ(m_window->getSize().d_width, CEGUI::UDim(0, 24));
    EXPECT_EQ(m_window->getSize().d_height, CEGUI::UDim(0, 36));
    EXPECT_FLOAT_EQ(renderer().getDocumentHeight(), 36);
}

TEST_F(StaticTextTest, HorizontalFormatSplitsIntoAlignmentAndWrapping)
{
    using CEGUI::HorizontalTextFormatting;
    // The formatting is one value that holds both alignment and wrapping. It starts as wrapped
    // here so that the next line can show that a new alignment keeps the wrapping.
    renderer().setHorizontalFormatting(CEGUI::HTF_WORDWRAP_LEFT_ALIGNED);
    m_window->setProperty("TextHorizontalFormat", "1");
    EXPECT_EQ(renderer().getHorizontalFormatting(), CEGUI::HTF_WORDWRAP_CENTRE_ALIGNED);
    EXPECT_EQ(m_window->getProperty("TextHorizontalFormat"), "1");
    EXPECT_EQ(m_window->getProperty("WordWrapped"), "true");

    m_window->setProperty("WordWrapped", "true");
    EXPECT_EQ(renderer().getHorizontalFormatting(), CEGUI::HTF_WORDWRAP_CENTRE_ALIGNED);
    // Switching the wrapping off keeps the centre alignment set above.
    m_window->setProperty("WordWrapped", "false");
    EXPECT_EQ(renderer().getHorizontalFormatting(), CEGUI::HTF_CENTRE_ALIGNED);

    struct Case
    {
        const char* written;
        HorizontalTextFormatting stored;
        const char* read;
    };
    // The wrapping is off by now, so the unwrapped formattings are expected. The empty text and
    // the unknown "7" both fall back to left aligned, and reading gives "0" and not the text
    // written.
    const Case cases[] = {{"2", CEGUI::HTF_RIGHT_ALIGNED, "2"},
                          {"3", CEGUI::HTF_JUSTIFIED, "3"},
                          {"", CEGUI::HTF_LEFT_ALIGNED, "0"},
                          {"7", CEGUI::HTF_LEFT_ALIGNED, "0"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.written);
        m_window->setProperty("TextHorizontalFormat", c.written);
        EXPECT_EQ(renderer().getHorizontalFormatting(), c.stored);
        EXPECT_EQ(m_window->getProperty("TextHorizontalFormat"), c.read);
    }

    // "2" is the library's right alignment; the second name of the vertical formatting reads digits.
    m_window->setProperty("TextHorizontalFormat", "2");
    EXPECT_EQ(m_window->getProperty("HorzFormatting"), "RightAligned");
    EXPECT_EQ(m_window->getProperty("TextVerticalFormat"), "1");
    m_window->setProperty("TextVerticalFormat", "2");
    EXPECT_EQ(m_window->getProperty("VertFormatting"), "BottomAligned");
}

TEST_F(StaticTextTest, OutOfRangeFormattingsAreLoggedAtStandardLevel)
{
    // Counts the log lines that contain the text and checks the level of each on the way. A count
    // of 1 therefore means logged once and at standard level.
    auto lines = [&](const std::string& what) {
        int count = 0;
        for (const NullSystem::Line& line : m_system->logged())
            if (line.first.find(what) != std::string::npos)
            {
                EXPECT_EQ(line.second, CEGUI::Standard);
                ++count;
            }
        return count;
    };
    // Starting from the top makes the centre alignment found below the work of the bad value, not
    // what was there before.
    renderer().setVerticalFormatting(CEGUI::VTF_TOP_ALIGNED);
    renderer().setVerticalFormatting(static_cast<CEGUI::VerticalTextFormatting>(5));
    EXPECT_EQ(renderer().getVerticalFormatting(), CEGUI::VTF_CENTRE_ALIGNED);
    EXPECT_EQ(lines("CEGUI::StaticText setup vertFormatting error, the vertFormatting is out of the formatting "
                    "enum. vertFormatting :5"),
              1);

    // A horizontal value out of range is kept and the text shows left aligned.
    renderer().setHorizontalFormatting(static_cast<CEGUI::HorizontalTextFormatting>(9));
    // Unlike the vertical value, which was replaced by centre, the 9 stays stored. Formatting
    // still works with it: four glyphs give a width of 24.
    EXPECT_EQ(renderer().getHorizontalFormatting(), 9);
    EXPECT_EQ(lines("CEGUI::StaticText setup horzFormatting error, the horzFormatting is out of the formatting "
                    "enum. horzFormatting :9"),
              1);
    m_window->setText("AAAA");
    EXPECT_FLOAT_EQ(renderer().getDocumentWidth(), 24);
    EXPECT_EQ(m_window->getProperty("WordWrapped"), "true");
}

TEST_F(StaticTextTest, AutoTextScaleFitsTheWidthDownToTheMinimum)
{
    setSize(60, 30);
    m_window->setAutoTextScale(true);
    struct Case
    {
        const char* text;
        int minimum;
        float scale;
    };
    // A text is shrunk to fit but not enlarged: 24 pixels in 60 stay at 1. The 120 pixels of
    // twenty glyphs give 60 / 120 = 0.5. With the minimum of 4 the bound is 4.839 / 6, about
    // 0.807, which is larger than 0.5 and wins.
    const Case cases[] = {
        {"AAAA", 0, 1.0f},
        // 120 pixels in 60.
        {"AAAAAAAAAAAAAAAAAAAA", 0, 0.5f},
        // The minimum from 4: (4 x 1.1935 + 0.065) / the 6 pixels of "M".
        {"AAAAAAAAAAAAAAAAAAAA", 4, (4 * 1.1935f + 0.065f) / 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        m_window->setMinAutoTextScale(c.minimum);
        m_window->setText(c.text);
        // Called for its effect, not its result: asking for the width formats the text, and that
        // works out the scale read on the next line.
        renderer().getDocumentWidth();
        EXPECT_NEAR(m_window->getTextScale(), c.scale, 1e-5f);
    }
}

TEST_F(StaticTextTest, ColourRectTagColoursTheTextThatFollows)
{
    struct Case
    {
        const char* text;
        CEGUI::argb_t tl, tr, bl, br;
    };
    // A single colour fills all four corners. When corners are named, those left out become opaque
    // black, here the two at the bottom.
    const Case cases[] = {
        {"[colourRect='FF00FF00']Ab", 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00},
        {"[colourRect='tl:FFFF0000 tr:FF0000FF']Ab", 0xFFFF0000, 0xFF0000FF, 0xFF000000, 0xFF000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        m_window->setText(c.text);
        // Cleared so that the list holds the colours of this case's rendering and not those of the
        // case before.
        m_font->drawn.clear();
        m_window->render();
        // Has to stop the test here, because back() on an empty list is undefined.
        ASSERT_FALSE(m_font->drawn.empty());
        // The last piece drawn is the text after the tag, so its colours are the ones the tag set.
        const CEGUI::ColourRect& colours = m_font->drawn.back();
        EXPECT_EQ(colours.d_top_left.getARGB(), c.tl);
        EXPECT_EQ(colours.d_top_right.getARGB(), c.tr);
        EXPECT_EQ(colours.d_bottom_left.getARGB(), c.bl);
        EXPECT_EQ(colours.d_bottom_right.getARGB(), c.br);
    }
}

TEST_F(StaticTextTest, DocumentSizesFormatFirst)
{
    m_window->setText("AAAA");
    EXPECT_FLOAT_EQ(renderer().getDocumentHeight(), 12);
    // The height is asked for straight after the text changes, with no rendering between, so the
    // getter has to format first or it would still answer 12.
    m_window->setText("AAAA\nAAAAAA");
    EXPECT_FLOAT_EQ(renderer().getDocumentHeight(), 24);
    // The width is that of the longest line, 6 x 6 = 36.
    EXPECT_EQ(m_window->getProperty("TextWidth"), "36");
    // Writing the height has no effect on what is read: it stays the 24 of the two lines.
    m_window->setProperty("TextHeight", "5");
    EXPECT_EQ(m_window->getProperty("TextHeight"), "24");
}

TEST_F(StaticTextTest, BackgroundColourNeedsTheLooksProperty)
{
    // The look defines no "BackgroundColours". The setter does not create the property, and the
    // getter answers opaque black instead of the green passed in.
    renderer().setBackgroundColor(CEGUI::ColourRect(CEGUI::Colour(0xFF00FF00)));
    EXPECT_FALSE(m_window->isPropertyPresent("BackgroundColours"));
    EXPECT_EQ(renderer().getBackgroundColor().d_top_right.getARGB(), 0xFF000000u);
}
} // namespace
