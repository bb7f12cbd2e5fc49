// The GUI text renderer over a font of fixed advances on glyph pages whose GPU state the tests
// decide, and real windows for clipping, touchability and hyperlinks.
#include "tests/engine/guifont/FixedAdvanceFont.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/engine/system/LogCapture.h"

#include "engine/gui/GUISystem.h"
#include "engine/guifont/GUIHyperlinkManager.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/texture/Texture.h"

#include <cmath>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// A glyph page whose device name and creation on the GPU the test sets.
class PageTexture : public Texture
{
public:
    // The two test pages get the device names 7 and 3. The upper page has the smaller one although
    // it is declared second, so an order by page differs from the order of the typed letters.
    PageTexture(const char* name, std::uint32_t deviceName)
        : Texture(String(name), 0)
        , m_nDeviceName(deviceName)
    {
        // The flag belongs to the base class, so it can't go in the initialiser list. A page
        // starts as ready to draw, and a test calls setCreated(false) to hold it back.
        m_bCreatedOnDevice = true;
    }
    std::uint32_t getDeviceName() const override { return m_nDeviceName; }
    void setCreated(bool created) { m_bCreatedOnDevice = created; }

private:
    std::uint32_t m_nDeviceName;
};

// The members are declared in the order they depend on each other: textures, imagesets, font,
// text. They are destroyed in reverse, so the text goes before the font it points to, and the font
// before its pages.
class GUIRenderTextTest : public GUIWindowFixture
{
protected:
    GUIRenderTextTest()
    {
        LogCapture::install();
        m_pSystem = Singleton<GUISystem>::create();
        m_pSystem->setCurrentLanguage("en_US");
        m_pLinks = Singleton<GUIHyperlinkManager>::create();
        // The imagesets start without these textures. They must have them before a test draws,
        // since a quad's record carries the page's texture.
        lowerPage.ReplaceTexture(&lowerTexture);
        upperPage.ReplaceTexture(&upperTexture);
        text.SetFont(&font);
    }
    ~GUIRenderTextTest() override
    {
        // The queued records hold the page textures, which go before the render manager.
        clearSubmitted();
        Singleton<GUIHyperlinkManager>::destroy();
        Singleton<GUISystem>::destroy();
    }

    // Each submitted quad makes one record, so tests compare this number with glyph counts. It
    // adds up over draws until clearSubmitted() is called.
    std::size_t submitted() const { return GUIRenderManager::Instance()->GetFrontList().records.size(); }
    void clearSubmitted() { GUIRenderManager::Instance()->GetFrontList().clear(); }
    // Lays the text out in the rectangle, in white so that colours from markup stand out. Without
    // a window the glyph buffer is still filled, but nothing reaches the render manager.
    void drawIn(const Rect& rect, GUIWindow* window = nullptr)
    {
        text.DrawGUIText(rect, window, false, ColourRect(Color(1.0f, 1.0f, 1.0f, 1.0f)), Vector4());
    }
    // A touchable root with one child window of that area.
    GUIWindow* windowAt(float x, float y, float w, float h, bool touchable = true)
    {
        GUIWindow* root = make("root");
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
        // Root and child take the same flag: with false, no window on the way up is touchable,
        // which is the case where nothing may be submitted.
        root->SetTouchable(touchable);
        GUIWindow* child = makeChild(root, "child", x, y, w, h);
        child->SetTouchable(touchable);
        return child;
    }

    GUISystem* m_pSystem = nullptr;
    GUIHyperlinkManager* m_pLinks = nullptr;
    PageTexture lowerTexture{"lower", 7};
    PageTexture upperTexture{"upper", 3};
    GUIImageset lowerPage{"lower", true};
    GUIImageset upperPage{"upper", true};
    FixedAdvanceFont font{20.0f, &lowerPage, &upperPage};
    GUIRenderText text;
};

std::string utf8(const GUIString& text) { return text.c_str(); }
}

