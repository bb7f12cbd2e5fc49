// The client's FreeType font under the library's system on a surfaceless Mesa context: DejaVu Sans
// from the engine media against FreeType's own Python binding (gui_font_model.py), which also
// composites the goldens of the drawn texts; the pictures drawn stay in the build folder.
#include "client/gui/GUIFullFreeTypeFont.h"
#include "client/gui/GUIGeometryBuffer.h"
#include "tests/client/gui/GUIRendererTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/DataContainer.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLSerializer.h>

#include <GLES3/gl3.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <limits>
#include <map>
#include <sstream>

namespace GUI
{
namespace
{
// The trailing space separates the interpreter from the script's path; bindingGlyphs appends the
// subcommand and its arguments.
const std::string kFontModel = std::string("/usr/bin/python3 ") + PELORIN_GUI_FONT_MODEL;
const std::string kFontGroup = "fonts_test";
const std::string kFontFile = "DejaVuSans.ttf";
constexpr std::uint32_t kDrawTarget = 602;
// Display, camera, render target, clip polygon and read-back all use this size, and the goldens
// are compared at it, so a change here needs new goldens.
constexpr std::int32_t kDrawWidth = 160;
constexpr std::int32_t kDrawHeight = 48;

// One glyph as the binding reports it. The bitmap holds one coverage byte a pixel, row after row
// without padding, so pixel (x, y) is at y * width + x; it is empty for a glyph without pixels.
struct BindingGlyph
{
    float advance = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    std::uint32_t width = 0;
    std::uint32_t rows = 0;
    std::string bitmap;
};

// Turns each pair of digits into one byte: "00ff" gives 0x00 and 0xff. An odd digit at the end is
// dropped, and the bound written as i + 1 also holds for an empty text.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}
}

class FullFreeTypeFontTest : public GUIRendererTest
{
protected:
    void SetUp() override
    {
        GUIRendererTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_provider->setResourceGroupDirectory(kFontGroup, mediaFonts().c_str());
        // The hook is static and so shared by the fonts of every test; clearing it at both ends
        // keeps one test's hook out of the next.
        CEGUI::FullFreeTypeFont::setBitmapHook({});
    }

    void TearDown() override
    {
        // A hook may hold a reference to a local of the test body, which is gone by now, so it
        // must not outlive the test.
        CEGUI::FullFreeTypeFont::setBitmapHook({});
        GUIRendererTest::TearDown();
    }

