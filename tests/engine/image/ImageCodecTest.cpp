/*
 * Checks the image codecs from both ends: bytes built in memory are decoded and their pixels
 * compared, and images are saved to a temporary folder and the files judged by their content. The
 * fixture registers the codecs before a test and unregisters them after it, because the registry
 * is static state shared by the whole process. Decoding goes through Image::CreateFromMemory or
 * Image::loadFromDataStream, which answer null when they refuse. Refusals are also looked for in
 * the captured log, mainly by comparing a count taken before the call with one taken after it.
 */
#include "engine/image/ImageCodec.h"

#include "engine/image/Image.h"
#include "engine/image/PixelUtil.h"
#include "engine/stream/Buffer.h"
#include "engine/stream/MemoryDataStream.h"

#include "tests/engine/image/ImageTestSupport.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace ZEPH
{
namespace
{
using namespace ImageTestSupport;

// gtest builds a new fixture for each test, so a test has its own folder, which is removed after
// TearDown has run. TearDown has to leave the registry empty: a test in ImageTest.cpp asserts that
// no PNG codec is registered.
class ImageCodecTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        ImageCodec::registerCodecs();
    }
    void TearDown() override { ImageCodec::unregisterCodecs(); }

    static std::unique_ptr<Image> decode(const Bytes& bytes, ImageFormat format)
    {
        // The vector goes on owning the bytes, so it has to outlive the call. The raw pointer that
        // comes back is owned by the caller, and a refusal stays visible as a null unique_ptr.
        const Buffer source(static_cast<std::uint32_t>(bytes.size()), const_cast<std::uint8_t*>(bytes.data()), false);
        return std::unique_ptr<Image>(Image::CreateFromMemory(source, format));
    }
    // Copies the image's whole storage, so comparing two results also catches a difference in
    // size.
    static Bytes pixels(const Image& image) { return Bytes(image.getData(), image.getData() + image.getSize()); }

    TempDir m_dir;
};

TEST_F(ImageCodecTest, RegistryHoldsOneCodecAFormat)
{
    for (ImageFormat format : {IF_DDS, IF_JPG, IF_PNG, IF_PVR, IF_TGA, IF_BMP})
    {
        // ASSERT rather than EXPECT, since the next line dereferences the codec.
        ASSERT_NE(ImageCodec::getCodec(format), nullptr);
        EXPECT_EQ(ImageCodec::getCodec(format)->getType(), format);
    }
    EXPECT_EQ(ImageCodec::getCodec(IF_UNKNOWN), nullptr);
    // The same text may already be in the log from an earlier test, so the check is for exactly
    // one more line.
    const std::size_t before = LogCapture::countContaining("Unable to load image from memory: Image format [IF_UNKNOWN] is unknown...");
    EXPECT_EQ(decode({1, 2, 3}, IF_UNKNOWN), nullptr);
    EXPECT_EQ(LogCapture::countContaining("Unable to load image from memory: Image format [IF_UNKNOWN] is unknown..."), before + 1);
}

TEST_F(ImageCodecTest, RegisteringAgainKeepsTheFiledCodecs)
{
    // Comparing pointers shows that the second registration leaves the same object in place
    // instead of building a new one.
    const ImageCodec* png = ImageCodec::getCodec(IF_PNG);
    ImageCodec::registerCodecs();
    EXPECT_EQ(ImageCodec::getCodec(IF_PNG), png);
    // One call empties the registry although registerCodecs ran twice: registrations are not
    // counted.
    ImageCodec::unregisterCodecs();
    EXPECT_EQ(ImageCodec::getCodec(IF_PNG), nullptr);
    // The codecs have to work again after a full teardown, which the decode below proves with a
    // real file.
    ImageCodec::registerCodecs();
    PngSpec spec;
    spec.rows = {1, 2, 3};
    EXPECT_NE(decode(makePng(spec), IF_PNG), nullptr);
}

