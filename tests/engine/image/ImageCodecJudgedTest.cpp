// The codecs against ImageMagick's decoding of the same files: TGA of every origin, type and
// packing, BMP, PNG and JPEG, and the files the engine saves; cut and lying files are refused.
#include "engine/image/ImageCodec.h"

#include "engine/image/Image.h"
#include "engine/image/PixelUtil.h"
#include "engine/stream/Buffer.h"

#include "tests/engine/image/ImageTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace ZEPH
{
namespace
{
using namespace ImageTestSupport;

// Five by three pixels, top row first, with repeats for the run-length packets and an alpha
// of its own in every pixel.
Bytes picture(bool opaque)
{
    const std::uint8_t colours[15][4] = {
        {200, 30, 40, 255}, {200, 30, 40, 250}, {20, 180, 60, 128}, {30, 40, 220, 64},  {250, 250, 250, 0},
        {90, 10, 160, 255}, {5, 200, 200, 200}, {5, 200, 200, 200}, {5, 200, 200, 200}, {70, 70, 20, 30},
        {1, 2, 3, 255},     {100, 0, 0, 90},    {0, 100, 0, 180},   {0, 0, 100, 255},   {0, 0, 100, 255}};
    Bytes rgba;
    for (const auto& colour : colours)
        rgba.insert(rgba.end(), {colour[0], colour[1], colour[2], opaque ? std::uint8_t(255) : colour[3]});
    return rgba;
}

// A smooth 16 x 16 RGB picture made into a JPEG by ImageMagick, without chroma subsampling.
Bytes magickJpeg(const TempDir& dir)
{
    Bytes rgb;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            rgb.insert(rgb.end(), {std::uint8_t(x * 15), std::uint8_t(y * 15), std::uint8_t(128 + x * 4 - y * 4)});
    writeFile(dir.file("gradient.rgb"), rgb);
    const std::string command = "convert -size 16x16 -depth 8 rgb:" + dir.file("gradient.rgb") +
                                " -sampling-factor 1x1 -quality 95 " + dir.file("gradient.jpg");
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readFile(dir.file("gradient.jpg"));
}

// ImageMagick's RGBA bytes of a file, top row first; empty when it cannot read it. Its TGA
// reader keeps the rows in file order and notes the origin as the orientation, which
// -auto-orient then applies.
Bytes magickRgba(const TempDir& dir, const Bytes& file, const std::string& format)
{
    writeFile(dir.file("judged"), file);
    const std::string command = "convert " + format + ":" + dir.file("judged") + " -auto-orient -depth 8 rgba:" +
                                dir.file("judged.rgba") + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    return readFile(dir.file("judged.rgba"));
}

std::unique_ptr<Image> decode(const Bytes& bytes, ImageFormat format)
{
    const Buffer source(static_cast<std::uint32_t>(bytes.size()), const_cast<std::uint8_t*>(bytes.data()), false);
    return std::unique_ptr<Image>(Image::CreateFromMemory(source, format));
}

// The decoded pixels as RGBA bytes, a grey value spread over red, green and blue.
Bytes rgbaOf(const Image& image)
{
    const std::size_t pixels = std::size_t(image.getWidth()) * image.getHeight();
    Bytes rgba(pixels * 4);
    if (image.getFormat() == PF_R8_UNORM)
    {
        for (std::size_t i = 0; i < pixels; ++i)
            for (int c = 0; c < 4; ++c)
                rgba[i * 4 + c] = c == 3 ? 255 : image.getData()[i];
        return rgba;
    }
    PixelUtil::bulkConvert(image.getData(), image.getFormat(), rgba.data(), PF_RGBA8_UNORM, pixels);
    return rgba;
}

int largestDifference(const Bytes& a, const Bytes& b)
{
    int largest = a.size() == b.size() ? 0 : 256;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

class ImageCodecJudgedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        ImageCodec::registerCodecs();
    }
    void TearDown() override
    {
        ImageCodec::setMaxTextureSize(2048);
        ImageCodec::unregisterCodecs();
    }

    TempDir m_dir;
};

struct FileCase
{
    const char* name;
    ImageFormat format;
    const char* magickFormat;
    Bytes file;
    int tolerance;
};

Bytes tga(std::uint8_t imageType, std::uint8_t bits, bool topRowFirst)
{
    TgaSpec spec;
    spec.width = 5;
    spec.height = 3;
    spec.imageType = imageType;
    spec.bits = bits;
    spec.topRowFirst = topRowFirst;
    spec.rgba = picture(bits != 32);
    return makeTga(spec);
}

Bytes bmp(std::uint32_t width, std::uint16_t bits, bool rle8, bool topRowFirst)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = 3;
    spec.bits = bits;
    spec.rle8 = rle8;
    spec.topRowFirst = topRowFirst;
    const Bytes five = picture(true);
    for (std::uint32_t y = 0; y < 3; ++y)
        spec.rgba.insert(spec.rgba.end(), five.begin() + y * 20, five.begin() + y * 20 + width * 4);
    return makeBmp(spec);
}