    // The closing slash matters: bindingGlyphs appends the file name directly.
    static std::string mediaFonts() { return std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/"; }

    // A font of the test group at the display's own resolution, so that auto-scaling keeps the size.
    static std::unique_ptr<CEGUI::FullFreeTypeFont> makeFont(const std::string& name, float size,
                                                             const std::map<std::string, std::string>& extra = {},
                                                             const std::string& file = kFontFile,
                                                             const std::string& group = kFontGroup)
    {
        CEGUI::XMLAttributes attributes;
        attributes.add("name", name.c_str());
        attributes.add("filename", file.c_str());
        attributes.add("resourceGroup", group.c_str());
        attributes.add("nativeHorzRes", "800");
        attributes.add("nativeVertRes", "600");
        // std::to_string writes six decimals, so 12.5 goes in as "12.500000".
        attributes.add("size", std::to_string(size).c_str());
        for (const auto& [key, value] : extra)
            attributes.add(key.c_str(), value.c_str());
        // The constructor loads the face and throws a CEGUI exception for a file it cannot use,
        // which the test of refused files relies on.
        return std::make_unique<CEGUI::FullFreeTypeFont>(attributes);
    }

    // Asks the model for all code points in one run and reads one row a glyph. A failed run or a
    // short row just ends the reading, so callers notice it by the map's size or by at() throwing.
    static std::map<CEGUI::utf32, BindingGlyph> bindingGlyphs(float points, const std::vector<CEGUI::utf32>& codepoints)
    {
        std::string command = kFontModel + " glyphs '" + mediaFonts() + kFontFile + "' " + std::to_string(points);
        for (CEGUI::utf32 codepoint : codepoints)
            command += " " + std::to_string(codepoint);
        std::istringstream lines(output(command));
        std::map<CEGUI::utf32, BindingGlyph> glyphs;
        CEGUI::utf32 codepoint = 0;
        BindingGlyph glyph;
        std::string hex;
        while (lines >> codepoint >> glyph.advance >> glyph.offsetX >> glyph.offsetY >> glyph.width >> glyph.rows >> hex)
        {
            // A glyph without pixels is written as "-", because an empty field would be skipped by
            // the stream and the next row's code point read in its place.
            glyph.bitmap = hex == "-" ? std::string() : fromHex(hex);
            glyphs[codepoint] = glyph;
        }
        return glyphs;
    }

    // The glyph must have a BasicImage: the cast's result is dereferenced unchecked, so tests
    // check the glyph for null first.
    static const CEGUI::BasicImage& imageOf(const CEGUI::FontGlyph* glyph)
    {
        return *dynamic_cast<const CEGUI::BasicImage*>(glyph->getImage());
    }

    static const GUITexture& glyphTexture(const CEGUI::FullFreeTypeFont& font, std::size_t index)
    {
        return *dynamic_cast<const GUITexture*>(font.getGlyphTextures().at(index));
    }
};

TEST_F(FullFreeTypeFontTest, GlyphsMatchTheFreeTypeBinding)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The space has no pixels and 0xE9 lies outside ASCII; the others differ in height, depth and
    // width.
    const std::vector<CEGUI::utf32> codepoints = {'A', 'a', 'g', 'j', 'W', '.', '@', '1', ' ', 0xE9};
    const std::map<CEGUI::utf32, BindingGlyph> expected = bindingGlyphs(12.0f, codepoints);
    ASSERT_EQ(expected.size(), codepoints.size());
    auto font = makeFont("Sans12", 12.0f);
    EXPECT_EQ(std::string(font->getFamilyName().c_str()), "DejaVu Sans");