TEST_F(ImageCodecTest, OneBitBmpDecodesAsGreyTopRowFirst)
{
    // Three pixels a row fill three bits, padded to four bytes in the file, which stores the
    // bottom row first. The six expected bytes show that the decoder drops the padding, turns the
    // rows over and widens a set bit to 255.
    const auto image = decode(makeOneBitBmp(3, 2, {1, 0, 1, 0, 0, 1}), IF_BMP);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getFormat(), PF_R8_UNORM);
    EXPECT_EQ(image->getWidth(), 3u);
    EXPECT_EQ(image->getHeight(), 2u);
    EXPECT_EQ(image->getDepth(), 1u);
    EXPECT_EQ(pixels(*image), (Bytes{255, 0, 255, 0, 0, 255}));
}

TEST_F(ImageCodecTest, PalettePngDecodesAsBgraWithTransparencyElseBgr)
{
    PngSpec spec;
    spec.width = 2;
    spec.colorType = 3;
    // Two RGB entries. The pixels use index 1 and then index 0, so the first pixel is (200, 100,
    // 50), stored as 50, 100, 200.
    spec.palette = {10, 20, 30, 200, 100, 50};
    spec.rows = {1, 0};
    const auto opaque = decode(makePng(spec), IF_PNG);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->getFormat(), PF_BGR8_UNORM);
    EXPECT_EQ(pixels(*opaque), (Bytes{50, 100, 200, 30, 20, 10}));

    // One alpha for each palette entry, not for each pixel: entry 1 has 0x40, so the first pixel,
    // which uses entry 1, gets it and the second stays opaque.
    spec.transparency = {255, 0x40};
    const auto clear = decode(makePng(spec), IF_PNG);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->getFormat(), PF_BGRA8_UNORM);
    EXPECT_EQ(pixels(*clear), (Bytes{50, 100, 200, 0x40, 30, 20, 10, 255}));
}

TEST_F(ImageCodecTest, SixteenBitRgbPngKeepsItsDepth)
{
    PngSpec spec;
    spec.bitDepth = 16;
    // PNG stores 16-bit samples high byte first, so 0x12, 0x34 has to come out as the native value
    // 0x1234. The channels stay in RGB order here, unlike the 8-bit results.
    spec.rows = {0x12, 0x34, 0xFF, 0xFF, 0x00, 0x01};
    const auto image = decode(makePng(spec), IF_PNG);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getFormat(), PF_RGB16_UNORM);
    std::uint16_t values[3];
    // Copied out because the image data is a byte pointer; reading it through a 16-bit pointer
    // would break the aliasing rules.
    std::memcpy(values, image->getData(), 6);
    EXPECT_EQ(values[0], 0x1234);
    EXPECT_EQ(values[1], 0xFFFF);
    EXPECT_EQ(values[2], 0x0001);
}

TEST_F(ImageCodecTest, FourPixelsComeOutTopRowFirstInBgrOrder)
{
    PngSpec spec;
    spec.width = 2;
    spec.height = 2;
    // The last pixel, 1, 2, 3, has three different channels, so its 3, 2, 1 in the result pins
    // down the swap of red and blue.
    spec.rows = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3};
    const auto image = decode(makePng(spec), IF_PNG);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getFormat(), PF_BGR8_UNORM);
    EXPECT_EQ(pixels(*image), (Bytes{0, 0, 255, 0, 255, 0, 255, 0, 0, 3, 2, 1}));
    // getColorAt answers by channel, not by byte position: red is 1 although it lies in the third
    // byte.
    const Color red = image->getColorAt(0, 0, 0);
    EXPECT_FLOAT_EQ(red.r, 1.0f);
    EXPECT_FLOAT_EQ(red.b, 0.0f);
}

// Four pixels: red, green / blue, translucent white, top row first.
std::unique_ptr<Image> rgbaQuad()
{
    const std::uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    return std::make_unique<Image>(rgba, 2, 2, 1, PF_RGBA8_UNORM);
}

