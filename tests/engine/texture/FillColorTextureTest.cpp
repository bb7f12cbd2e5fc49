/*
 * Checks the painting of solid rectangles into a GLES2 texture by reading its pixels back, along
 * with the store of decoded grids and the PNG export. Painting has two paths: between beginFill
 * and endFill it is gathered and uploaded at the end, while updateColor outside a fill changes the
 * texture at once. A refused size or a release leaves no texture, and the painting calls must then
 * do nothing. Decoded grids are kept in static state shared by all instances and tests, keyed by
 * name.
 */
#include "engine/texture/FillColorTexture.h"

#include "engine/render/SamplerState.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ZEPH;

namespace
{
const Color kFillRed(1, 0, 0, 1);
const Color kFillGreen(0, 1, 0, 1);
const Color kFillBlue(0, 0, 1, 1);
const Color kFillWhite(1, 1, 1, 1);

// The texture's RGBA8 pixels as 32-bit values, red in the lowest byte, row 0 first.
std::vector<std::uint32_t> pixelsOf(Texture& texture)
{
    Buffer back;
    if (!texture.readBackPixels(back))
        return {};
    const std::uint8_t* bytes = back.getData();
    std::vector<std::uint32_t> pixels(back.getSize() / 4);
    // The bytes promote to int, so the top one is cast to unsigned first: an alpha of 255 shifted
    // by 24 does not fit a signed int.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = bytes[i * 4] | bytes[i * 4 + 1] << 8 | bytes[i * 4 + 2] << 16 | std::uint32_t(bytes[i * 4 + 3]) << 24;
    return pixels;
}

// Width x height pixels of background with the rectangle [left, right) x [top, bottom) painted.
std::vector<std::uint32_t> expectedPixels(int width, int height, std::uint32_t background, int left, int right,
                                          int top, int bottom, std::uint32_t paint)
{
    std::vector<std::uint32_t> pixels(std::size_t(width * height), background);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            pixels[std::size_t(y * width + x)] = paint;
    return pixels;
}

using FillColorTextureTest = GLES2TextureTest;
}

TEST_F(FillColorTextureTest, ANewTextureIsTransparentBlackAndOnlyANewSizeRemakesIt)
{
    FillColorTexture fill("paint", 4, 3);
    ASSERT_NE(fill.getTexture(), nullptr);
    EXPECT_EQ(fill.getTextureName(), "paint");
    EXPECT_EQ(fill.getTexture()->getFormat(), PF_RGBA8_UNORM);
    EXPECT_EQ(fill.getTexture()->getUsage(), FillColorTexture::TextureUsage);
    ASSERT_NE(fill.getTexture()->getSamplerState(), nullptr);
    const SamplerState::SamplerDesc& sampler = fill.getTexture()->getSamplerState()->getDesc();
    EXPECT_EQ(sampler.addrUMode, SamplerState::AM_CLAMP);
    EXPECT_EQ(sampler.addrWMode, SamplerState::AM_WRAP);
    EXPECT_EQ(sampler.maxAnisotropy, 16);
    EXPECT_EQ(sampler.minLOD, -1000);
    EXPECT_EQ(pixelsOf(*fill.getTexture()), std::vector<std::uint32_t>(12, 0u));

    // No fill is open, so the red goes straight to the texture.
    fill.updateColor(0, 4, 0, 3, kFillRed);
    Texture* before = fill.getTexture();
    // The same size must keep both the texture and its paint. The pointer alone would not prove
    // it, since a new texture could be given the freed address.
    fill.onSize(4, 3);
    EXPECT_EQ(fill.getTexture(), before);
    EXPECT_EQ(pixelsOf(*fill.getTexture()), std::vector<std::uint32_t>(12, FillColorTexture::packColor(kFillRed)));

    // A real change of size drops the red: all 2 x 5 = 10 new pixels read as zero.
    fill.onSize(2, 5);
    EXPECT_EQ(fill.getTexture()->getWidth(), 2u);
    EXPECT_EQ(fill.getTexture()->getHeight(), 5u);
    EXPECT_EQ(pixelsOf(*fill.getTexture()), std::vector<std::uint32_t>(10, 0u));
}