    for (CEGUI::utf32 codepoint : codepoints)
    {
        SCOPED_TRACE(codepoint);
        const CEGUI::FontGlyph* glyph = font->getGlyphData(codepoint);
        ASSERT_NE(glyph, nullptr);
        const BindingGlyph& want = expected.at(codepoint);
        EXPECT_FLOAT_EQ(glyph->getAdvance(), want.advance);
        const CEGUI::BasicImage& image = imageOf(glyph);
        EXPECT_FLOAT_EQ(image.getRenderedOffset().d_x, want.offsetX);
        EXPECT_FLOAT_EQ(image.getRenderedOffset().d_y, want.offsetY);
        const CEGUI::Rectf area = image.getSourceArea();
        // The image covers the glyph and a margin of one texel on each side, so a bitmap of 9 by 9
        // has an area of 11 by 11.
        ASSERT_EQ(area.getWidth(), float(want.width + 2));
        ASSERT_EQ(area.getHeight(), float(want.rows + 2));
        ASSERT_EQ(font->getGlyphTextures().size(), 1u);
        EXPECT_TRUE(glyphTexture(*font, 0).isGlyphTexture());

        // Read back anew for each code point, since its glyph was only just added to the texture.
        const std::string texels = pixels(glyphTexture(*font, 0));
        ASSERT_EQ(texels.size(), std::size_t(1024) * 1024 * 4);
        const auto left = std::uint32_t(area.left()), top = std::uint32_t(area.top());
        for (std::uint32_t y = 0; y < want.rows + 2; ++y)
            for (std::uint32_t x = 0; x < want.width + 2; ++x)
            {
                // Rows are 1024 texels of four bytes. With the area at (1, 1), its first texel is
                // at (1 * 1024 + 1) * 4 = 4100.
                const auto* texel = reinterpret_cast<const std::uint8_t*>(
                    &texels[((std::size_t(top + y) * 1024) + left + x) * 4]);
                const bool margin = x == 0 || y == 0 || x == want.width + 1 || y == want.rows + 1;
                if (margin)
                {
                    // Only alpha counts in the margin: it has to be clear so that filtering at a
                    // glyph's edge picks up nothing of its neighbour.
                    ASSERT_EQ(texel[3], 0) << "margin at " << x << ", " << y;
                    continue;
                }
                // The binding's bitmap has no margin, hence the minus one on both axes. The cast
                // keeps coverage above 127 from turning negative where char is signed.
                const auto coverage = std::uint8_t(want.bitmap[std::size_t(y - 1) * want.width + (x - 1)]);
                // Glyph texels are white with the coverage in alpha, which leaves the colour to
                // the drawing.
                ASSERT_EQ((std::array<int, 4>{texel[0], texel[1], texel[2], texel[3]}),
                          (std::array<int, 4>{255, 255, 255, coverage}))
                    << "at " << x << ", " << y;
            }
    }
}

TEST_F(FullFreeTypeFontTest, GlyphsArePackedOnShelvesAndOpenNewTextures)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    {
        // The first glyph of a new font.
        auto font = makeFont("Packed", 12.0f);
        const CEGUI::FontGlyph* first = font->getGlyphData('A');
        // The pen of a new texture starts at (2, 2), and the image begins one texel before it
        // because of the margin.
        EXPECT_EQ(imageOf(first).getSourceArea().d_min, CEGUI::Vector2f(1.0f, 1.0f));
        const std::string name = glyphTexture(*font, 0).getName().c_str();
        EXPECT_EQ(name.rfind("Packed_auto_glyph_images_", 0), 0u) << name;
        EXPECT_NE(name.find_first_of("0123456789"), std::string::npos);
    }
    {
        // At 31 points capitals are 30 pixels high: an "A" that opens a row sets its bottom
        // 32 below the row's top, and the short glyphs after it leave it there.
        const std::map<CEGUI::utf32, BindingGlyph> binding = bindingGlyphs(31.0f, {'A'});
        // The numbers below rest on this height: 30 rows and the margins make 32.
        ASSERT_EQ(binding.at('A').rows, 30u);
        const std::uint32_t cell = binding.at('A').width + 2;
        auto font = makeFont("Shelves", 31.0f);
        CEGUI::utf32 filler = 0x100;
        // Fillers are drawn until the row has no room for the "A", which must then open a new one.
        // The check for no textures comes first, as the pen says nothing before one exists.
        while (font->getGlyphTextures().empty() || font->getPenX() + cell <= 1024)
            font->getGlyphData(filler++);
        // Taken before the "A" is asked for, since that moves the pen. A new row starts at the old
        // bottom, but at least 32 below the old top: a pen at 2 with a bottom of 30 gives 34, with
        // a bottom of 41 gives 41.
        const std::uint32_t rowTop = std::max(font->getRowBottom(), font->getPenY() + 32);
        const CEGUI::FontGlyph* opener = font->getGlyphData('A');
        EXPECT_EQ(imageOf(opener).getSourceArea().d_min, CEGUI::Vector2f(1.0f, float(rowTop - 1)));
        EXPECT_EQ(font->getRowBottom(), rowTop + 32);
        // Shorter glyphs join the row of the "A", so neither the pen's height nor the row's bottom
        // may move.
        for (CEGUI::utf32 shortGlyph : {'x', 'o', '-'})
            font->getGlyphData(shortGlyph);
        EXPECT_EQ(font->getPenY(), rowTop);
        EXPECT_EQ(font->getRowBottom(), rowTop + 32);
    }
    {
        // Glyphs of 200 points fill a texture in a few rows: the next one starts again at (2, 2).
        auto font = makeFont("Large", 200.0f);
        CEGUI::utf32 codepoint = 'A';
        // The increment comes after the call, so once the loop ends codepoint - 1 is the glyph
        // that opened the second texture.
        while (font->getGlyphTextures().size() < 2)
            font->getGlyphData(codepoint++);
        const CEGUI::FontGlyph* opener = font->getGlyphData(codepoint - 1);
        EXPECT_EQ(imageOf(opener).getSourceArea().d_min, CEGUI::Vector2f(1.0f, 1.0f));
        // The pen moves from 2 by the width of the area, margins included: an area 140 wide leaves
        // it at 142.
        EXPECT_EQ(font->getPenX(), std::uint32_t(imageOf(opener).getSourceArea().getWidth()) + 2);
        const std::string first = font->getGlyphTextures()[0]->getName().c_str();
        const std::string second = font->getGlyphTextures()[1]->getName().c_str();
        const std::string prefix = "Large_auto_glyph_images_";
        // Texture names end in a running number, so the second texture of this font carries the
        // first one's number plus one.
        EXPECT_EQ(std::stoi(second.substr(prefix.size())), std::stoi(first.substr(prefix.size())) + 1);
    }
}