TEST_F(ImageCodecTest, RgbaSavedAsPngIsA32BitFileAndFlipModesChooseTheRowOrder)
{
    const auto image = rgbaQuad();
    const std::string upright = m_dir.file("upright.png");
    const std::string flipped = m_dir.file("flipped.png");
    // With no format given, the extension of the path decides.
    ASSERT_TRUE(image->saveToFile(upright.c_str()));
    // The third argument set to 1 writes the bottom row first; the expected rows below start with
    // blue and translucent white.
    ASSERT_TRUE(image->saveToFile(flipped.c_str(), IF_PNG, 1));

    const PngContent uprightPng = readPng(readFile(upright));
    ASSERT_TRUE(uprightPng.valid);
    EXPECT_EQ(uprightPng.colorType, 6);
    EXPECT_EQ(uprightPng.bitDepth, 8);
    // Colour type 6 is RGBA, the byte order of the source image, so the rows compare directly.
    EXPECT_EQ(uprightPng.rows, pixels(*image));

    const PngContent flippedPng = readPng(readFile(flipped));
    ASSERT_TRUE(flippedPng.valid);
    EXPECT_EQ(flippedPng.rows, (Bytes{0, 0, 255, 255, 255, 255, 255, 128, 255, 0, 0, 255, 0, 255, 0, 255}));

    EXPECT_EQ(ImageCodec::probeFormat(upright.c_str()), IF_PNG);
    EXPECT_EQ(ImageCodec::probeFormat(m_dir.file("missing.png").c_str()), IF_UNKNOWN);
}

TEST_F(ImageCodecTest, GreySavedAsPngIsAGreyFile)
{
    // Four different greys, so a swapped row or column would show.
    const std::uint8_t grey[4] = {0, 85, 170, 255};
    Image image(grey, 2, 2, 1, PF_R8_UNORM);
    const std::string path = m_dir.file("grey.png");
    ASSERT_TRUE(image.saveToFile(path.c_str(), IF_PNG));
    const PngContent png = readPng(readFile(path));
    ASSERT_TRUE(png.valid);
    EXPECT_EQ(png.colorType, 0);
    EXPECT_EQ(png.rows, (Bytes{0, 85, 170, 255}));
}

// The component count of a baseline or progressive JPEG's frame header.
int jpegComponents(const Bytes& file)
{
    // The scan starts behind the two-byte start marker. From the 0xFF of the frame marker, the
    // marker takes 2 bytes, the length 2, the precision 1, the height 2 and the width 2, which
    // puts the component count at offset 9. The answer is -1 when no such marker turns up.
    for (std::size_t at = 2; at + 9 < file.size(); ++at)
        if (file[at] == 0xFF && (file[at + 1] == 0xC0 || file[at + 1] == 0xC2))
            return file[at + 9];
    return -1;
}

TEST_F(ImageCodecTest, RgbaSavedAsJpgIsA24BitFileWithItsColours)
{
    // Flat quadrants of one 16 x 16 coding unit each, which JPEG keeps close.
    Image image(nullptr, 32, 32, 1, PF_RGBA8_UNORM);
    // The alphas differ, down to 0, while the colours are expected back unchanged: alpha is
    // dropped and not blended in.
    const std::uint8_t colours[4][4] = {{200, 30, 40, 10}, {20, 180, 60, 255}, {30, 40, 220, 0}, {250, 250, 250, 128}};
    // Pixel (20, 5) gives (5 / 16) * 2 + 20 / 16 = 1, the green quadrant.
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 32; ++x)
            std::memcpy(image.getData() + (y * 32 + x) * 4, colours[(y / 16) * 2 + x / 16], 4);
    const std::string path = m_dir.file("quad.jpg");
    ASSERT_TRUE(image.saveToFile(path.c_str()));
    const Bytes file = readFile(path);
    EXPECT_EQ(jpegComponents(file), 3);

    const auto back = decode(file, IF_JPG);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getFormat(), PF_BGR8_UNORM);
    for (std::uint32_t quadrant = 0; quadrant < 4; ++quadrant)
    {
        SCOPED_TRACE(quadrant);
        // Samples the middle of a quadrant, away from the edges where JPEG blurs; quadrant 3 is
        // read at (24, 24).
        const Color colour = back->getColorAt((quadrant % 2) * 16 + 8, (quadrant / 2) * 16 + 8, 0);
        // JPEG is lossy, so a channel may be off by up to 6 steps of 255.
        EXPECT_NEAR(colour.r * 255, colours[quadrant][0], 6);
        EXPECT_NEAR(colour.g * 255, colours[quadrant][1], 6);
        EXPECT_NEAR(colour.b * 255, colours[quadrant][2], 6);
    }
}

