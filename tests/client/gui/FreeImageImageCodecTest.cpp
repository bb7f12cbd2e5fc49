#include "client/gui/FreeImageImageCodec.h"
#include "client/gui/GUILogger.h"
#include "tests/client/gui/GuiFakes.h"
#include "tests/client/gui/GuiLogRecord.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Texture.h>

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

void appendChunk(std::string& out, const char* type, const std::string& body)
{
    appendBigEndian(out, std::uint32_t(body.size()));
    const std::string typed = std::string(type, 4) + body;
    out += typed;
    appendBigEndian(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// A PNG of 8-bit RGBA rows, top row first, each row unfiltered.
std::string pngOf(std::uint32_t width, std::uint32_t height, const std::vector<unsigned char>& rgba)
{
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string raw;
    for (std::uint32_t row = 0; row < height; ++row)
    {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(rgba.data()) + row * width * 4, width * 4);
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1A\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

class FreeImageImageCodecTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GuiLogRecord::install();
        CEGUI::Exception::setStdErrEnabled(false);
        logger = GUI::GUILogger::setUp([] { return false; });
    }

    CEGUI::Texture* load(const std::string& bytes)
    {
        CEGUI::RawDataContainer data;
        GuiFakes::fillContainer(data, bytes);
        return codec.load(data, &texture);
    }

    std::unique_ptr<GUI::GUILogger> logger;
    GUI::FreeImageImageCodec codec;
    GuiFakes::RecordingTexture texture;
};
}

TEST_F(FreeImageImageCodecTest, PngArrivesAsRgbaTopRowFirst)
{
    const std::vector<unsigned char> rgba = {
        0xFF, 0x00, 0x00, 0xFF, /* red */ 0x00, 0xFF, 0x00, 0xFF, // green
        0x00, 0x00, 0xFF, 0xFF, /* blue */ 0xFF, 0xFF, 0xFF, 0x80, // half-transparent white
    };
    ASSERT_EQ(load(pngOf(2, 2, rgba)), &texture);
    EXPECT_EQ(texture.pixelFormat, CEGUI::Texture::PF_RGBA);
    EXPECT_EQ(texture.size, CEGUI::Sizef(2, 2));
    EXPECT_EQ(texture.pixels, rgba);
}

// The rows are mirrored and converted in place, pairwise about the middle: odd heights keep their
// middle row, and no pixel is converted twice or left as FreeImage holds it.
TEST_F(FreeImageImageCodecTest, EveryRowArrivesOnceConvertedWhateverTheHeight)
{
    for (const auto& [width, height] : {std::pair{3u, 1u}, std::pair{1u, 2u}, std::pair{3u, 3u}, std::pair{2u, 5u}})
    {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        std::vector<unsigned char> rgba;
        for (unsigned i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {(unsigned char)(10 * i), (unsigned char)(100 + i), (unsigned char)(250 - 3 * i),
                                     (unsigned char)(20 + 7 * i)});
        ASSERT_EQ(load(pngOf(width, height, rgba)), &texture);
        EXPECT_EQ(texture.size, CEGUI::Sizef(float(width), float(height)));
        EXPECT_EQ(texture.pixels, rgba);
    }
}

TEST_F(FreeImageImageCodecTest, HeaderlessTargaLoadsThroughTheFallback)
{
    // 18-byte header: no identifier, an empty colour map (which FreeImage's format detection
    // refuses), uncompressed true colour, 2 x 1, 24 bits, origin top left; pixels blue, green, red.
    const std::string targa("\x00\x01\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x01\x00\x18\x20"
                            "\x00\x00\xFF\x00\xFF\x00",
                            24);
    FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(targa.data())), 24);
    const FREE_IMAGE_FORMAT detected = FreeImage_GetFileTypeFromMemory(memory, 0);
    FreeImage_CloseMemory(memory);
    ASSERT_EQ(detected, FIF_UNKNOWN) << "detected without the fallback";
    ASSERT_EQ(load(targa), &texture);
    EXPECT_EQ(texture.pixels, (std::vector<unsigned char>{0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}));
}