// Later paint covers earlier paint: the red rectangle takes the first two pixels of row 0 and the
// other 14 stay blue.
TEST_F(FillColorTextureTest, AFillPaintsExactlyItsRectanglesAndUploadsOnEndFill)
{
    FillColorTexture fill("fill", 4, 4);
    fill.beginFill();
    fill.fillAll(kFillBlue);
    fill.updateColor(0, 2, 0, 1, kFillRed);
    // Nothing reaches the texture before endFill.
    EXPECT_EQ(pixelsOf(*fill.getTexture()), std::vector<std::uint32_t>(16, 0u));
    fill.endFill();
    EXPECT_FALSE(fill.isFilling());
    EXPECT_EQ(pixelsOf(*fill.getTexture()),
              expectedPixels(4, 4, FillColorTexture::packColor(kFillBlue), 0, 2, 0, 1,
                             FillColorTexture::packColor(kFillRed)));
}

TEST_F(FillColorTextureTest, RectanglesAreClippedToTheTexture)
{
    // Edges are clamped to 0..4 and fractions dropped: -5 to 2.7 paints columns 0 and 1, and 3.9
    // to 9 paints column 3 only. A rectangle wholly outside, or one whose left edge lies past its
    // right, paints nothing.
    struct Case
    {
        float x0, x1, y0, y1;
        int left, right, top, bottom;
    } cases[] = {
        {-5.0f, 2.7f, 2.0f, 100.0f, 0, 2, 2, 4},
        {3.9f, 9.0f, -1.5f, 1.0f, 3, 4, 0, 1},
        {-3.0f, -1.0f, 0.0f, 4.0f, 0, 0, 0, 0},
        {2.0f, 1.0f, 0.0f, 4.0f, 0, 0, 0, 0},
    };
    // Both paths must clip alike, so each case runs inside a fill and directly, on a new texture
    // each time.
    for (const bool filling : {true, false})
        for (const Case& test : cases)
        {
            SCOPED_TRACE(std::to_string(test.x0) + " " + std::to_string(test.x1) + (filling ? " filling" : " direct"));
            FillColorTexture fill("clip", 4, 4);
            if (filling)
                fill.beginFill();
            fill.updateColor(test.x0, test.x1, test.y0, test.y1, kFillGreen);
            if (filling)
                fill.endFill();
            EXPECT_EQ(pixelsOf(*fill.getTexture()),
                      expectedPixels(4, 4, 0u, test.left, test.right, test.top, test.bottom,
                                     FillColorTexture::packColor(kFillGreen)));
        }
}

TEST_F(FillColorTextureTest, PaintingWithoutATextureOrOutsideAFillDoesNothing)
{
    FillColorTexture fill("gone", 4, 4);
    // Unlike updateColor, fillAll has no effect outside a fill, and an endFill with no beginFill
    // uploads nothing.
    fill.fillAll(kFillRed);
    fill.endFill();
    EXPECT_EQ(pixelsOf(*fill.getTexture()), std::vector<std::uint32_t>(16, 0u));
    // Release also takes the name out of the texture manager; the calls that follow must tolerate
    // the null texture.
    fill.release();
    EXPECT_EQ(fill.getTexture(), nullptr);
    EXPECT_EQ(manager().getByName("gone"), nullptr);
    fill.updateColor(0, 4, 0, 4, kFillRed);
    fill.fillAll(kFillRed);
    fill.endFill();
    EXPECT_EQ(fill.getTexture(), nullptr);

    // A zero side makes no texture, so the paint has nowhere to go.
    FillColorTexture empty("empty", 0, 4);
    EXPECT_EQ(empty.getTexture(), nullptr);
    empty.updateColor(0, 4, 0, 4, kFillRed);
}

// Scripts give the size: a side past MaxSide is refused like a zero one, whatever the pixel count.
TEST_F(FillColorTextureTest, ASideBeyondTheMostMakesNoTextureAndNoBlock)
{
    // With a height of 1 the pixel count stays small, so it is the side alone that is refused. The
    // whole fill cycle and the PNG export must then cope without a texture.
    const std::int32_t beyond = FillColorTexture::MaxSide + 1;
    FillColorTexture wide("wide", beyond, 1);
    EXPECT_EQ(wide.getTexture(), nullptr);
    wide.beginFill();
    wide.fillAll(kFillRed);
    wide.updateColor(0, float(beyond), 0, 1, kFillRed);
    wide.endFill();
    EXPECT_EQ(wide.getTexture(), nullptr);
    EXPECT_FALSE(wide.toPng({{kFillRed}}, (std::filesystem::temp_directory_path() / "wide.png").string().c_str()));

    FillColorTexture grown("grown", 4, 4);
    ASSERT_NE(grown.getTexture(), nullptr);
    grown.beginFill();
    // The size changes while a fill is open. A block kept from the 4 x 4 fill would be too small
    // for the rectangle painted next, so the refused size must leave nothing to paint into.
    grown.onSize(4, beyond);
    grown.updateColor(0, 4, 0, float(beyond), kFillRed);
    grown.endFill();
    // Returning to a valid size makes a texture again, with none of the red from the abandoned
    // fill.
    grown.onSize(4, 4);
    ASSERT_NE(grown.getTexture(), nullptr);
    EXPECT_EQ(pixelsOf(*grown.getTexture()), std::vector<std::uint32_t>(16, 0u));
}