TEST_F(FullFreeTypeFontTest, CodePointsPastTheLargestAreNeitherDrawnNorMeasured)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto font = makeFont("Wide", 12.0f);
    CEGUI::String text;
    text += CEGUI::utf32(0x1F600);
    EXPECT_EQ(font->getGlyphData(0x1F600), nullptr);
    EXPECT_EQ(font->getTextExtent(text, nullptr, 1.0f, 0), 0.0f);
    GUIGeometryBuffer buffer;
    // drawText returns the pen's x after the text; getting back the 7 it was given shows that no
    // advance was added.
    EXPECT_EQ(font->drawText(buffer, text, CEGUI::Vector2f(7.0f, 3.0f), nullptr, CEGUI::ColourRect()), 7.0f);
    EXPECT_EQ(buffer.getVertexCount(), 0u);
    // The largest code point itself has a slot, though DejaVu Sans draws nothing there.
    EXPECT_NE(font->getGlyphData(0xFFFF), nullptr);
}

TEST_F(FullFreeTypeFontTest, PropertiesRebuildOnlyOnChangeAndFontsOfOneFileShareItsBytes)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto font = makeFont("Sized", 12.0f);
    // Another size of the same file: the two fonts rasterise apart but hold one copy of the file's
    // bytes.
    auto twin = makeFont("Twin", 20.0f);
    ASSERT_NE(font->getFontData(), nullptr);
    EXPECT_EQ(font->getFontData().get(), twin->getFontData().get());

    font->getGlyphData('A');
    const CEGUI::Texture* texture = font->getGlyphTextures().at(0);
    const float height = font->getFontHeight();
    font->setProperty("PointSize", "12");
    // The same texture pointer in the list shows that setting the size it already had rebuilt
    // nothing.
    EXPECT_EQ(font->getGlyphTextures(), std::vector<CEGUI::Texture*>{const_cast<CEGUI::Texture*>(texture)});
    EXPECT_EQ(font->getFontHeight(), height);

    font->setProperty("PointSize", "24");
    // A real change drops every glyph texture, so glyph pointers from before it must not be used
    // afterwards.
    EXPECT_TRUE(font->getGlyphTextures().empty());
    // Doubling the size should double the height; 1.9 leaves room for rounding to whole pixels.
    EXPECT_GT(font->getFontHeight(), 1.9f * height);
    EXPECT_EQ(font->getProperty("PointSize"), "24");
    EXPECT_EQ(font->getFontData().get(), twin->getFontData().get());
    font->setProperty("Antialiased", "false");
    EXPECT_EQ(font->getProperty("Antialiased"), "false");
    EXPECT_NE(font->getGlyphData('A'), nullptr);
}

