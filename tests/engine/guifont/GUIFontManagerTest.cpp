/*
 * Checks how the font manager creates, finds, orders and drops fonts by name, and how a pixmap
 * font takes glyphs from its mapping. Creation answers a FreeType font at once when the file's
 * bytes are already in memory, which tests arrange with storeFile or SetFontFileData. Otherwise
 * creation answers null and queues a read, readQueuedFiles carries it out, and a later lookup or
 * UpdateDelayFonts makes the font. Reported messages are counted through logged, so repeated or
 * absent reports fail a test as surely as a wrong result.
 */
#include "tests/engine/guifont/GUIFontFixture.h"

#include "engine/guifont/GUIFreeTypeFont.h"
#include "engine/guifont/GUIPixmapFont.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/thread/StreamThread.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// Font files read by a stream thread that the test steps by hand.
class GUIFontManagerTest : public GUIFontFixture
{
protected:
    GUIFontManagerTest() { useMediaFont(); }

    // Runs every queued file read and its answer on this thread.
    void readQueuedFiles()
    {
        // The count is asked again after each request, so one queued during the loop is run too.
        while (stream.GetRequestCount() > 0)
            stream.ProcessNextRequest();
        // The answers must be delivered after the reads: only then does the manager hold the bytes
        // or drop the fonts waiting for them.
        stream.RespondEvents();
    }
    GUIFont* make(const char* name, float size = 16.0f)
    {
        return m_pFonts->CreateFreeTypeFont(GUIString(name), size, GUIString("DejaVuSans.ttf"));
    }

    // As a member of the derived class it is built after the base fixture and destroyed before it.
    StreamThread stream;
};
}

TEST_F(GUIFontManagerTest, FontsOfAnUnreadFileWaitForOneReadAndAppearAtTheNextLookup)
{
    EXPECT_EQ(make("HT12", 12.0f), nullptr);
    EXPECT_EQ(make("HT16", 16.0f), nullptr);
    EXPECT_EQ(stream.GetRequestCount(), 1) << "one read per file";
    EXPECT_EQ(m_pFonts->GetDefaultFont(), nullptr) << "no file is in memory yet";
    EXPECT_EQ(m_pFonts->GetFont(GUIString("HT16")), nullptr);
    EXPECT_EQ(logged("No HT16 font has find"), 0u) << "a font whose file is being read is not missing";
    readQueuedFiles();
    EXPECT_TRUE(m_pFonts->HasFontFileData("DejaVuSans.ttf"));
    EXPECT_TRUE(m_pFonts->GetFonts().empty()) << "fonts are made by a lookup, not by the read";
    GUIFont* font12 = m_pFonts->GetFont(GUIString("HT12"));
    ASSERT_NE(font12, nullptr);
    EXPECT_EQ(font12->GetName(), GUIString("HT12"));
    EXPECT_EQ(static_cast<GUIFreeTypeFont*>(font12)->GetSize(), 12.0f);
    // The lookup of HT12 made both waiting fonts: HT16 is registered although it was not asked for
    // since the read.
    ASSERT_NE(m_pFonts->GetFonts().count(GUIString("HT16")), 0u);

    // The file is in memory now: a new size is made at once, and reading is not asked again.
    GUIFont* font14 = make("HT14", 14.0f);
    ASSERT_NE(font14, nullptr);
    EXPECT_EQ(m_pFonts->GetFont(GUIString("HT14")), font14);
    EXPECT_EQ(stream.GetRequestCount(), 0);
    EXPECT_FALSE(font14->IsCodepointAvailable('a')) << "glyphs are made on first use";
}

TEST_F(GUIFontManagerTest, AFileThatCannotBeReadDropsItsFontsWithAnError)
{
    // Null here only means that the font waits; the failure becomes known when the read is
    // answered.
    EXPECT_EQ(m_pFonts->CreateFreeTypeFont(GUIString("HT16"), 16.0f, GUIString("missing.ttf")), nullptr);
    readQueuedFiles();
    EXPECT_FALSE(m_pFonts->HasFontFileData("missing.ttf"));
    EXPECT_EQ(logged("font file missing.ttf cannot be read, 1 font(s) dropped"), 1u);
    // A dropped font must not come back when the waiting fonts are next worked through.
    m_pFonts->UpdateDelayFonts();
    EXPECT_TRUE(m_pFonts->GetFonts().empty());
}