// SetText stores the text with its escapes already turned into markup. A colour escape needs six
// upper-case hex digits and is stored as a mark plus eight digits, with FF for alpha in front:
// ^FF0000 becomes FFFF0000. Lower-case or too few digits stay as typed, as does a lone # at the
// end.
TEST_F(GUIRenderTextTest, ColourEscapesAndLineBreakEscapesBecomeMarkup)
{
    struct Case
    {
        const char* given;
        std::string stored;
    };
    const Case cases[] = {
        {"HP:^FF0000100", "HP:\u25A2" "FFFF0000100"},
        {"^ff0000a", "^ff0000a"},
        {"^FF00", "^FF00"},
        {"a#nb#", "a\nb#"},
        {"x&y&$[FF0000FF]$z$&^00FF00!", "xy\u25A8z\u25A8\u25A2" "FF00FF00!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given);
        text.SetText(GUIString(c.given));
        EXPECT_EQ(utf8(text.GetText()), c.stored);
    }
    // Only "100" is red, in the glyph buffer as on the wrapped lines.
    text.SetText(GUIString("HP:^FF0000100"));
    drawIn(Rect(0.0f, 0.0f, 200.0f, 40.0f));
    // H, P, the colon and the three digits make six quads; the colour mark and its eight digits
    // make none.
    ASSERT_EQ(text.GetGlyphBuffer().size(), 6u);
    std::size_t red = 0;
    for (const FontBuffer& quad : text.GetGlyphBuffer())
        red += quad.colours.topLeft == Color(1.0f, 0.0f, 0.0f, 1.0f) ? 1 : 0;
    EXPECT_EQ(red, 3u);
    text.SetWordWrap(true);
    // At 10 pixels a glyph, 30 pixels hold "HP:". The colour markup has no width and moves to the
    // second line along with the digits it colours.
    text.SetWidth(30.0f);
    EXPECT_EQ(text.GetTextStringList().size(), 2u);
    EXPECT_EQ(utf8(text.GetTextStringList()[1]), "\u25A2" "FFFF0000100");
}

// The glyph buffer is a cache, rebuilt when the rectangle differs from the last one or a property
// has marked the text dirty. Setting a property to the value it has doesn't mark it, and neither
// does the scale.
TEST_F(GUIRenderTextTest, QuadsAreRebuiltOnlyWhenTheRectangleOrAPropertyChanges)
{
    const Rect rect(10.0f, 20.0f, 210.0f, 60.0f);
    text.SetText(GUIString("abc"));
    drawIn(rect);
    ASSERT_EQ(text.GetGlyphBuffer().size(), 3u);
    const float left = text.GetGlyphBuffer()[0].corners[QC_TOP_LEFT].x;
    EXPECT_FALSE(text.IsDirty());

    text.SetText(GUIString("abc"));
    text.SetTextColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(text.IsDirty()) << "the same values change nothing";

    text.SetTextScale(2.0f);
    EXPECT_FALSE(text.IsDirty()) << "the scale alone relays nothing";
    drawIn(rect);
    EXPECT_EQ(text.GetGlyphBuffer()[0].corners[QC_BOTTOM_RIGHT].x - left, FixedAdvanceFont::ImageWidth)
        << "the cached quads stay";

    // One pixel on, rebuilt at the scale: the image offset (1) and width both doubled.
    drawIn(Rect(11.0f, 20.0f, 211.0f, 60.0f));
    const QuadCorners& moved = text.GetGlyphBuffer()[0].corners;
    // The old left edge was 10 + 1 = 11. The new one is 11 + 2 = 13: one pixel from the rectangle
    // and one from the doubled offset.
    EXPECT_EQ(moved[QC_TOP_LEFT].x, left + 2.0f);
    EXPECT_EQ(moved[QC_BOTTOM_RIGHT].x - moved[QC_TOP_LEFT].x, 2.0f * FixedAdvanceFont::ImageWidth);
}

// Each line is placed by its own width and the block by its full height, inside a rectangle 100
// pixels wide and high.
TEST_F(GUIRenderTextTest, WrappedLinesAreAlignedInTheRectangle)
{
    text.SetWordWrap(true);
    text.SetLineExtraSpace(4.0f);
    // "aa bb" would need 50 pixels, so each pair of letters gets its own line, 20 pixels wide.
    text.SetWidth(30.0f);
    text.SetText(GUIString("aa bb cc"));
    ASSERT_EQ(text.GetTextStringList().size(), 3u);
    // A line takes 20 pixels plus 4 extra, but the extra after the last line isn't counted: 72 - 4
    // = 68.
    EXPECT_FLOAT_EQ(text.GetTextStringHigh(), 3.0f * 24.0f - 4.0f);
    // The glyph's box starts at the line top + baseline 16 + image offset -12.
    struct Case
    {
        std::int32_t vert;
        std::int32_t horz;
        float firstTop;
        float firstLeft;
    };
    // With a height of 68, centring leaves (100 - 68) / 2 = 16 pixels above the text. Top and
    // bottom alignment keep 2 pixels from the edge, so the bottom case starts at 200 - 68 - 2 =
    // 130.
    const Case cases[] = {
        {GUIRenderText::VA_CENTRE, GUIRenderText::HA_LEFT, 100.0f + 16.0f, 50.0f},
        {GUIRenderText::VA_TOP, GUIRenderText::HA_LEFT, 100.0f + 2.0f, 50.0f},
        {GUIRenderText::VA_BOTTOM, GUIRenderText::HA_LEFT, 200.0f - 68.0f - 2.0f, 50.0f},
        {GUIRenderText::VA_TOP, GUIRenderText::HA_CENTRE, 102.0f, 50.0f + (100.0f - 20.0f) * 0.5f},
        {GUIRenderText::VA_TOP, GUIRenderText::HA_RIGHT, 102.0f, 150.0f - 20.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vert * 10 + c.horz);
        text.SetTextVertAlign(c.vert);
        text.SetTextHorzAlign(c.horz);
        drawIn(Rect(50.0f, 100.0f, 150.0f, 200.0f));
        // Only the six letters make quads; the spaces where the lines break make none.
        ASSERT_EQ(text.GetGlyphBuffer().size(), 6u);
        const Vector3& corner = text.GetGlyphBuffer()[0].corners[QC_TOP_LEFT];
        EXPECT_FLOAT_EQ(corner.y, c.firstTop + 16.0f - 12.0f);
        EXPECT_FLOAT_EQ(corner.x, c.firstLeft + 1.0f);
    }
}

// A line without word wrap is placed by the width measured when the text was set, and its start is
// rounded to a whole pixel before the image offset of 1 is added.
TEST_F(GUIRenderTextTest, AnUnwrappedLineIsAlignedByItsWidthAtTheScaleItWasSetAt)
{
    const Rect rect(50.0f, 100.0f, 150.0f, 200.0f);
    const float width = font.GetTextExtent(GUIString("abc"), 1.0f);
    struct Case
    {
        std::int32_t horz;
        float left;
    };
    const Case cases[] = {
        {GUIRenderText::HA_LEFT, 50.0f},
        {GUIRenderText::HA_CENTRE, 50.0f + (100.0f - width) * 0.5f},
        {GUIRenderText::HA_RIGHT, 150.0f - width},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.horz);
        text.SetTextHorzAlign(c.horz);
        text.SetText(GUIString("abc"));
        drawIn(rect);
        ASSERT_EQ(text.GetGlyphBuffer().size(), 3u);
        EXPECT_FLOAT_EQ(text.GetGlyphBuffer()[0].corners[QC_TOP_LEFT].x, std::round(c.left) + 1.0f);
        // Setting the same text again changes nothing, so another text goes in between to make the
        // next case's "abc" a real change.
        text.SetText(GUIString("x"));
    }
    // The width is the one of the text as set, also when the scale changes before the first draw.
    text.SetTextHorzAlign(GUIRenderText::HA_CENTRE);
    text.SetText(GUIString("abc"));
    text.SetTextScale(2.0f);
    drawIn(Rect(50.0f, 100.0f, 350.0f, 200.0f));
    ASSERT_EQ(text.GetGlyphBuffer().size(), 3u);
    // The width is still the one at scale 1, while the image offset is already drawn at scale 2,
    // hence + 2 and not + 1.
    EXPECT_FLOAT_EQ(text.GetGlyphBuffer()[0].corners[QC_TOP_LEFT].x,
                    std::round(50.0f + (300.0f - width) * 0.5f) + 2.0f);
}