TEST_F(FullFreeTypeFontTest, SizesAndBorderWidthsThatAreNoNumbersAreRefusedCleanly)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto font = makeFont("Hostile", 12.0f);
    // No outline can be stroked at any of these widths, yet the glyph still has to come back with
    // an advance, so that text keeps its spacing.
    for (float width : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -3.0f})
    {
        SCOPED_TRACE(width);
        const CEGUI::FontGlyph* glyph = font->getGlyphData('A', width, 0, false);
        ASSERT_NE(glyph, nullptr);
        EXPECT_GT(glyph->getAdvance(), 0.0f);
    }
    std::string message;
    try
    {
        font->setProperty("PointSize", "nan");
    }
    catch (const CEGUI::GenericException& error)
    {
        message = error.getMessage().c_str();
    }
    // Had nothing been thrown, the message would be empty and this would fail too. Only the start
    // is compared, which leaves open how the size itself is printed.
    EXPECT_EQ(message.rfind("The font 'Hostile' cannot be rasterised at a size of ", 0), 0u) << message;
}

// Border widths and weights come from any game's window properties: a script stepping one through
// every frame made a variant of a slot for every code point and glyphs of its own each time. Past
// the last variant a text is not drawn, with one error; those made still are.
TEST_F(FullFreeTypeFontTest, VariantsPastTheLastAreRefusedWithOneError)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto font = makeFont("Stepped", 12.0f);
    // The steps of a sixteenth are exact in a float, so each width is a variant of its own: 64 of
    // them run from 0 to 63 / 16 = 3.9375.
    for (std::size_t i = 0; i < CEGUI::FullFreeTypeFont::MaxVariants; ++i)
        ASSERT_NE(font->getGlyphData('A', float(i) / 16.0f, 0, false), nullptr) << i;
    const std::size_t textures = font->getGlyphTextures().size();
    // These widths lie above the 3.9375 reached, so each would need a new variant.
    for (const float width : {5.0f, 6.0f, 7.0f})
        EXPECT_EQ(font->getGlyphData('A', width, 0, false), nullptr) << width;
    // A weight makes a variant as well, even with a border width already in use.
    EXPECT_EQ(font->getGlyphData('A', 0.0f, 3, false), nullptr);
    // Four refusals, one line in the log.
    EXPECT_EQ(loggedContaining("Font 'Stepped': more than 64 border widths and weights drawn"), 1u);
    EXPECT_EQ(font->getGlyphTextures().size(), textures);
    // The limit counts variants and not glyphs: a new glyph in the plain variant is still made.
    // The width of 1.0 below exists from step 16.
    EXPECT_NE(font->getGlyphData('B', 0.0f, 0, false), nullptr);
    EXPECT_NE(font->getGlyphData('A', 1.0f, 0, false), nullptr);
}