TEST_F(GUIFontManagerTest, ASecondCreationUnderANameAnswersTheFirstFont)
{
    storeFile("DejaVuSans.ttf");
    GUIFont* first = make("HT16", 16.0f);
    ASSERT_NE(first, nullptr);
    // The name alone is the key, so the differing size 20 is ignored and the font stays at 16.
    EXPECT_EQ(make("HT16", 20.0f), first);
    EXPECT_EQ(static_cast<GUIFreeTypeFont*>(first)->GetSize(), 16.0f);
    EXPECT_EQ(logged("FreeType Font HT16 already created"), 1u);

    writeFile("digits.json", R"({"f":{"Imageset":"","Mapping":[]}})");
    GUIFont* pixmap = m_pFonts->CreatePixmapFont(GUIString("Digits"), GUIString("digits.json"));
    // No other.json is written, yet the first font is answered with the usual message: a taken
    // name is enough.
    EXPECT_EQ(m_pFonts->CreatePixmapFont(GUIString("Digits"), GUIString("other.json")), pixmap);
    EXPECT_EQ(logged("Pixmap Font Digits already created"), 1u);
    // Both kinds of font share one set of names, so this pixmap creation answers a FreeType font;
    // a caller cannot cast the result by the function it called.
    EXPECT_EQ(m_pFonts->CreatePixmapFont(GUIString("HT16"), GUIString("digits.json")), first);
}

TEST_F(GUIFontManagerTest, ASizeNoGlyphCanBeDrawnAtIsRefused)
{
    storeFile("DejaVuSans.ttf");
    // NaN compares false with every bound, so a check that only asks "too small or too large"
    // would let it through. 1025 is one past the largest size accepted.
    for (const float size : {0.0f, -1.0f, std::nanf(""), 1025.0f, 1e30f})
    {
        SCOPED_TRACE(size);
        EXPECT_EQ(make("HT16", size), nullptr);
    }
    EXPECT_EQ(logged("font HT16 refused, its size"), 5u);
    EXPECT_TRUE(m_pFonts->GetFonts().empty());
    // The upper bound is inclusive, and five refusals under this name have not taken it.
    EXPECT_NE(make("HT16", 1024.0f), nullptr);
}

TEST_F(GUIFontManagerTest, AMissingNameWarnsOnceInARowAndAnswersTheDefault)
{
    storeFile("DejaVuSans.ttf");
    GUIFont* preferred = make("DEFAULT_HT16");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_pFonts->GetFont(GUIString("Nope")), preferred);
    EXPECT_EQ(logged("No Nope font has find, return default font."), 1u);
    // The misses run First, Second, First, Second. Each differs from the one just before, so each
    // name warns twice.
    for (int i = 0; i < 2; ++i)
    {
        m_pFonts->GetFont(GUIString("First"));
        m_pFonts->GetFont(GUIString("Second"));
    }
    EXPECT_EQ(logged("No First font has find"), 2u);
    EXPECT_EQ(logged("No Second font has find"), 2u);
}

TEST_F(GUIFontManagerTest, WithoutThePreferredDefaultTheFirstFreeTypeFontByNameIsAnsweredUncached)
{
    storeFile("DejaVuSans.ttf");
    writeFile("digits.json", R"({"f":{"Imageset":"","Mapping":[]}})");
    // "A" is shorter than the other names and would sort first if pixmap fonts were not passed
    // over.
    m_pFonts->CreatePixmapFont(GUIString("A"), GUIString("digits.json"));
    GUIFont* ht16 = make("HT16");
    EXPECT_EQ(m_pFonts->GetDefaultFont(), ht16) << "a pixmap font is never the default";
    // Names sort by length before characters: HT8 precedes HT16, though '1' is less than '8'.
    GUIFont* ht8 = make("HT8", 8.0f);
    EXPECT_EQ(m_pFonts->GetDefaultFont(), ht8) << "asked again: a shorter name sorts first";
    GUIFont* preferred = make("DEFAULT_HT16");
    EXPECT_EQ(m_pFonts->GetDefaultFont(), preferred);

    // The pointers above must not be used from here on, and the manager may not answer a default
    // it found earlier.
    m_pFonts->DestroyAllFont();
    EXPECT_EQ(m_pFonts->GetDefaultFont(), nullptr);
    EXPECT_EQ(logged("no default font has find"), 1u);
}

TEST_F(GUIFontManagerTest, ThePreviousFontFollowsTheNameOrder)
{
    storeFile("DejaVuSans.ttf");
    // Made in the order 16, 12, 14, 8, so that creation order cannot pass for the name order HT8,
    // HT12, HT14, HT16.
    make("HT16");
    GUIFont* ht12 = make("HT12", 12.0f);
    GUIFont* ht14 = make("HT14", 14.0f);
    GUIFont* ht8 = make("HT8", 8.0f);
    EXPECT_EQ(m_pFonts->GetPrevFont(GUIString("HT16")), ht14);
    EXPECT_EQ(m_pFonts->GetPrevFont(GUIString("HT14")), ht12);
    EXPECT_EQ(m_pFonts->GetPrevFont(GUIString("HT12")), ht8);
    EXPECT_EQ(m_pFonts->GetPrevFont(GUIString("HT8")), nullptr);
    // An unknown name has no predecessor and, unlike in GetFont, no default stands in for it.
    EXPECT_EQ(m_pFonts->GetPrevFont(GUIString("HT99")), nullptr);
}

