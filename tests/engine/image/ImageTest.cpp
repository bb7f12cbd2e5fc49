/*
 * Checks Image in memory: its storage layout, construction, pixel reads, resizing and scaling,
 * cropping to an aspect ratio, format names, and the refusals of bad sizes or saves. Inputs are a
 * few pixels wide, so the expected bytes can be worked out by hand. No codec is registered here,
 * and the last test depends on that. Tests that look for log messages install the capture before
 * the call that logs.
 */
#include "engine/image/Image.h"

#include "engine/exception/Exception.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/PixelUtil.h"

#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
// Copies every byte of the storage, faces and mipmap levels included.
std::vector<std::uint8_t> pixelsOf(const Image& image)
{
    return std::vector<std::uint8_t>(image.getData(), image.getData() + image.getSize());
}

TEST(Image, CubeMapLayoutAndFlags)
{
    // A face is 4 x 4 x 4 = 64 bytes, so six take 384 and face 5 starts at 5 * 64 = 320.
    Image cube(nullptr, 4, 4, 1, PF_RGBA8_UNORM, 6, 0);
    EXPECT_EQ(cube.getSize(), 384u);
    EXPECT_EQ(cube.getNumFaces(), 6u);
    EXPECT_TRUE(cube.hasFlag(IMGFLAG_CUBEMAP));
    // Neither of the two flags is set, so the combined query is false whether it asks for one of
    // them or both.
    EXPECT_FALSE(cube.hasFlag(IMGFLAG_COMPRESSED | IMGFLAG_3D));
    // Without source data the storage starts out zeroed.
    EXPECT_EQ(pixelsOf(cube), std::vector<std::uint8_t>(384, 0));
    const PixelBox face5 = cube.getPixelBox(5, 0);
    EXPECT_EQ(static_cast<std::uint8_t*>(face5.data) - cube.getData(), 320);
    EXPECT_EQ(face5.getWidth(), 4u);
    EXPECT_TRUE(face5.isConsecutive());

    // Levels follow each other within a face, each half the size of the one before.
    Image levels(nullptr, 4, 4, 1, PF_RGBA8_UNORM, 6, 2);
    // The last constructor argument counts the levels below the full-size one: 2 gives sides of 4,
    // 2 and 1, or 64 + 16 + 4 = 84 bytes a face.
    EXPECT_EQ(levels.getSize(), 6u * (64 + 16 + 4));
    const PixelBox smallest = levels.getPixelBox(1, 2);
    // Face 1 starts at 84, and its level 2 lies behind the 64 and 16 bytes of the two larger
    // levels.
    EXPECT_EQ(static_cast<std::uint8_t*>(smallest.data) - levels.getData(), 84 + 80);
    EXPECT_EQ(smallest.getWidth(), 1u);
    EXPECT_EQ(smallest.getHeight(), 1u);

    Image volume(nullptr, 2, 2, 3, PF_BC1_UNORM);
    EXPECT_TRUE(volume.hasFlag(IMGFLAG_3D));
    EXPECT_TRUE(volume.hasFlag(IMGFLAG_COMPRESSED));
    // BC1 stores 4 x 4 blocks of 8 bytes. A 2 x 2 slice still takes a whole block, and the three
    // slices do not share one: 3 * 8 = 24.
    EXPECT_EQ(volume.getSize(), 24u);
}

// A run of a row reads exactly what getColorAt reads pixel by pixel, on the byte layouts the run
// reads itself and on one it hands to the general conversion.
TEST(Image, ARunOfPixelsReadsWhatEachPixelReads)
{
    for (PixelFormat format : {PF_RGBA8_UNORM, PF_BGRA8_UNORM, PF_RGB8_UNORM, PF_RGBA16_UNORM})
    {
        SCOPED_TRACE(PixelUtil::getFormatName(format).c_str());
        const std::uint32_t bytesPerPixel = PixelUtil::getNumElemBytes(format);
        std::vector<std::uint8_t> bytes(std::size_t(5) * 3 * bytesPerPixel);
        // 37 is odd, so the pattern does not repeat within 256 bytes. The largest format needs 5 *
        // 3 * 8 = 120, so no two bytes are alike and a read from the wrong place shows.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t(i * 37 + 11);
        const Image image(bytes.data(), 5, 3, 1, format);
        Color run[4];
        // Starts at the second pixel of the last row and runs to its end, so both the offset into
        // the row and the final pixel of the image are covered.
        image.getColorsAt(1, 2, 0, 4, run);
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            const Color single = image.getColorAt(1 + i, 2, 0);
            // Compared bit for bit: the two ways of reading may not differ even by rounding.
            EXPECT_EQ(std::memcmp(&run[i], &single, sizeof single), 0) << "pixel " << i;
        }
    }
}