TEST_F(FullFreeTypeFontTest, GlyphsPastTheLastTextureAreRefusedUntilAFontGivesTexturesBack)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // At 400 points a capital takes more than half a texture: each opens one.
    const std::size_t before = CEGUI::FullFreeTypeFont::liveGlyphTextureCount();
    auto font = makeFont("Filling", 400.0f);
    // The limit covers all fonts together, so this one holds a single texture that can be given
    // back later.
    auto other = makeFont("Other", 400.0f);
    ASSERT_NE(other->getGlyphData('A'), nullptr);
    // Drawn until the last texture is full too.
    CEGUI::utf32 codepoint = 0x100;
    // The upper end stops the loop if the limit never takes hold; the assertion after it then
    // fails. Otherwise codepoint is left at the first glyph refused.
    while (codepoint < 0x300 && font->getGlyphData(codepoint) != nullptr)
        ++codepoint;
    ASSERT_EQ(CEGUI::FullFreeTypeFont::liveGlyphTextureCount(), CEGUI::FullFreeTypeFont::MaxGlyphTextures);
    const std::size_t textures = font->getGlyphTextures().size();
    // The one added is the texture of "Other": with none alive before and a limit of 64, "Filling"
    // holds 63.
    EXPECT_EQ(textures + 1 + before, CEGUI::FullFreeTypeFont::MaxGlyphTextures);

    CEGUI::String text;
    for (CEGUI::utf32 refused : {CEGUI::utf32(codepoint), CEGUI::utf32(codepoint + 1), CEGUI::utf32('B')})
    {
        EXPECT_EQ(font->getGlyphData(refused), nullptr) << refused;
        text += refused;
    }
    // A refused glyph has no advance either, so measuring and drawing agree that the text is
    // empty.
    EXPECT_EQ(font->getTextExtent(text, nullptr, 1.0f, 0), 0.0f);
    GUIGeometryBuffer buffer;
    font->drawText(buffer, text, CEGUI::Vector2f(0.0f, 0.0f), nullptr, CEGUI::ColourRect());
    EXPECT_EQ(buffer.getVertexCount(), 0u);
    EXPECT_EQ(font->getGlyphTextures().size(), textures);
    EXPECT_EQ(loggedContaining("Font 'Filling': the fonts hold 64 glyph textures"), 1u);
    // Glyphs drawn before stay.
    EXPECT_NE(font->getGlyphData(0x100), nullptr);
    EXPECT_NE(font->getGlyphData(0x100)->getImage(), nullptr);

    other.reset();
    // The code point refused above is drawn now, so a refusal must not be remembered for good.
    EXPECT_NE(font->getGlyphData(codepoint), nullptr);
    EXPECT_EQ(font->getGlyphTextures().size(), textures + 1);
    font.reset();
    EXPECT_EQ(CEGUI::FullFreeTypeFont::liveGlyphTextureCount(), before);
}

TEST_F(FullFreeTypeFontTest, GlyphsTooLargeForATextureAreNeverDrawn)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    std::uint32_t largest = 0;
    // The hook sees the bitmaps the font rasterises and keeps the longest side of them. It writes
    // to a local, which therefore has to outlive the drawing.
    CEGUI::FullFreeTypeFont::setBitmapHook(
        [&largest](FT_Bitmap& bitmap) { largest = std::max({largest, bitmap.width, bitmap.rows}); });
    auto font = makeFont("Huge", 3000.0f);
    for (int bold : {-1, 4})
    {
        SCOPED_TRACE(bold);
        const CEGUI::FontGlyph* glyph = font->getGlyphData('A', 0.0f, bold, false);
        ASSERT_NE(glyph, nullptr);
        ASSERT_NE(glyph->getImage(), nullptr);
        // The image exists but has no size: nothing is drawn, while the advance still moves the
        // pen past the glyph.
        EXPECT_EQ(glyph->getImage()->getRenderedSize(), CEGUI::Sizef(0.0f, 0.0f));
        EXPECT_GT(glyph->getAdvance(), 0.0f);
    }
    // The size has to be checked before rasterising; checking the finished bitmap would already
    // have cost its memory and show up here.
    EXPECT_LE(largest, CEGUI::FullFreeTypeFont::GlyphTextureSize) << "no bitmap larger than a texture was drawn";
    // One warning for each of the two weights.
    EXPECT_EQ(loggedContaining("is larger than a glyph texture"), 2u);
}

TEST_F(FullFreeTypeFontTest, WritesSizeAlwaysAndTheOthersOnlyWhenTheyDiffer)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        std::map<std::string, std::string> attributes;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The third case gives the default values explicitly: what counts is whether a value differs
    // from the default, not whether it was set. The size comes back as 12.5 without the zeros it
    // was passed with.
    const Case cases[] = {
        {{}, {"size=\"12.5\""}, {"antiAlias", "lineSpacing"}},
        {{{"antiAlias", "false"}, {"lineSpacing", "18.25"}},
         {"size=\"12.5\"", "antiAlias=\"false\"", "lineSpacing=\"18.25\""},
         {}},
        {{{"antiAlias", "true"}, {"lineSpacing", "0"}}, {"size=\"12.5\""}, {"antiAlias", "lineSpacing"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.present.size());
        auto font = makeFont("Written", 12.5f, c.attributes);
        std::ostringstream out;
        CEGUI::XMLSerializer xml(out);
        font->writeXMLToStream(xml);
        const std::string written = out.str();
        for (const std::string& part : c.present)
            EXPECT_NE(written.find(part), std::string::npos) << written;
        for (const std::string& part : c.absent)
            EXPECT_EQ(written.find(part), std::string::npos) << written;
    }
}