// Nor are the bytes of a file that made no font kept: a script naming every file of its game
// would otherwise hold them all until the process ends.
TEST_F(GUIFontManagerTest, AFaceThatCannotBeMadeIsNotRegisteredNorItsFileKept)
{
    m_pFonts->SetFontFileData("junk.ttf", String("not a font"));
    EXPECT_EQ(m_pFonts->CreateFreeTypeFont(GUIString("HT16"), 16.0f, GUIString("junk.ttf")), nullptr);
    EXPECT_EQ(logged("GUIFreeTypeFont::InitCodeMap FT_New_Face error"), 1u);
    EXPECT_TRUE(m_pFonts->GetFonts().empty());
    EXPECT_FALSE(m_pFonts->HasFontFileData("junk.ttf"));

    // Read by the stream thread, the same.
    writeFile("read.ttf", "not a font either");
    EXPECT_EQ(m_pFonts->CreateFreeTypeFont(GUIString("HT12"), 12.0f, GUIString("read.ttf")), nullptr);
    readQueuedFiles();
    // The bytes are still held here because no face has been tried; UpdateDelayFonts tries it,
    // fails and lets them go.
    EXPECT_TRUE(m_pFonts->HasFontFileData("read.ttf"));
    m_pFonts->UpdateDelayFonts();
    EXPECT_TRUE(m_pFonts->GetFonts().empty());
    EXPECT_FALSE(m_pFonts->HasFontFileData("read.ttf"));

    // A file a font reads stays.
    storeFile("DejaVuSans.ttf");
    ASSERT_NE(make("HT16"), nullptr);
    // Answering the existing font must not count as a failed creation, which would discard the
    // bytes it reads.
    EXPECT_EQ(make("HT16"), m_pFonts->GetFonts().at(GUIString("HT16")));
    EXPECT_TRUE(m_pFonts->HasFontFileData("DejaVuSans.ttf"));
}

TEST_F(GUIFontManagerTest, PixmapGlyphsComeFromTheMappingAndWidenTheMetrics)
{
    writeFile("digits.imageset",
              R"({"meta":{"image":"digits.png","size":{"w":64,"h":32}},"frames":{)"
              R"("zero":{"frame":{"x":0,"y":0,"w":10,"h":14},"offset":{"y":-12}},)"
              R"("one":{"frame":{"x":10,"y":0,"w":7,"h":16},"offset":{"y":-14}}}})");
    // The file opens with a UTF-8 byte order mark, which the JSON reader has to skip. Code points
    // are decimal strings: "48" is '0'.
    writeFile("digits.json", "\xEF\xBB\xBF" R"({"Digits":{"Imageset":"absent.imageset|digits.imageset","Mapping":[)"
                             R"({"CodePoint":"48","ImageName":"zero","HorzAdvance":12},)"
                             R"({"CodePoint":"49","ImageName":"one"},)"
                             R"({"CodePoint":"50","ImageName":"two"}]}})");
    auto* font = static_cast<GUIPixmapFont*>(m_pFonts->CreatePixmapFont(GUIString("Digits"), GUIString("digits.json")));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFontType(), GUIFont::FT_PIXMAP);
    // The imageset whose file is absent keeps its place in the list, so it does not stop the next
    // one from serving images.
    ASSERT_EQ(font->GetImagesets().size(), 2u);
    GUIFontGlyph* zero = font->GetGlyphData('0');
    ASSERT_NE(zero, nullptr);
    // The mapping's advance of 12 wins over the image's width of 10.
    EXPECT_EQ(zero->GetAdvance(), 12.0f);
    EXPECT_FALSE(zero->HasBitmap());
    GUIFontGlyph* one = font->GetGlyphData('1');
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetAdvance(), 7.0f) << "width plus x offset";
    EXPECT_EQ(font->GetGlyphData('2'), nullptr);
    EXPECT_EQ(logged("GUIPixmapFont Digits: no image two"), 1u);
    EXPECT_EQ(font->GetGlyphData('3'), nullptr);
    EXPECT_EQ(font->GetGlyphData(0xFFFF), nullptr);
    // "one" is 16 high with its top 14 above the baseline: baseline 14, descender 14 - 16 = -2,
    // line spacing 14 + 2 = 16.
    EXPECT_EQ(font->GetBaseline(), 14.0f);
    EXPECT_EQ(font->GetDescender(), -2.0f);
    EXPECT_EQ(font->GetLineSpacing(), 16.0f);
    // A fractional offset is truncated with the width.
    font->GetImagesets()[1]->DefineImage(GUIString("dot"), Rect(20, 0, 23, 3), Vector2(1.75f, -3.0f));
    font->DefineMapping('.', GUIString("dot"), -1.0f);
    // The advance of -1 asks for the derived one: 3 + 1.75 = 4.75, cut to 4.
    EXPECT_EQ(font->GetGlyphData('.')->GetAdvance(), 4.0f);
}
}
