#include "tests/engine/guifont/GUIFontFixture.h"

#include "engine/guifont/GlyphBitmapCopy.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageset.h"

namespace ZEPH
{
namespace
{
using GUIGlyphAtlasTest = GUIFontFixture;

std::vector<std::uint8_t> filled(std::int32_t width, std::int32_t height, std::uint8_t value)
{
    return std::vector<std::uint8_t>(std::size_t(width) * height, value);
}

GUIImage* add(GUIGlyphAtlas& atlas, std::uint16_t codeUnit, std::int32_t width, std::int32_t height,
              std::uint8_t value = 7, std::uint32_t fontId = 0)
{
    const std::vector<std::uint8_t> pixels = filled(width, height, value);
    return atlas.AddGlyph(fontId, codeUnit, width, height, pixels.data(), Vector2(1.0f, -2.0f));
}

std::size_t imageCount(const GUIGlyphAtlas& atlas)
{
    std::size_t count = 0;
    for (const GUIImageset* page : atlas.GetPages())
        count += page->GetImages().size();
    return count;
}
}

TEST_F(GUIGlyphAtlasTest, GlyphsFillRowsWithAGapAndOverflowToANewPage)
{
    EXPECT_TRUE(atlas().GetPages().empty());
    GUIImage* first = add(atlas(), u'a', 10, 10);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(atlas().GetPages().size(), 1u);
    EXPECT_EQ(atlas().GetPages()[0]->GetName(), GUIString("GlyphAtlas-0"));
    EXPECT_EQ(page(0)->getFormat(), PF_A8_UNORM);
    GUIImage* second = add(atlas(), u'b', 10, 10);
    EXPECT_EQ(first->GetArea(), Rect(0, 0, 10, 10));
    EXPECT_EQ(second->GetArea(), Rect(11, 0, 21, 10));
    EXPECT_EQ(second->GetOffset().x, 1.0f);
    EXPECT_EQ(second->GetOffset().y, -2.0f);
    EXPECT_EQ(page(0)->at(10, 0), 0) << "the gap stays blank";
    EXPECT_EQ(page(0)->at(11, 9), 7);

    // The next row starts one pixel below the tallest glyph of this one.
    GUIImage* wide = add(atlas(), u'c', 1010, 20);
    EXPECT_EQ(wide->GetArea(), Rect(0, 11, 1010, 31));
    // Neither beside it nor in a row from 32 down does a 1000-pixel glyph fit: page 1 at its origin.
    GUIImage* tall = add(atlas(), u'd', 20, 1000);
    ASSERT_EQ(atlas().GetPages().size(), 2u);
    EXPECT_EQ(atlas().GetPages()[1]->GetName(), GUIString("GlyphAtlas-1"));
    EXPECT_EQ(tall->GetImageset(), atlas().GetPages()[1]);
    EXPECT_EQ(tall->GetArea(), Rect(0, 0, 20, 1000));
}

TEST_F(GUIGlyphAtlasTest, APageWideGlyphFitsAndALargerOneGetsNoImage)
{
    EXPECT_EQ(add(atlas(), u'e', 1025, 4), nullptr);
    EXPECT_EQ(add(atlas(), u'f', 4, 1025), nullptr);
    GUIImage* full = add(atlas(), u'g', 1024, 4, 255);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetArea(), Rect(0, 0, 1024, 4));
    EXPECT_EQ(page(0)->at(1023, 3), 255);
    // The row is full: the next glyph starts the next row.
    EXPECT_EQ(add(atlas(), u'h', 3, 3)->GetArea(), Rect(0, 5, 3, 8));
    GUIImage* empty = atlas().AddEmptyGlyph(0, u' ');
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetArea(), Rect(0, 0, 0, 0));
    EXPECT_EQ(atlas().GetPages().size(), 1u);
}

// A font's images leave with it; a page left empty is filled again from its origin, with what the
// glyphs gone drew blanked first, the current page in place and another before a page is made.
TEST_F(GUIGlyphAtlasTest, AFontsGlyphsLeaveWithItAndAnEmptiedPageIsFilledAgain)
{
    add(atlas(), u'a', 1020, 600, 7, 1);
    GUIImage* kept = add(atlas(), u'b', 30, 10, 8, 2);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetArea(), Rect(0, 601, 30, 611));
    add(atlas(), u'c', 1020, 600, 7, 1);
    ASSERT_EQ(atlas().GetPages().size(), 2u);

    atlas().ReleaseFont(1);
    atlas().ReleaseFont(42);
    EXPECT_EQ(imageCount(atlas()), 1u);
    EXPECT_TRUE(atlas().GetPages()[0]->IsImageDefined(GUIGlyphAtlas::GlyphImageName(2, u'b')));
    EXPECT_EQ(page(0)->at(5, 5), 7) << "a page still in use keeps its pixels";

    GUIImage* reused = add(atlas(), u'd', 20, 20, 9, 3);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused->GetImageset(), atlas().GetPages()[1]);
    EXPECT_EQ(reused->GetArea(), Rect(0, 0, 20, 20));
    EXPECT_EQ(page(1)->at(5, 5), 9);
    EXPECT_EQ(page(1)->at(20, 5), 0) << "the gap of the new glyph is blank again";
    EXPECT_EQ(page(1)->at(500, 300), 0);

    // Page 0 empties while page 1 is current: the next page taken is page 0.
    atlas().ReleaseFont(2);
    GUIImage* large = add(atlas(), u'e', 1010, 1010, 9, 3);
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(atlas().GetPages().size(), 2u);
    EXPECT_EQ(large->GetImageset(), atlas().GetPages()[0]);
    EXPECT_EQ(large->GetArea(), Rect(0, 0, 1010, 1010));
    EXPECT_EQ(page(0)->at(1015, 10), 0);
    EXPECT_EQ(page(0)->at(5, 605), 9);
    // Spaces' images go too.
    EXPECT_NE(atlas().AddEmptyGlyph(3, u' '), nullptr);
    atlas().ReleaseFont(3);
    EXPECT_EQ(imageCount(atlas()), 0u);
}