TEST_F(FullFreeTypeFontTest, FilesThatCannotServeRaiseTheirTexts)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    writeFile("not-a-font.ttf", std::string(256, 'x'));
    // DejaVu Sans with its Unicode character maps and its glyph names taken out (FreeType makes
    // a Unicode map of the names otherwise).
    const std::string noUnicode = m_files.path() + "/textures/no-unicode.ttf";
    // The one character map kept is Macintosh Roman (1, 0), so the file still opens as a font and
    // is refused for its missing Unicode map alone. The exit status is checked because a failed
    // script would leave no file to test.
    ASSERT_EQ(std::system(("/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; "
                           "f = TTFont(sys.argv[1]); "
                           "f['cmap'].tables = [t for t in f['cmap'].tables if (t.platformID, t.platEncID) == (1, 0)]; "
                           "f['post'].formatType = 3.0; "
                           "f.save(sys.argv[2])\" '" +
                           mediaFonts() + kFontFile + "' '" + noUnicode + "'")
                              .c_str()),
              0);
    struct Case
    {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"not-a-font.ttf", "Failed to create face from font file 'not-a-font.ttf' error was: unknown file format"},
        {"no-unicode.ttf", "The font 'Refused' does not have a Unicode charmap, and cannot be used."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::string message;
        try
        {
            makeFont("Refused", 12.0f, {}, c.file, "tests");
        }
        catch (const CEGUI::GenericException& error)
        {
            message = error.getMessage().c_str();
        }
        // The whole text is compared; if nothing was thrown it is empty and the case fails.
        EXPECT_EQ(message, c.message);
    }
    // A font made after the refusals still opens FreeType.
    EXPECT_NE(makeFont("After", 12.0f)->getGlyphData('A'), nullptr);
}

TEST_F(FullFreeTypeFontTest, BitmapOfAnotherPixelModeDrawsNothingAndWarnsOnce)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::FullFreeTypeFont::setBitmapHook([](FT_Bitmap& bitmap) {
        // Bitmaps without pixels, such as a space's, keep their mode.
        if (bitmap.width == 0)
            return;
        // Only the declared mode changes and the pixels stay as rendered, which is enough to reach
        // the branch for unsupported modes.
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY4;
    });
    auto font = makeFont("Strikes", 12.0f);
    const CEGUI::FontGlyph* plain = font->getGlyphData('A');
    const CEGUI::FontGlyph* bold = font->getGlyphData('A', 0.0f, 1, false);
    for (const CEGUI::FontGlyph* glyph : {plain, bold})
    {
        ASSERT_NE(glyph, nullptr);
        ASSERT_NE(glyph->getImage(), nullptr);
        EXPECT_EQ(glyph->getImage()->getRenderedSize(), CEGUI::Sizef(0.0f, 0.0f));
        EXPECT_GT(glyph->getAdvance(), 0.0f);
    }
    // Two glyphs of two weights met the mode, but the font warns once.
    EXPECT_EQ(loggedContaining("the pixel mode is unsupported"), 1u);
    GUIGeometryBuffer buffer;
    const float end = font->drawText(buffer, "AA", CEGUI::Vector2f(0.0f, 0.0f), nullptr, CEGUI::ColourRect());
    EXPECT_EQ(buffer.getVertexCount(), 0u);
    // The pen still moves by both advances, and the extent measured below has to agree with it.
    EXPECT_FLOAT_EQ(end, 2.0f * plain->getAdvance());
    EXPECT_EQ(font->getTextExtent("AA", nullptr, 1.0f, 0), end);
}