// At 40 pixels a line holds four glyphs. Where a break may fall anywhere the first line is "ab c";
// elsewhere the word moves down whole and "ab" is left.
TEST_F(GUIRenderTextTest, TheLanguageDecidesWhereWrappedLinesBreak)
{
    struct Case
    {
        const char* language;
        bool breakAnywhere;
    };
    const Case cases[] = {{"zh_CN", true}, {"ja", true}, {"en_US", false}, {"de", false}, {"", true}};
    text.SetWordWrap(true);
    text.SetWidth(40.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.language);
        m_pSystem->setCurrentLanguage(c.language);
        EXPECT_EQ(text.NeedBreakWord(), c.breakAnywhere);
        text.SetText(GUIString(c.breakAnywhere ? "ab cdefgh" : "ab cdefgh "));
        EXPECT_EQ(utf8(text.GetTextStringList().front()), c.breakAnywhere ? "ab c" : "ab");
    }
    // The language is still the one of the loop's last case, so this call meets it again and must
    // not log a second message.
    EXPECT_TRUE(text.NeedBreakWord());
    EXPECT_EQ(LogCapture::countContainingInProcess("GUIRenderText::NeedBreakWord() got invalid language code: "), 1u)
        << "once per process";
    m_pSystem->setCurrentLanguage("en_US");
    // The text's own setting wins: English alone would not allow a break inside a word.
    text.SetBreakWord(true);
    EXPECT_TRUE(text.NeedBreakWord());
}