TEST_F(ImageCodecTest, TargaRoundTripKeepsAlpha)
{
    const auto image = rgbaQuad();
    const std::string path = m_dir.file("quad.tga");
    ASSERT_TRUE(image->saveToFile(path.c_str(), IF_TGA));
    const auto back = decode(readFile(path), IF_TGA);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getFormat(), PF_BGRA8_UNORM);
    Bytes rgba(16);
    // The file comes back as BGRA, so its four pixels are put into the source's RGBA order before
    // comparing.
    PixelUtil::bulkConvert(back->getData(), PF_BGRA8_UNORM, rgba.data(), PF_RGBA8_UNORM, 4);
    EXPECT_EQ(rgba, pixels(*image));
}

TEST_F(ImageCodecTest, FormatsAFileCannotHoldAreRefused)
{
    Image image(nullptr, 2, 2, 1, PF_RGBA32_FLOAT);
    const std::string message =
        "Don't support the image type ( ImageFormat [IF_PNG], BPP [128], PixelFormat [PF_RGBA32_FLOAT] ).";
    const std::size_t before = LogCapture::countContaining(message);
    EXPECT_FALSE(image.saveToFile(m_dir.file("float.png").c_str()));
    EXPECT_EQ(LogCapture::countContaining(message), before + 1);
    // A refused format must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("float.png")));

    // One whole 4 x 4 block, so the size is valid and the refusal comes from the pixel format.
    Image compressed(nullptr, 4, 4, 1, PF_BC1_UNORM);
    EXPECT_FALSE(compressed.saveToFile(m_dir.file("bc1.png").c_str()));
    // This is an absolute count, so another captured line with the same text would break it.
    EXPECT_EQ(LogCapture::countContaining("Don't support the pixel format [PF_BC1_UNORM]."), 1u);
}

TEST_F(ImageCodecTest, AFailedSaveAnswersFalse)
{
    const auto image = rgbaQuad();
    // The parent folders do not exist, and saving has to report that instead of creating them.
    EXPECT_FALSE(image->saveToFile(m_dir.file("no/such/folder/quad.png").c_str()));
}