// A live font of the largest size drawing every character of its face would take a page a
// glyph: past the last page glyphs are refused, with one error, until a font gives pages back.
TEST_F(GUIGlyphAtlasTest, GlyphsPastTheLastPageAreRefusedUntilAFontGivesPagesBack)
{
    const char* const kFull = "GUIGlyphAtlas: all 64 pages are in use by live fonts";
    for (std::size_t i = 0; i < GUIGlyphAtlas::MaxPages; ++i)
        ASSERT_NE(add(atlas(), std::uint16_t(i), 1000, 1000, 7, i < 2 ? 1 : 2), nullptr) << i;
    const std::size_t logsBefore = LogCapture::countContaining(kFull);
    EXPECT_EQ(add(atlas(), u'x', 1000, 1000, 7, 2), nullptr);
    EXPECT_EQ(add(atlas(), u'y', 1000, 1000, 7, 2), nullptr);
    EXPECT_EQ(LogCapture::countContaining(kFull), logsBefore + 1);
    // Space left on the last page is still filled.
    EXPECT_NE(add(atlas(), u'z', 20, 20, 7, 2), nullptr);
    EXPECT_EQ(atlas().GetPages().size(), GUIGlyphAtlas::MaxPages);

    atlas().ReleaseFont(1);
    GUIImage* again = add(atlas(), u'x', 1000, 1000, 7, 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(atlas().GetPages().size(), GUIGlyphAtlas::MaxPages);
}

TEST_F(GUIGlyphAtlasTest, GlyphImageNamesCarryTheFontIdAndTheCharacter)
{
    const GUIString name = GUIGlyphAtlas::GlyphImageName(0x20003, 0x4E2D);
    ASSERT_EQ(name.size(), 8u);
    EXPECT_EQ(name[4], 2);
    EXPECT_EQ(name[5], 3);
    EXPECT_EQ(name[6], u'-');
    EXPECT_EQ(name[7], 0x4E2D);
    // Fonts whose ids differ only above 16 bits (65,536 fonts apart) have glyphs of their own.
    for (const std::uint32_t other : {3u, 4u, 0x10003u, 0xFFFF0003u})
        EXPECT_FALSE(name == GUIGlyphAtlas::GlyphImageName(other, 0x4E2D)) << other;
}

TEST(GlyphBitmapCopy, MonoBecomesFullOrNoneGreyIsCopiedOtherModesAreRefused)
{
    LogCapture::install();
    const char* const kUnsupported = "Font::drawGlyphToBuffer: The glyph could not be drawn because the pixel mode";
    // Rows of 10 pixels under pitches wider than a row.
    unsigned char mono[] = {0b10100000, 0b01000000, 0xEE, 0b11111111, 0b11000000, 0xEE};
    FT_Bitmap bitmap{};
    bitmap.rows = 2;
    bitmap.width = 10;
    bitmap.pitch = 3;
    bitmap.buffer = mono;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    std::vector<std::uint8_t> out(20, 1);
    ASSERT_TRUE(CopyGlyphBitmap(bitmap, out.data()));
    const std::vector<std::uint8_t> monoExpected = {255, 0, 255, 0, 0, 0, 0, 0, 0, 255,
                                                    255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(out, monoExpected);

    unsigned char grey[24];
    for (int i = 0; i < 24; ++i)
        grey[i] = static_cast<unsigned char>(i * 10);
    bitmap.pitch = 12;
    bitmap.buffer = grey;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    ASSERT_TRUE(CopyGlyphBitmap(bitmap, out.data()));
    for (int x = 0; x < 10; ++x)
    {
        EXPECT_EQ(out[x], grey[x]);
        EXPECT_EQ(out[10 + x], grey[12 + x]);
    }

    for (const unsigned char mode : {FT_PIXEL_MODE_GRAY2, FT_PIXEL_MODE_GRAY4, FT_PIXEL_MODE_LCD, FT_PIXEL_MODE_BGRA})
    {
        SCOPED_TRACE(int(mode));
        bitmap.pixel_mode = mode;
        const std::size_t before = LogCapture::countContaining(kUnsupported);
        std::vector<std::uint8_t> untouched(20, 9);
        EXPECT_FALSE(CopyGlyphBitmap(bitmap, untouched.data()));
        EXPECT_EQ(untouched, std::vector<std::uint8_t>(20, 9));
        EXPECT_EQ(LogCapture::countContaining(kUnsupported), before + 1);
    }
}
}