TEST_F(ImageCodecJudgedTest, EveryFileDecodesAsImageMagickDecodesItAndTwiceAlike)
{
    PngSpec png;
    png.width = 5;
    png.height = 3;
    png.colorType = 6;
    png.rows = picture(false);
    const FileCase cases[] = {
        {"TGA raw RGBA, bottom row first", IF_TGA, "tga", tga(2, 32, false), 0},
        {"TGA raw RGBA, top row first", IF_TGA, "tga", tga(2, 32, true), 0},
        {"TGA raw RGB, bottom row first", IF_TGA, "tga", tga(2, 24, false), 0},
        {"TGA raw RGB, top row first", IF_TGA, "tga", tga(2, 24, true), 0},
        {"TGA RLE RGBA, bottom row first", IF_TGA, "tga", tga(10, 32, false), 0},
        {"TGA RLE RGBA, top row first", IF_TGA, "tga", tga(10, 32, true), 0},
        {"TGA RLE RGB, bottom row first", IF_TGA, "tga", tga(10, 24, false), 0},
        {"TGA grey, bottom row first", IF_TGA, "tga", tga(3, 8, false), 0},
        {"TGA RLE grey, top row first", IF_TGA, "tga", tga(11, 8, true), 0},
        {"TGA colour-mapped, bottom row first", IF_TGA, "tga", tga(1, 8, false), 0},
        {"TGA RLE colour-mapped, top row first", IF_TGA, "tga", tga(9, 8, true), 0},
        {"BMP 24 bits, bottom row first", IF_BMP, "bmp", bmp(5, 24, false, false), 0},
        {"BMP 24 bits, top row first", IF_BMP, "bmp", bmp(5, 24, false, true), 0},
        {"BMP 8-bit palette", IF_BMP, "bmp", bmp(5, 8, false, false), 0},
        {"BMP RLE8", IF_BMP, "bmp", bmp(5, 8, true, false), 0},
        {"BMP 1 bit", IF_BMP, "bmp", makeOneBitBmp(3, 2, {1, 0, 1, 0, 0, 1}), 0},
        {"PNG RGBA", IF_PNG, "png", makePng(png), 0},
        // ImageMagick's inverse DCT is not FreeImage's.
        {"JPEG", IF_JPG, "jpg", magickJpeg(m_dir), 8},
    };
    for (const FileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes judged = magickRgba(m_dir, c.file, c.magickFormat);
        ASSERT_FALSE(judged.empty()) << "ImageMagick could not read the file";
        const auto first = decode(c.file, c.format);
        const auto second = decode(c.file, c.format);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(rgbaOf(*first), rgbaOf(*second));
        EXPECT_LE(largestDifference(rgbaOf(*first), judged), c.tolerance);
    }
}

// Every way of cutting a small file short leaves it unreadable, however much of it is there.
TEST_F(ImageCodecJudgedTest, EveryTruncationOfASmallFileIsRefused)
{
    // Four pixels of 24 bits fill a BMP row without padding, so every cut takes pixel bytes.
    const FileCase cases[] = {
        {"TGA raw", IF_TGA, "tga", tga(2, 32, false), 0},
        {"TGA RLE", IF_TGA, "tga", tga(10, 24, true), 0},
        {"TGA RLE colour-mapped", IF_TGA, "tga", tga(9, 8, false), 0},
        {"BMP", IF_BMP, "bmp", bmp(4, 24, false, false), 0},
        {"BMP RLE8", IF_BMP, "bmp", bmp(5, 8, true, false), 0},
        {"JPEG", IF_JPG, "jpg", magickJpeg(m_dir), 0},
    };
    for (const FileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(decode(c.file, c.format), nullptr);
        const std::string message = "Error decoding image format. format:" + std::string(Image::formatToName(c.format).c_str());
        const std::size_t before = LogCapture::countContaining(message);
        std::size_t accepted = 0;
        for (std::size_t length = 0; length < c.file.size(); ++length)
            if (decode(Bytes(c.file.begin(), c.file.begin() + std::ptrdiff_t(length)), c.format) != nullptr)
            {
                ADD_FAILURE() << "a cut to " << length << " of " << c.file.size() << " bytes decodes";
                ++accepted;
            }
        EXPECT_EQ(LogCapture::countContaining(message), before + c.file.size() - accepted);
    }
}

