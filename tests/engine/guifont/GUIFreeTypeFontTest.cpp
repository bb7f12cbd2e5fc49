// FreeType fonts against FreeType's own answers (freetype_oracle.py, python3-freetype on the same
// file, size, resolution and load flags), and the fallback to the default font of a size.
#include "tests/engine/guifont/FreeTypeOracle.h"
#include "tests/engine/guifont/GUIFontFixture.h"

#include "engine/guifont/GUIFreeTypeFont.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"

#include "rapidjson/document.h"


namespace ZEPH
{
namespace
{
class GUIFreeTypeFontTest : public GUIFontFixture
{
protected:
    // Storing the file before creation makes the font at once, with no stream thread to step.
    GUIFont* make(const char* name, float size, const char* file)
    {
        storeFile(file);
        return m_pFonts->CreateFreeTypeFont(GUIString(name), size, GUIString(file));
    }
    // The glyph's pixels on its atlas page, rows from the top.
    std::vector<std::uint8_t> pagePixels(const GUIImage& image)
    {
        // The cast holds only while the fixture's atlas pages are HostPageTexture objects; nothing
        // checks it at run time.
        const auto* texture = static_cast<const HostPageTexture*>(image.GetImageset()->GetTexture());
        const Rect& area = image.GetArea();
        std::vector<std::uint8_t> pixels;
        // Right and bottom are exclusive. An empty area yields no pixels, which is what the
        // oracle's bitmap for a space must equal.
        for (auto y = std::uint32_t(area.top); y < std::uint32_t(area.bottom); ++y)
            for (auto x = std::uint32_t(area.left); x < std::uint32_t(area.right); ++x)
                pixels.push_back(texture->at(x, y));
        return pixels;
    }
};
}

TEST_F(GUIFreeTypeFontTest, MetricsGlyphsAndAtlasPixelsAreFreeTypesOwn)
{
    useMediaFont();
    // The set includes a character outside ASCII (0xE9) and a space, which has an advance but no
    // bitmap.
    const std::vector<int> codes = {'a', 'g', 'W', 0xE9, '0', ' '};
    for (const float size : {12.0f, 14.0f, 16.0f})
    {
        // Size 12.0 gives "HT12"; with the prefix DEFAULT_ it becomes the name under which a font
        // of that size looks for its fallback.
        const std::string family = "HT" + std::to_string(int(size));
        SCOPED_TRACE(family);
        GUIFont* font = make(family.c_str(), size, "DejaVuSans.ttf");
        // The twin that the resource loader makes: where the space's empty glyph comes from.
        make(("DEFAULT_" + family).c_str(), size, "DejaVuSans.ttf");
        ASSERT_NE(font, nullptr);
        const Oracle oracle = askFreeType(gamePath("DejaVuSans.ttf"), size, codes);
        // Without this check a short answer from the oracle would silently skip the characters at
        // the end.
        ASSERT_EQ(oracle.glyphs.size(), codes.size());
        EXPECT_NEAR(font->GetBaseline(), oracle.baseline, 1e-3);
        EXPECT_NEAR(font->GetDescender(), oracle.descender, 1e-3);
        EXPECT_NEAR(font->GetLineSpacing(), oracle.lineSpacing, 1e-3);
        for (const OracleGlyph& expected : oracle.glyphs)
        {
            SCOPED_TRACE(expected.code);
            GUIFontGlyph* glyph = font->GetGlyphData(std::uint16_t(expected.code));
            ASSERT_NE(glyph, nullptr);
            ASSERT_NE(glyph->GetImage(), nullptr);
            EXPECT_EQ(glyph->GetAdvance(), expected.advance);
            EXPECT_EQ(glyph->GetWidth(), float(expected.width));
            EXPECT_EQ(glyph->GetHeight(), float(expected.rows));
            EXPECT_EQ(glyph->HasBitmap(), expected.width > 0);
            EXPECT_EQ(glyph->GetImage()->GetOffset().x, float(expected.bearingX));
            // FreeType counts the bearing upwards from the baseline and the image offset counts
            // downwards, so a bearing of 12 is an offset of -12.
            EXPECT_EQ(glyph->GetImage()->GetOffset().y, -float(expected.bearingY));
            EXPECT_EQ(pagePixels(*glyph->GetImage()), expected.bitmap);
        }
    }
}

TEST_F(GUIFreeTypeFontTest, AMissingCharacterOrASpaceComesFromTheDefaultFontOfItsSize)
{
    useMediaFont();
    useTinyFont("tiny.ttf");
    GUIFont* fallback16 = make("DEFAULT_HT16", 16.0f, "DejaVuSans.ttf");
    GUIFont* tiny16 = make("Tiny16", 16.0f, "tiny.ttf");
    ASSERT_NE(tiny16, nullptr);
    GUIFontGlyph* acute = tiny16->GetGlyphData(0xE9);
    ASSERT_NE(acute, nullptr);
    // The same pointer, not a copy: the borrowed glyph belongs to the default font.
    EXPECT_EQ(acute, fallback16->GetGlyphData(0xE9));
    // Availability speaks of the font's own glyphs, so a character drawn from the fallback still
    // counts as unavailable.
    EXPECT_FALSE(tiny16->IsCodepointAvailable(0xE9));
    EXPECT_TRUE(tiny16->GetGlyphData('a')->HasBitmap());
    EXPECT_NE(tiny16->GetGlyphData('a'), fallback16->GetGlyphData('a'));

    // Made before its default font on purpose: the fallback is found when a glyph is asked for,
    // not when the font is created.
    GUIFont* ht20 = make("HT20", 20.0f, "tiny.ttf");
    GUIFont* fallback20 = make("DEFAULT_HT20", 20.0f, "DejaVuSans.ttf");
    GUIFontGlyph* space = ht20->GetGlyphData(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space, fallback20->GetGlyphData(' ')) << "the default font keeps its own empty glyph";
    EXPECT_FALSE(space->HasBitmap());
    EXPECT_TRUE(ht20->IsCodepointAvailable(' ')) << "its own empty glyph is kept, the default's is drawn";
}

// A glyph's bitmap spans at most 4 ems and 2 pixels on a side (86 pixels at size 16, 21 pixels
// an em): a larger one is refused before FreeType draws it, with an error naming it, and the
// character comes from the default font of the size as a missing one does.
TEST_F(GUIFreeTypeFontTest, AGlyphLargerThanFourEmsIsRefusedAndFallsBack)
{
    useMediaFont();
    useTinyFont("tiny.ttf");
    GUIFont* fallback = make("DEFAULT_HT16", 16.0f, "DejaVuSans.ttf");
    auto* tiny = static_cast<GUIFreeTypeFont*>(make("Tiny16", 16.0f, "tiny.ttf"));
    ASSERT_NE(tiny, nullptr);
    struct Case
    {
        char code;
        // Null marks a glyph that is accepted. The refused ones exceed the limit in width only
        // (129x13), in height only (9x128) and in both, so each side must be checked by itself.
        const char* refusal;
    } cases[] = {
        {'W', nullptr},
        {'M', "Glyph for codepoint 77 of font Tiny16 refused: 129x13 pixels, more than 86 on a side"},
        {'|', "Glyph for codepoint 124 of font Tiny16 refused: 9x128 pixels, more than 86 on a side"},
        {'#', "Glyph for codepoint 35 of font Tiny16 refused: 640x640 pixels, more than 86 on a side"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        GUIFontGlyph* glyph = tiny->GetGlyphData(std::uint16_t(c.code));
        ASSERT_NE(glyph, nullptr);
        if (c.refusal == nullptr)
        {
            EXPECT_NE(glyph, fallback->GetGlyphData(std::uint16_t(c.code)));
            // 65 pixels is well over one em of 21 but below the limit of 86, so the font draws the
            // glyph itself.
            EXPECT_EQ(glyph->GetWidth(), 65.0f);
            continue;
        }
        EXPECT_EQ(glyph, fallback->GetGlyphData(std::uint16_t(c.code)));
        EXPECT_EQ(logged(c.refusal), 1u);
        // Drawn on its own too, it makes an empty image.
        GUIImage* image = tiny->CreateGlyphImage(std::uint16_t(c.code));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 0.0f);
        EXPECT_EQ(logged(c.refusal), 2u);
    }
}

// A game that makes fonts and drops them again, screen after screen, rasterises into the pages
// the dropped fonts had: the atlas holds the glyphs of the live fonts only.
TEST_F(GUIFreeTypeFontTest, FontsMadeAndDroppedInTurnReuseTheAtlasPages)
{
    useMediaFont();
    const GUIString text("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    std::size_t pagesOfOneRound = 0;
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE(round);
        // At this size the 62 characters cannot share one page. The name can be used again each
        // round only because DestroyAllFont freed it; otherwise the old font would be answered.
        GUIFont* font = make("Screen", 160.0f, "DejaVuSans.ttf");
        ASSERT_NE(font, nullptr);
        for (const std::uint16_t unit : text)
            ASSERT_NE(font->GetGlyphData(unit), nullptr);
        // The first round sets the measure: later rounds may neither add a page nor use fewer.
        if (round == 0)
            pagesOfOneRound = atlas().GetPages().size();
        // With a single page, the test would not show that pages other than the current one are
        // reused.
        EXPECT_GT(pagesOfOneRound, 1u);
        EXPECT_EQ(atlas().GetPages().size(), pagesOfOneRound);
        // The font pointer of this round is invalid from here on. The pages themselves stay, and
        // only the images on them go.
        m_pFonts->DestroyAllFont();
        std::size_t images = 0;
        for (const GUIImageset* page : atlas().GetPages())
            images += page->GetImages().size();
        EXPECT_EQ(images, 0u);
    }
}

// A live font's glyphs keep their images and pixels while a dropped font's page is filled by
// another font.
TEST_F(GUIFreeTypeFontTest, ALiveFontsGlyphsStayWhileADroppedFontsPageIsReused)
{
    useMediaFont();
    storeFile("DejaVuSans.ttf");
    const std::string bytes = fileBytes(gamePath("DejaVuSans.ttf"));
    // Declared before the two fonts built from it below, so it outlives both.
    const String faceBytes(bytes.data(), bytes.size());
    GUIFont* live = make("Live", 16.0f, "DejaVuSans.ttf");
    ASSERT_NE(live, nullptr);
    GUIFontGlyph* a = live->GetGlyphData(u'a');
    ASSERT_NE(a, nullptr);
    const std::vector<std::uint8_t> before = pagePixels(*a->GetImage());
    // Collects the quads of a short text, so that a run before and a run after the page reuse can
    // be compared.
    const auto draw = [live] {
        FontBufferList quads;
        GUITextDrawArgs args;
        args.output = &quads;
        live->RenderText(GUIString("abc"), args, Color(1.0f, 1.0f, 1.0f, 1.0f));
        return quads;
    };
    const FontBufferList drawnBefore = draw();
    ASSERT_EQ(drawnBefore.size(), 3u);
    {
        // Built directly, not through the manager, so that the end of this block destroys it and
        // gives its glyphs back. At size 400 a few characters spill over from the page the live
        // font uses.
        GUIFreeTypeFont dropped(GUIString("Dropped"), GUIString("DejaVuSans.ttf"), 400.0f, faceBytes);
        for (const std::uint16_t unit : GUIString("WMQ@#%&"))
            dropped.GetGlyphData(unit);
    }
    const std::size_t pages = atlas().GetPages().size();
    // A second page must exist, or the next font would have no emptied page to fill.
    ASSERT_GT(pages, 1u);
    GUIFreeTypeFont next(GUIString("Next"), GUIString("DejaVuSans.ttf"), 400.0f, faceBytes);
    GUIFontGlyph* w = next.GetGlyphData(u'W');
    ASSERT_NE(w, nullptr);
    // The page holding 'a' is still in use, so the new glyph has to land on another one.
    EXPECT_NE(w->GetImage()->GetImageset(), a->GetImage()->GetImageset());
    // An unchanged count shows that the page was reused and not added.
    EXPECT_EQ(atlas().GetPages().size(), pages);
    EXPECT_EQ(live->GetGlyphData(u'a'), a);
    EXPECT_EQ(a->GetImage()->GetImageset(), atlas().GetPages()[0]);
    EXPECT_EQ(pagePixels(*a->GetImage()), before);
    const FontBufferList drawnAfter = draw();
    ASSERT_EQ(drawnAfter.size(), drawnBefore.size());
    for (std::size_t i = 0; i < drawnAfter.size(); ++i)
    {
        // The same page and the same texture coordinates mean that text already laid out with the
        // live font stays valid.
        EXPECT_EQ(drawnAfter[i].imageset, drawnBefore[i].imageset);
        EXPECT_EQ(drawnAfter[i].uv, drawnBefore[i].uv);
    }
}

TEST_F(GUIFreeTypeFontTest, ADefaultFontThatIsItsOwnFallbackWarnsOfTheLoop)
{
    useTinyFont("tiny.ttf");
    // Size 20 looks for "DEFAULT_HT20", which is missing, so the manager's default is itself.
    GUIFont* font = make("DEFAULT_HT16", 20.0f, "tiny.ttf");
    ASSERT_NE(font, nullptr);
    // The fallback leads back to this font, so the search ends with null where it could otherwise
    // call itself without end.
    EXPECT_EQ(font->GetGlyphData(0xE9), nullptr);
    // The message gives the character in decimal (0xE9 is 233), the font's own name, the default
    // name it sought and its size.
    EXPECT_EQ(logged("GUIFreeTypeFont::GetGlyphData loop 233 DEFAULT_HT16 DEFAULT_HT20 20.000000"), 1u);
    EXPECT_NE(font->GetGlyphData('a'), nullptr);
    // Its space has no bitmap but keeps its advance, without a warning.
    GUIFontGlyph* space = font->GetGlyphData(' ');
    ASSERT_NE(space, nullptr);
    // For a space the font's own empty glyph is answered at the end of the loop, so text still
    // moves on by its advance.
    EXPECT_FALSE(space->HasBitmap());
    EXPECT_GT(space->GetAdvance(), 0.0f);
    EXPECT_EQ(logged("GUIFreeTypeFont::GetGlyphData loop 32 DEFAULT_HT16 DEFAULT_HT20 20.000000"), 0u);
}

TEST_F(GUIFreeTypeFontTest, TheEngineResourceConfigurationNamesUsableFontsOfItsMediaFont)
{
    const std::string text = fileBytes(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/GUIResConfig.json");
    rapidjson::Document config;
    config.Parse(text.data(), text.size());
    ASSERT_FALSE(config.HasParseError());
    const rapidjson::Value& fonts = config["ResConfig"]["Font"];
    ASSERT_TRUE(fonts.IsArray());
    std::vector<std::string> names;
    for (const rapidjson::Value& entry : fonts.GetArray())
    {
        EXPECT_STREQ(entry["Type"].GetString(), "FreeType");
        const std::string file = entry["Filename"].GetString();
        // The font file is put among the test's own files first, because make takes it by its bare
        // name.
        writeFile(file, fileBytes(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/" + file));
        GUIFont* font = make(entry["Name"].GetString(), entry["Size"].GetFloat(), file.c_str());
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(font->GetGlyphData('A')->HasBitmap());
        names.push_back(entry["Name"].GetString());
    }
    // Names are compared in the order of the configuration, so adding, removing or moving an entry
    // there means changing this list too.
    EXPECT_EQ(names, (std::vector<std::string>{"HT12", "HT14", "HT16"}));
}
}