TEST(Image, ConstructionCopiesOrRefuses)
{
    const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    Image copy(bytes, 2, 1, 1, PF_RGB8_UNORM);
    // Two 3-byte pixels take exactly six bytes; rows are not padded.
    EXPECT_EQ(pixelsOf(copy), std::vector<std::uint8_t>(bytes, bytes + 6));
    EXPECT_EQ(copy.getBytesPerPixel(), 3u);
    EXPECT_EQ(copy.getBPP(), 24u);
    // Pixel 1 holds 4, 5, 6, so red is 4 / 255 and blue 6 / 255.
    const Color second = copy.getColorAt(1, 0, 0);
    EXPECT_FLOAT_EQ(second.r, 4 / 255.0f);
    EXPECT_FLOAT_EQ(second.b, 6 / 255.0f);

    // Three faces is neither a plain image nor a cube map, and throws. The oversized image below
    // is reported differently: it is logged and left empty.
    EXPECT_THROW(Image(nullptr, 4, 4, 1, PF_RGBA8_UNORM, 3), Exception);

    // 64 GiB does not fit the image's 32-bit size: refused, not allocated short.
    LogCapture::install();
    Image huge(nullptr, 65536, 65536, 4, PF_RGBA8_UNORM);
    // The constructor returns normally, so the null data pointer is how a caller notices the
    // refusal.
    EXPECT_EQ(huge.getData(), nullptr);
    EXPECT_EQ(huge.getSize(), 0u);
    EXPECT_EQ(LogCapture::countContaining("more than an image can hold"), 1u);
}

TEST(Image, OutOfRangePixelBoxesAreEmpty)
{
    LogCapture::install();
    Image image(nullptr, 4, 4, 1, PF_R8_UNORM);
    // Counted before the calls, since getPixelBox itself writes the messages.
    const std::size_t faces = LogCapture::countContaining("Face index out of range");
    const std::size_t levels = LogCapture::countContaining("Mipmap index out of range");
    // The image has one face and one level, so index 1 is the first bad value for both.
    const PixelBox badFace = image.getPixelBox(1, 0);
    const PixelBox badLevel = image.getPixelBox(0, 1);
    for (const PixelBox& box : {badFace, badLevel})
    {
        EXPECT_EQ(box.data, nullptr);
        // The extent is zero as well as the pointer, so a loop over the box does nothing.
        EXPECT_EQ(box.getWidth() * box.getHeight() * box.getDepth(), 0u);
    }
    EXPECT_EQ(LogCapture::countContaining("Face index out of range"), faces + 1);
    EXPECT_EQ(LogCapture::countContaining("Mipmap index out of range"), levels + 1);
}

TEST(Image, BilinearResizeInFixedPoint)
{
    const std::uint8_t bytes[2] = {0, 255};
    Image image(bytes, 2, 1, 1, PF_R8_UNORM);
    ASSERT_TRUE(image.resize(4, 1, FILTER_BILINEAR));
    EXPECT_EQ(image.getWidth(), 4u);
    EXPECT_EQ(image.getSize(), 4u);
    // Pixel centres map to source positions -0.25, 0.25, 0.75 and 1.25. The outer two are held to
    // the end pixels, and the inner two give 63.75 and 191.25, rounded to 64 and 191.
    EXPECT_EQ(pixelsOf(image), (std::vector<std::uint8_t>{0, 64, 191, 255}));

    // FILTER_LINEAR is the same filter.
    Image linear(bytes, 2, 1, 1, PF_R8_UNORM);
    ASSERT_TRUE(linear.resize(4, 1, FILTER_LINEAR));
    EXPECT_EQ(pixelsOf(linear), pixelsOf(image));
}

TEST(Image, NearestResizeTakesTheCoveringPixel)
{
    const std::uint8_t four[4] = {10, 20, 30, 40};
    Image down(four, 4, 1, 1, PF_R8_UNORM);
    ASSERT_TRUE(down.resize(2, 1, FILTER_NEAREST));
    // Output pixel i takes source pixel i * 4 / 2, so 0 and 2. Nothing is averaged.
    EXPECT_EQ(pixelsOf(down), (std::vector<std::uint8_t>{10, 30}));

    // Values above 255 show that a 16-bit pixel moves as a unit, and growing the height to 2
    // repeats the whole row.
    const std::uint16_t two[2] = {1000, 2000};
    Image up(two, 2, 1, 1, PF_R16_UINT);
    ASSERT_TRUE(up.resize(4, 2, FILTER_NEAREST));
    std::vector<std::uint16_t> values(8);
    std::memcpy(values.data(), up.getData(), 16);
    EXPECT_EQ(values, (std::vector<std::uint16_t>{1000, 1000, 2000, 2000, 1000, 1000, 2000, 2000}));
}