TEST_F(ImageCodecTest, ASaveCutByAFullDiskKeepsTheOldFileWhole)
{
    const std::string path = m_dir.file("bake.png");
    ASSERT_TRUE(rgbaQuad()->saveToFile(path.c_str()));
    const Bytes saved = readFile(path);
    // Random bytes hardly compress, so the new file needs far more room than the four-pixel one.
    // The fixed seed keeps the run repeatable.
    Bytes noise(64 * 64 * 4);
    std::mt19937 random(3);
    for (std::uint8_t& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    Image larger(noise.data(), 64, 64, 1, PF_RGBA8_UNORM);

    // The limit is the old file's own size, so the larger save has to fail partway. The old
    // content must survive and the temporary file next to it must be gone.
    EXPECT_UNDER_FILE_SIZE_LIMIT(saved.size(), {
        EXPECT_FALSE(larger.saveToFile(path.c_str()));
        EXPECT_EQ(readFile(path), saved);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    });
}

TEST_F(ImageCodecTest, BadInputIsRefusedWithTheDecodingMessage)
{
    PngSpec spec;
    spec.width = 64;
    spec.height = 64;
    spec.rows.assign(64 * 64 * 3, 0x5A);
    const Bytes whole = makePng(spec);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));

    // A valid one-pixel file whose header then claims 20000 x 20000 pixels.
    PngSpec onePixel;
    onePixel.rows = {1, 2, 3};
    Bytes oversized = makePng(onePixel);
    // Width starts at byte 16, after the 8-byte signature, the chunk length and the chunk type;
    // height follows at 20. 0x4E20 is 20000.
    oversized[16] = 0;
    oversized[17] = 0;
    oversized[18] = 0x4E;
    oversized[19] = 0x20;
    oversized[20] = 0;
    oversized[21] = 0;
    oversized[22] = 0x4E;
    oversized[23] = 0x20;
    // The CRC covers the 4 type bytes and 13 header bytes from offset 12, and is stored behind
    // them at 12 + 17 = 29. Without the new value the file could be refused for its checksum
    // instead of its size.
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, oversized.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        oversized[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));

    struct Case
    {
        const char* name;
        Bytes bytes;
        ImageFormat format;
    };
    const Case cases[] = {
        {"cut short", cut, IF_PNG},
        {"oversized header", oversized, IF_PNG},
        {"DDS codec", whole, IF_DDS},
        {"PVR codec", whole, IF_PVR},
        {"empty", {}, IF_PNG},
        {"garbage", {1, 2, 3, 4, 5, 6, 7, 8}, IF_BMP},
        {"PNG through the JPG codec", whole, IF_JPG},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string message = "Error decoding image format. format:" + std::string(Image::formatToName(c.format).c_str());
        // Taken anew for each case, because several cases share IF_PNG and so the same message.
        const std::size_t before = LogCapture::countContaining(message);
        EXPECT_EQ(decode(c.bytes, c.format), nullptr);
        // For the truncated file just the null result is required; its log lines are left open.
        if (std::string(c.name) != "cut short")
        {
            EXPECT_EQ(LogCapture::countContaining(message), before + 1);
        }
    }
    // The undamaged file decodes, so the refusals above come from the damage or the wrong codec.
    EXPECT_NE(decode(whole, IF_PNG), nullptr);
}

TEST_F(ImageCodecTest, LoadFromDataStreamFindsTheFormatAndDeletesTheStream)
{
    const auto image = rgbaQuad();
    const std::string path = m_dir.file("content.dat");
    ASSERT_TRUE(image->saveToFile(path.c_str(), IF_PNG));
    Bytes file = readFile(path);

    // By the content of the file the stream is named after.
    auto byContent = std::make_unique<MemoryDataStream>(path.c_str(), file.data(), file.size());
    // Neither "picture" nor the .dat extension names a format, so the PNG signature in the file on
    // disk has to decide.
    std::unique_ptr<Image> first(Image::loadFromDataStream(std::move(byContent), "picture"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFormat(), PF_BGRA8_UNORM);

    // By the extension of the given name.
    auto byName = std::make_unique<MemoryDataStream>(file.data(), file.size());
    std::unique_ptr<Image> second(Image::loadFromDataStream(std::move(byName), "ui/picture.png"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pixels(*second), pixels(*first));

    auto unknown = std::make_unique<MemoryDataStream>(file.data(), file.size());
    // The stream has no name and "picture" no extension. The result is null although the bytes are
    // a good PNG, so the stream's own bytes are not searched for a signature.
    EXPECT_EQ(Image::loadFromDataStream(std::move(unknown), "picture"), nullptr);
    EXPECT_GE(LogCapture::countContaining("Unable to load image from stream: Image format [IF_UNKNOWN] is unknown..."), 1u);

    const std::size_t named = LogCapture::countContaining("Error decoding image format. format:IF_PNG, file:broken.png");
    Bytes broken = {1, 2, 3};
    auto bad = std::make_unique<MemoryDataStream>("broken.png", broken.data(), broken.size());
    // The extension picks the PNG codec, which then fails on three bytes; the message has to carry
    // the file's name.
    EXPECT_EQ(Image::loadFromDataStream(std::move(bad), "broken.png"), nullptr);
    EXPECT_EQ(LogCapture::countContaining("Error decoding image format. format:IF_PNG, file:broken.png"), named + 1);

    // With an empty path the name decides; with a readable file its content wins over the .tga
    // extension.
    EXPECT_EQ(Image::detectFormat("any.tga", ""), IF_TGA);
    EXPECT_EQ(Image::detectFormat("any.tga", path.c_str()), IF_PNG);
}
}
}