// Scripts store grids under names of their own; the game's end lets them all go.
TEST_F(FillColorTextureTest, DecodedGridsStopAtTheMostNamesAndAllGoTogether)
{
    // The store is static, so grids left by an earlier test would use up places and upset the
    // count.
    FillColorTexture::clearAllColorInfo();
    const ColorGrid cell{{kFillRed}};
    for (std::size_t i = 0; i < FillColorTexture::MaxDecodedGrids; ++i)
        FillColorTexture::addDecodeColorInfo("grid" + std::to_string(i), cell);
    // With every place taken a new name is dropped silently; only the lookup shows it.
    FillColorTexture::addDecodeColorInfo("one more", cell);
    EXPECT_FALSE(FillColorTexture::hasDecodeColorInfo("one more"));
    // A name kept already takes its new grid.
    FillColorTexture::addDecodeColorInfo("grid0", {{kFillBlue, kFillGreen}});
    EXPECT_EQ(FillColorTexture::getDecodeColorInfo("grid0").front().size(), 2u);
    // Clearing a single name frees one place, which the name refused before can now take.
    FillColorTexture::clearColorInfo("grid1");
    FillColorTexture::addDecodeColorInfo("one more", cell);
    EXPECT_TRUE(FillColorTexture::hasDecodeColorInfo("one more"));

    FillColorTexture::clearAllColorInfo();
    EXPECT_FALSE(FillColorTexture::hasDecodeColorInfo("grid0"));
    EXPECT_FALSE(FillColorTexture::hasDecodeColorInfo("one more"));
}

TEST_F(FillColorTextureTest, ToPngDrawsTheLastGridRowAtTheTop)
{
    FillColorTexture fill("png", 64, 64);
    const std::string path = m_tree.path() + "/grid.png";
    // An empty grid is refused before any file is created.
    EXPECT_FALSE(fill.toPng({}, String(path.c_str())));
    EXPECT_FALSE(std::filesystem::exists(path));

    // Two cells a side on 64 pixels make each cell 32 pixels wide and high. Row 1, blue and white,
    // fills image rows 0 to 31, and row 0, red and green, fills rows 32 to 63.
    const ColorGrid grid = {{kFillRed, kFillGreen}, {kFillBlue, kFillWhite}};
    ASSERT_TRUE(fill.toPng(grid, String(path.c_str())));
    const std::string raw = m_tree.path() + "/grid.rgba";
    ASSERT_TRUE(convert(path + " -depth 8 rgba:" + raw));
    const std::string bytes = fileBytes(raw);
    ASSERT_EQ(bytes.size(), 64u * 64u * 4u);
    const auto pixel = [&bytes](int x, int y) {
        // Four bytes a pixel, top row first: pixel (32, 32) starts at (32 * 64 + 32) * 4 = 8320.
        const std::size_t at = std::size_t(y * 64 + x) * 4;
        return std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + 4));
    };
    for (int y : {0, 31})
    {
        SCOPED_TRACE(y);
        EXPECT_EQ(pixel(0, y), (std::vector<std::uint8_t>{0, 0, 255, 255}));
        EXPECT_EQ(pixel(63, y), (std::vector<std::uint8_t>{255, 255, 255, 255}));
    }
    // Columns 31 and 32 lie on either side of the border between the cells, so a border off by one
    // pixel would show.
    for (int y : {32, 63})
    {
        SCOPED_TRACE(y);
        EXPECT_EQ(pixel(31, y), (std::vector<std::uint8_t>{255, 0, 0, 255}));
        EXPECT_EQ(pixel(32, y), (std::vector<std::uint8_t>{0, 255, 0, 255}));
    }
}