// Quads are grouped by page so that those sharing a texture follow each other. Within a page the
// order of the text is kept: "aAbB" becomes A, B, a, b. Tests must not expect the buffer in
// reading order.
TEST_F(GUIRenderTextTest, QuadsGoToTheBatchesOfATouchableWindowSortedByPage)
{
    GUIWindow* window = windowAt(100.0f, 50.0f, 300.0f, 40.0f);
    text.SetText(GUIString("aAbB"));
    drawIn(Rect(100.0f, 50.0f, 400.0f, 90.0f), window);
    ASSERT_EQ(text.GetGlyphBuffer().size(), 4u);
    EXPECT_EQ(text.GetGlyphBuffer()[0].codePoint, 'A');
    EXPECT_EQ(text.GetGlyphBuffer()[1].codePoint, 'B');
    EXPECT_EQ(text.GetGlyphBuffer()[2].codePoint, 'a');
    EXPECT_EQ(text.GetGlyphBuffer()[3].codePoint, 'b');
    ASSERT_EQ(submitted(), 4u);
    EXPECT_EQ(GUIRenderManager::Instance()->GetFrontList().records[0].texture0.get(), &upperTexture);

    // A page still being made is left out for that frame and drawn in a later one.
    clearSubmitted();
    upperTexture.setCreated(false);
    drawIn(Rect(100.0f, 50.0f, 400.0f, 90.0f), window);
    // Only a and b, on the lower page, are submitted. The glyph buffer still holds all four quads,
    // so the later draw needs no new layout.
    EXPECT_EQ(submitted(), 2u);
    upperTexture.setCreated(true);
    drawIn(Rect(100.0f, 50.0f, 400.0f, 90.0f), window);
    // The list wasn't cleared after the last draw: 2 records from it and 4 from this one.
    EXPECT_EQ(submitted(), 6u);
}