TEST_F(FreeImageImageCodecTest, BytesOfNoFormatAnswerNoneAfterTheErrorLine)
{
    GuiLogRecord::take();
    for (const std::string& bytes : {std::string("plainly no picture at all"), std::string(),
                                     pngOf(2, 2, std::vector<unsigned char>(16, 0x7F)).substr(0, 40)})
    {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(load(bytes), nullptr);
        const auto lines = GuiLogRecord::containing("Unable to load image, FreeImage_LoadFromMemory failed");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, "ERROR");
    }
    EXPECT_EQ(texture.loads, 0);
}

// A few header bytes may declare gigabytes of pixels or promise more bytes than the file holds:
// the header is judged before FreeImage allocates anything, and a format FreeImage cannot size
// first is judged once decoded.
TEST_F(FreeImageImageCodecTest, HostileHeadersAnswerNone)
{
    std::string pngHeader;
    appendBigEndian(pngHeader, 5000);
    appendBigEndian(pngHeader, 5000);
    pngHeader += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png5000("\x89PNG\r\n\x1A\n", 8);
    appendChunk(png5000, "IHDR", pngHeader);
    // A header-only read stops at the first pixel chunk, which must be there: one empty row.
    appendChunk(png5000, "IDAT", std::string("\x78\x9C\x63\x00\x00\x00\x01\x00\x01", 9));
    appendChunk(png5000, "IEND", "");
    const struct Case
    {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        // Found by fuzzing: a truncated headerless TARGA of 2578 x 62947 32-bit pixels, 649 MB;
        // it promises more bytes than it holds.
        {"targa taller than any texture",
         std::string("\x00\x01\x02\x00\x00\x00\x00\x00\x40\x00\x00\x00\x12\x0A\xE3\xF5\x20", 17),
         "Unable to load image, FreeImage_LoadFromMemory failed"},
        // Found by fuzzing: run-length TARGA whose identifier runs past the end of its 17 bytes;
        // FreeImage's reader asks for 2^64 - 5 bytes and, refused, reads through a null bitmap.
        {"targa ending inside its identifier",
         std::string("\x47\x0D\x0A\x1A\xFF\x24\x00\x00\x40\x0A\x1A\x0A\x16\x00\x0D\x00\x20", 17),
         "Unable to load image, FreeImage_LoadFromMemory failed"},
        // Each side within the widest extent, but more pixels than the limit allows.
        {"png of 25 megapixels", png5000, "Unable to load image, it is larger than the texture size limit allows"},
        // FreeImage allocates the 400 MB its one frame declares before reading a pixel; the
        // picture is refused once decoded.
        {"gif of 20000 x 20000",
         std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00"
                     ",\x00\x00\x00\x00\x20\x4E\x20\x4E\x00\x02\x02\x4C\x01\x00;",
                     29),
         "Unable to load image, it is larger than the texture size limit allows"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GuiLogRecord::take();
        EXPECT_EQ(load(c.bytes), nullptr);
        const auto lines = GuiLogRecord::containing(c.error);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, "ERROR");
    }
    EXPECT_EQ(texture.loads, 0);
}

TEST_F(FreeImageImageCodecTest, FormatTextListsFreeImageExtensions)
{
    std::string expected;
    for (int format = 0; format < FreeImage_GetFIFCount(); ++format)
    {
        std::string list = FreeImage_GetFIFExtensionList(FREE_IMAGE_FORMAT(format));
        for (char& c : list)
            c = c == ',' ? ' ' : c;
        expected += (expected.empty() ? "" : " ") + list;
    }
    EXPECT_EQ(codec.getSupportedFormat().c_str(), expected);
    EXPECT_NE(expected.find("png"), std::string::npos);
    EXPECT_NE(expected.find("tga"), std::string::npos);
}