TEST(Image, ScaleIntoAnotherFormatGoesThroughTheSourceFormat)
{
    const std::uint8_t rgba[8] = {0, 10, 200, 255, 255, 10, 0, 255};
    std::uint8_t bgra[16] = {};
    // The cast is there because PixelBox takes a mutable pointer; the source is const and must not
    // be written to.
    ASSERT_TRUE(Image::scale(PixelBox(2, 1, 1, PF_RGBA8_UNORM, const_cast<std::uint8_t*>(rgba)),
                             PixelBox(4, 1, 1, PF_BGRA8_UNORM, bgra), FILTER_BILINEAR));
    // Red runs 0, 64, 191, 255 in byte 2 of each pixel; green stays; blue runs the other way.
    EXPECT_EQ(std::vector<std::uint8_t>(bgra, bgra + 16),
              (std::vector<std::uint8_t>{200, 10, 0, 255, 150, 10, 64, 255, 50, 10, 191, 255, 0, 10, 255, 255}));

    // From four channels to one: the red channel is kept, 0 and 255, and each is repeated twice.
    std::uint8_t nearest[4] = {};
    ASSERT_TRUE(Image::scale(PixelBox(2, 1, 1, PF_RGBA8_UNORM, const_cast<std::uint8_t*>(rgba)),
                             PixelBox(4, 1, 1, PF_R8_UNORM, nearest), FILTER_NEAREST));
    EXPECT_EQ(std::vector<std::uint8_t>(nearest, nearest + 4), (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

TEST(Image, FloatAndGeneralLinearResamplers)
{
    // Two pixels with red 0 and 4 and alpha 0 and 8. Values above 1 must not be clamped on the
    // float path.
    const float rgba[8] = {0.0f, 1.0f, 2.0f, 0.0f, 4.0f, 1.0f, 2.0f, 8.0f};
    float out[16] = {};
    ASSERT_TRUE(Image::scale(PixelBox(2, 1, 1, PF_RGBA32_FLOAT, const_cast<float*>(rgba)),
                             PixelBox(4, 1, 1, PF_RGBA32_FLOAT, out), FILTER_BILINEAR));
    const float reds[4] = {out[0], out[4], out[8], out[12]};
    EXPECT_FLOAT_EQ(reds[0], 0.0f);
    EXPECT_NEAR(reds[1], 1.0f, 1e-3f);
    EXPECT_NEAR(reds[2], 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(reds[3], 4.0f);
    // Alpha of the second output pixel, a quarter of the way from 0 to 8.
    EXPECT_NEAR(out[7], 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);

    // Into three channels alpha is dropped; from three channels it is 1.
    float rgb[12] = {};
    ASSERT_TRUE(Image::scale(PixelBox(2, 1, 1, PF_RGBA32_FLOAT, const_cast<float*>(rgba)),
                             PixelBox(4, 1, 1, PF_RGB32_FLOAT, rgb), FILTER_BILINEAR));
    // Index 3 is the red and index 5 the blue of the second pixel, now that a pixel has three
    // floats.
    EXPECT_NEAR(rgb[3], 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rgb[5], 2.0f);

    // The general resampler works through the 16-bit rows too.
    const std::uint16_t r16[2] = {0, 65535};
    std::uint16_t wide[4] = {};
    ASSERT_TRUE(Image::scale(PixelBox(2, 1, 1, PF_R16_UNORM, const_cast<std::uint16_t*>(r16)),
                             PixelBox(4, 1, 1, PF_R16_UNORM, wide), FILTER_BILINEAR));
    EXPECT_EQ(wide[0], 0);
    // A quarter of 65535 is 16383.75 and three quarters 49151.25; the tolerance leaves room for
    // rounding, while the end pixels must be exact.
    EXPECT_NEAR(wide[1], 16384, 2);
    EXPECT_NEAR(wide[2], 49151, 2);
    EXPECT_EQ(wide[3], 65535);
}

TEST(Image, ResizesThatCannotBeHeldAreRefused)
{
    // Installed before the refused resizes below.
    LogCapture::install();
    Image image(nullptr, 2, 2, 1, PF_RGBA8_UNORM);
    // 2^31 a side: four bytes a pixel are 2^64 bytes, which 64 bits wrapped to none.
    for (const std::uint32_t side : {65536u, 1u << 31})
        EXPECT_FALSE(image.resize(side, side)) << side;
    // A refused resize has to leave the image as it was, with its 2 x 2 x 4 = 16 bytes still
    // there.
    EXPECT_EQ(image.getWidth(), 2u);
    EXPECT_EQ(image.getSize(), 16u);
    EXPECT_NE(image.getData(), nullptr);
}

// A grey band across the rows or columns of the crop, black elsewhere: a crop in the right
// place scales to the band's grey alone.
std::unique_ptr<Image> bandedImage(std::uint32_t width, std::uint32_t height, bool rows, std::uint32_t from,
                                   std::uint32_t to)
{
    auto image = std::make_unique<Image>(nullptr, width, height, 1, PF_R8_UNORM);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
        {
            // The band is half-open: from is inside it, to is not.
            const std::uint32_t at = rows ? y : x;
            image->getData()[y * width + x] = at >= from && at < to ? 100 : 0;
        }
    return image;
}

TEST(Image, CreateScaledToAspectCropsTheCentre)
{
    // 200 x 100 is twice as wide as high, so all 1000 columns are kept with 500 rows. The centred
    // crop starts at (800 - 500) / 2 = 150 and ends before 650, exactly the band.
    const auto wide = bandedImage(1000, 800, true, 150, 650);
    // The result is a new image that the caller owns; the source is left alone and used again
    // below.
    std::unique_ptr<Image> scaled(wide->createScaledToAspect(200, 100));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->getWidth(), 200u);
    EXPECT_EQ(scaled->getHeight(), 100u);
    EXPECT_EQ(pixelsOf(*scaled), std::vector<std::uint8_t>(200 * 100, 100));

    // Here the height is kept: 800 rows call for 400 columns, which start at (1000 - 400) / 2 =
    // 300.
    const auto tall = bandedImage(1000, 800, false, 300, 700);
    std::unique_ptr<Image> portrait(tall->createScaledToAspect(100, 200));
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(pixelsOf(*portrait), std::vector<std::uint8_t>(100 * 200, 100));

    Image narrow(nullptr, 150, 800, 1, PF_R8_UNORM);
    // The source is 150 wide and the target 200; the answer is null, as it is for a target side of
    // zero.
    EXPECT_EQ(narrow.createScaledToAspect(200, 100), nullptr);
    EXPECT_EQ(wide->createScaledToAspect(0, 100), nullptr);
    EXPECT_EQ(wide->createScaledToAspect(200, 0), nullptr);
}

TEST(Image, FormatNamesAndExtensions)
{
    struct Case
    {
        const char* extension;
        ImageFormat format;
    };
    // Case does not matter. "pvr" has no mapping although IF_PVR exists, and "UNKNOWN", the text
    // formatToExtension gives for such a format, leads back to IF_UNKNOWN.
    const Case cases[] = {{"jpeg", IF_JPG}, {"Jpe", IF_JPG}, {"JPG", IF_JPG}, {"png", IF_PNG}, {"Bmp", IF_BMP},
                          {"tga", IF_TGA},  {"dds", IF_DDS}, {"pvr", IF_UNKNOWN}, {"", IF_UNKNOWN}, {"UNKNOWN", IF_UNKNOWN}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(Image::formatFromExtension(c.extension), c.format);
    }
    EXPECT_EQ(Image::formatToExtension(IF_PVR), "UNKNOWN");
    EXPECT_EQ(Image::formatToExtension(IF_JPG), "JPG");
    EXPECT_EQ(Image::formatToName(IF_PVR), "IF_PVR");
    // A value outside the enum falls back to a name instead of failing.
    EXPECT_EQ(Image::formatToName(static_cast<ImageFormat>(42)), "IF_UNKNOWN");
}

TEST(Image, SavingRefusesWithoutDataFormatOrCodec)
{
    LogCapture::install();
    Image image(nullptr, 2, 2, 1, PF_RGBA8_UNORM);
    // Freeing also resets the size and the pixel format, so no stale dimensions remain.
    image.freeMemory();
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getWidth(), 0u);
    EXPECT_EQ(image.getFormat(), PF_UNKNOWN);
    const std::size_t noData = LogCapture::countContaining("No image data loaded.");
    // The .png extension is known, so the message shows that missing data is reported ahead of the
    // missing codec.
    EXPECT_FALSE(image.saveToFile("/tmp/never.png"));
    EXPECT_EQ(LogCapture::countContaining("No image data loaded."), noData + 1);

    Image kept(nullptr, 2, 2, 1, PF_RGBA8_UNORM);
    const std::size_t unknown = LogCapture::countContaining("Unknown image format.");
    EXPECT_FALSE(kept.saveToFile("/tmp/never.xyz"));
    EXPECT_EQ(LogCapture::countContaining("Unknown image format."), unknown + 1);
    // A precondition: with a PNG codec registered, the save below would succeed and write the
    // file.
    ASSERT_EQ(ImageCodec::getCodec(IF_PNG), nullptr);
    const std::size_t noCodec = LogCapture::countContaining("Not found the image format [PNG] codec.");
    EXPECT_FALSE(kept.saveToFile("/tmp/never.png"));
    EXPECT_EQ(LogCapture::countContaining("Not found the image format [PNG] codec."), noCodec + 1);
}
}
}