// The glyph buffer keeps the corners as laid out, and the window's matrix is applied only on the
// way to the records. Both the draw that rebuilds the quads and the one that reuses them must
// apply it, and just once.
TEST_F(GUIRenderTextTest, QuadsGoThroughTheActionMatrixWhetherRebuiltOrKept)
{
    GUIWindow* window = windowAt(100.0f, 50.0f, 300.0f, 40.0f);
    const Rect rect(100.0f, 50.0f, 400.0f, 90.0f);
    text.SetText(GUIString("aB"));
    // Compares each record with the quad at the same index, so it also relies on both lists having
    // the same order. The matrix is read by columns, with the translation in elements 12 to 14.
    // The list is cleared at the end so that the next draw is checked alone.
    const auto expectTransformed = [&](const Matrix4& m) {
        const std::vector<GUIRenderManager::DrawInfo>& records = GUIRenderManager::Instance()->GetFrontList().records;
        ASSERT_EQ(records.size(), text.GetGlyphBuffer().size());
        for (std::size_t q = 0; q < records.size(); ++q)
            for (std::size_t i = 0; i < 4; ++i)
            {
                const Vector3& p = text.GetGlyphBuffer()[q].corners[i];
                const Vector3 expected(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                                       m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                                       m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
                EXPECT_EQ(records[q].corners[i], expected) << "quad " << q << " corner " << i;
            }
        clearSubmitted();
    };
    struct Case
    {
        const char* name;
        Matrix4 matrix;
    };
    Matrix4 moved = Matrix4::IDENTITY;
    moved.m[12] = 7.5f;
    moved.m[13] = -3.0f;
    Matrix4 scaled = Matrix4::IDENTITY;
    scaled.makeScale(Vector3(2.0f, 0.5f, 1.0f));
    const Case cases[] = {{"identity", Matrix4::IDENTITY}, {"moved", moved}, {"scaled", scaled}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        window->SetActionMatrixScale(Vector3(1.0f, 1.0f, 1.0f), false, c.matrix);
        // Switching the alignment marks the text dirty, so the first draw of each case rebuilds.
        // The second, with the same rectangle and a clean text, takes the path of the kept quads.
        text.SetTextHorzAlign(text.GetTextHorzAlign() == GUIRenderText::HA_LEFT ? GUIRenderText::HA_RIGHT
                                                                                : GUIRenderText::HA_LEFT);
        drawIn(rect, window);
        expectTransformed(c.matrix);
        ASSERT_FALSE(text.IsDirty());
        drawIn(rect, window);
        expectTransformed(c.matrix);
    }

    // A rebuild while a page is still being made leaves its quads out as well.
    upperTexture.setCreated(false);
    text.SetText(GUIString("aBc"));
    drawIn(rect, window);
    // B is on the page that isn't ready, so just a and c are submitted.
    EXPECT_EQ(submitted(), 2u);
    upperTexture.setCreated(true);
}

// The first frame builds the quads and the second reuses them; neither path may submit any.
TEST_F(GUIRenderTextTest, AWindowWithoutATouchableAncestorGetsNothingSubmitted)
{
    GUIWindow* window = windowAt(0.0f, 0.0f, 300.0f, 40.0f, false);
    text.SetText(GUIString("abc"));
    for (int frame = 0; frame < 2; ++frame)
        drawIn(Rect(0.0f, 0.0f, 300.0f, 40.0f), window);
    EXPECT_EQ(text.GetGlyphBuffer().size(), 3u) << "laid out";
    EXPECT_EQ(submitted(), 0u);
}

// Drawing a text registers the area of its link together with the window. A click must match both,
// and the callback then gets the data between the braces.
TEST_F(GUIRenderTextTest, ALinkIsFoundOnlyInTheWindowItWasDrawnFor)
{
    std::vector<std::string> heard;
    // The callback captures nothing, so it reaches the local vector through a static pointer. It
    // is unset at the end of the test, before the vector is gone.
    static std::vector<std::string>* s_heard = nullptr;
    s_heard = &heard;
    m_pSystem->SetHyperlinkCallback(
        [](const GUIString& data, const Vector2&, GUIWindow*) { s_heard->push_back(data.c_str()); });
    GUIWindow* window = windowAt(0.0f, 0.0f, 300.0f, 40.0f);
    // It has the same area as the first window, so a click can be told apart only by the window it
    // is meant for.
    GUIWindow* other = makeChild(window->GetParent(), "other", 0.0f, 0.0f, 300.0f, 40.0f);
    text.SetText(GUIString("ab\u25A3{item:7}link\u25A4"));
    drawIn(Rect(0.0f, 0.0f, 300.0f, 40.0f), window);
    ASSERT_EQ(m_pLinks->GetLinks().size(), 1u);
    const Rect area = m_pLinks->GetLinks()[0].area;
    // Two glyphs of 10 pixels stand before the link and four are in it, so it runs from 20 to 60.
    // The marks and the data take no width.
    EXPECT_EQ(area, Rect(20.0f, 0.0f, 60.0f, 20.0f));
    EXPECT_FALSE(m_pLinks->OnClickHyperLink(30.0f, 10.0f, other));
    EXPECT_FALSE(m_pLinks->OnClickHyperLink(60.0f, 10.0f, window)) << "the right edge is outside";
    EXPECT_FALSE(m_pLinks->IsClickedLink());
    // The left and top edges belong to the area, unlike the right one.
    EXPECT_TRUE(m_pLinks->OnClickHyperLink(20.0f, 0.0f, window));
    EXPECT_EQ(heard, std::vector<std::string>{"item:7"});
    EXPECT_TRUE(m_pLinks->IsClickedLink());
    EXPECT_EQ(m_pLinks->GetClickArea(), area);

    // The list is emptied every frame; a text with a link registers it again when drawn.
    m_pLinks->ClearAllHyperLink();
    drawIn(Rect(0.0f, 0.0f, 300.0f, 40.0f), window);
    EXPECT_EQ(m_pLinks->GetLinks().size(), 1u);
    std::size_t clicked = 0;
    for (const FontBuffer& quad : text.GetGlyphBuffer())
        clicked += quad.colours.topLeft == m_pSystem->GetHyperLinkClickColor() ? 1 : 0;
    // The click is remembered apart from the list of links: the list was emptied in between, and
    // the link is still recognised when it is drawn again.
    EXPECT_EQ(clicked, 4u) << "the clicked link's glyphs take the click colour";
    m_pSystem->SetHyperlinkCallback(nullptr);
}

// A glyph buffer can be queued and drawn later without a window. Its corners are submitted
// unchanged, with no matrix applied.
TEST_F(GUIRenderTextTest, QueuedBuffersAreDrawnOnceAsTheyAre)
{
    text.SetText(GUIString("ab"));
    drawIn(Rect(0.0f, 0.0f, 100.0f, 40.0f));
    EXPECT_EQ(submitted(), 0u) << "no window, nothing submitted";
    GUIRenderText::QueueTextBuffer(&font, text.GetGlyphBuffer());
    GUIRenderText::DrawTextBuffer();
    ASSERT_EQ(submitted(), 2u);
    const GUIRenderManager::DrawInfo& first = GUIRenderManager::Instance()->GetFrontList().records[0];
    EXPECT_EQ(first.corners[0], text.GetGlyphBuffer()[0].corners[0]);
    GUIRenderText::DrawTextBuffer();
    // The first DrawTextBuffer() emptied the queue, so a second call adds nothing and the count
    // stays at 2.
    EXPECT_EQ(submitted(), 2u);
}
}