TEST_F(ImageCodecJudgedTest, HeadersThatLieAboutTheFileAreRefusedBeforeDecoding)
{
    // An RLE TGA whose id runs 249 bytes past the end of its 17 bytes, which do not even hold
    // its header; and the same with the header's last byte.
    const Bytes idPastTheEnd = {0xf9, 0x00, 0x0a, 0x00, 0x00, 0x04, 0x04, 0x02, 0x04,
                                0x00, 0x20, 0x00, 0x04, 0x02, 0x04, 0x00, 0x20};
    Bytes wholeHeader = idPastTheEnd;
    wholeHeader.push_back(0x20);
    TgaSpec large;
    large.width = 37;
    large.height = 23;
    large.rgba.assign(37 * 23 * 4, 9);
    const Bytes largeFile = makeTga(large);
    const Bytes headerOnly(largeFile.begin(), largeFile.begin() + 18);
    Bytes noColourMap = tga(1, 8, false);
    noColourMap[1] = 0;
    Bytes sixBitTga = tga(2, 32, false);
    sixBitTga[16] = 6;
    // One pixel of 24 bits in a run of two.
    TgaSpec onePixel;
    onePixel.imageType = 10;
    onePixel.bits = 24;
    onePixel.rgba = {1, 2, 3, 255};
    Bytes runPastTheEnd = makeTga(onePixel);
    runPastTheEnd[18] = 0x81;
    // 2 x 2 pixels of 24 bits, one value repeated four times: across both rows.
    const Bytes runAcrossRows = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0, 0x83, 1, 2, 3};

    // A JPEG whose frame claims 10000 x 10000 pixels, and a run-length BMP of 5000 x 5000 that
    // ends at once: both complete files of a few hundred bytes.
    Bytes hugeJpeg = magickJpeg(m_dir);
    for (std::size_t at = 2; at + 8 < hugeJpeg.size(); ++at)
        if (hugeJpeg[at] == 0xFF && hugeJpeg[at + 1] == 0xC0)
        {
            hugeJpeg[at + 5] = 0x27;
            hugeJpeg[at + 6] = 0x10;
            hugeJpeg[at + 7] = 0x27;
            hugeJpeg[at + 8] = 0x10;
            break;
        }
    Bytes hugeRle = bmp(1, 8, true, false);
    hugeRle.resize(hugeRle.size() - 2 * 3 * 2);
    hugeRle.insert(hugeRle.end(), {0, 1});
    for (std::size_t field : {18u, 22u})
    {
        hugeRle[field] = 0x88;
        hugeRle[field + 1] = 0x13;
    }

    const struct
    {
        const char* name;
        ImageFormat format;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"17 bytes", IF_TGA, idPastTheEnd, "TGA file refused: shorter than its 18-byte header"},
        {"id past the end", IF_TGA, wholeHeader, "TGA file refused: the id or the colour map runs past the end of the file"},
        {"header only", IF_TGA, headerOnly, "TGA file refused: the file ends before its pixel data does"},
        {"colour-mapped without a map", IF_TGA, noColourMap, "TGA file refused: colour map type does not fit the image type"},
        {"6 bits a pixel", IF_TGA, sixBitTga, "TGA file refused: pixel depth does not fit the image type"},
        {"run past the last pixel", IF_TGA, runPastTheEnd, "TGA file refused: a run-length packet runs past the last pixel"},
        {"run across rows", IF_TGA, runAcrossRows, "TGA file refused: a repeated value runs on into the next row"},
        {"JPEG of 100 megapixels", IF_JPG, hugeJpeg, "Image of 10000 x 10000 pixels is larger than the texture size limit allows."},
        {"BMP of 25 megapixels", IF_BMP, hugeRle, "Image of 5000 x 5000 pixels is larger than the texture size limit allows."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::size_t before = LogCapture::countContaining(c.reason);
        EXPECT_EQ(decode(c.file, c.format), nullptr);
        EXPECT_EQ(decode(c.file, c.format), nullptr);
        EXPECT_EQ(LogCapture::countContaining(c.reason), before + 2);
    }
}

TEST_F(ImageCodecJudgedTest, TheTextureSizeLimitBoundsTheDeclaredPixels)
{
    const struct
    {
        std::int32_t limit;
        std::uint64_t width;
        std::uint64_t height;
        bool accepted;
    } cases[] = {
        // Twice the limit on each side is the most, whatever the shape.
        {2048, 4096, 4096, true}, {2048, 4096, 4097, false}, {2048, 16384, 1024, true},
        {1024, 2048, 2049, false}, {0, 16384, 16384, true}, {0, 16385, 1, false}, {8192, 16384, 16384, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.limit) + ": " + std::to_string(c.width) + " x " + std::to_string(c.height));
        ImageCodec::setMaxTextureSize(c.limit);
        EXPECT_EQ(ImageCodec::acceptsDeclaredSize(c.width, c.height), c.accepted);
    }
}

TEST_F(ImageCodecJudgedTest, ASavedImageReadsBackAsItWasAndImageMagickSeesItSo)
{
    const Bytes rgba = picture(true);
    Image image(rgba.data(), 5, 3, 1, PF_RGBA8_UNORM);
    for (const auto& [format, magickFormat] : {std::pair{IF_PNG, "png"}, std::pair{IF_TGA, "tga"}, std::pair{IF_BMP, "bmp"}})
    {
        SCOPED_TRACE(magickFormat);
        const std::string path = m_dir.file(std::string("saved.") + magickFormat);
        ASSERT_TRUE(image.saveToFile(path.c_str(), format));
        const Bytes file = readFile(path);
        const auto back = decode(file, format);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(rgbaOf(*back), rgba);
        EXPECT_EQ(magickRgba(m_dir, file, magickFormat), rgba);
    }
}
}
}