class FullFreeTypeFontDrawTest : public FullFreeTypeFontTest
{
protected:
    void SetUp() override
    {
        FullFreeTypeFontTest::SetUp();
        // The base's SetUp returns early without a renderer, and that return does not end this
        // one.
        if (m_pRenderer == nullptr)
            return;
        m_pSystem->SetSizes(kDrawWidth, kDrawHeight, kDrawWidth, kDrawHeight);
        GUITest::useUICamera(gui(), kDrawWidth, kDrawHeight);
        setNewUI(true);
        ASSERT_NE(m_pRenderer->getRenderTargetManager()->createRenderTarget(
                      kDrawTarget, ZEPH::RTCF_Fixed, float(kDrawWidth), float(kDrawHeight), 1, ZEPH::PF_RGBA8_UNORM,
                      ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, true, false, false, false, false),
                  nullptr);
    }

    std::vector<std::uint8_t> drawn(GUIGeometryBuffer& buffer)
    {
        // Each channel is a whole number of 255ths, so the cleared target holds exactly 64, 128
        // and 192.
        const ZEPH::Color background(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1.0f);
        m_pRenderer->getRenderTargetManager()->beginRenderTarget(kDrawTarget, true, background, true, 1.0f, false, 0);
        buffer.draw();
        // The flush has to come before the read-back, or geometry still batched would be missing
        // from the picture.
        buffer.flushBatches();
        std::vector<std::uint8_t> rgba(std::size_t(kDrawWidth) * kDrawHeight * 4);
        // OpenGL returns the bottom row first; the helper below turns the rows round and drops
        // alpha.
        glReadPixels(0, 0, kDrawWidth, kDrawHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return TestSupport::rgbRowsFromTop(rgba, kDrawWidth, kDrawHeight);
    }
};

TEST_F(FullFreeTypeFontDrawTest, TextsDrawAsTheBindingsBitmapsComposited)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    struct Case
    {
        const char* scene;
        const char* text;
        float borderWidth;
        int boldWeight;
    };
    // border: the stroked "A" at the pen, the plain one 2 pixels right and down; thin-border: a
    // border under half a pixel draws neither outline nor offset; tab: six space advances from
    // the "a" to the "b"; bold: each glyph one pixel wider and one further on.
    const Case cases[] = {
        {"border", "A", 1.2f, 0},
        {"thin-border", "A", 0.4f, 0},
        {"tab", "a\tb", 0.0f, 0},
        {"bold", "abc", 0.0f, 1},
    };
    auto font = makeFont("Drawn", 12.0f);
    const CEGUI::ColourRect white(CEGUI::Colour(1.0f, 1.0f, 1.0f, 1.0f));
    const CEGUI::ColourRect red(CEGUI::Colour(1.0f, 0.0f, 0.0f, 1.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        const std::string golden = std::string(PELORIN_GUI_FONT_GOLDENS) + "/font-" + c.scene + ".png";
        GUIGeometryBuffer buffer;
        // The polygon covers the whole target, so clipping cuts nothing from the texts.
        buffer.setClipPolygon({{0, 0}, {0, float(kDrawHeight)}, {float(kDrawWidth), float(kDrawHeight)},
                               {float(kDrawWidth), 0}});
        // The baseline on a whole pixel, as the model puts it.
        const CEGUI::Vector2f pen(10.0f, 20.0f - font->getBaseline());
        // The pen marks the top of the line and drawText adds the baseline to it, which puts the
        // glyphs on row 20. A border is asked for only in the cases with a width above zero.
        font->drawText(buffer, c.text, pen, nullptr, white, 0.0f, 1.0f, 1.0f, c.borderWidth > 0.0f, red,
                       c.borderWidth, c.boldWeight);
        EXPECT_FALSE(buffer.isTextMode());
        EXPECT_TRUE(TestSupport::matchesGolden(golden,
                                               std::string(PELORIN_GUI_FONT_DRAWN) + "/font-" + c.scene + ".ppm",
                                               drawn(buffer), kDrawWidth, kDrawHeight, "2%", 0));
    }
}
}
