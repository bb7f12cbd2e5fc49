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

#include <algorithm>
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

void appendBigEndian16(std::string& out, std::uint32_t value)
{
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

void appendLittleEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift <= 24; shift += 8)
        out += char((value >> shift) & 0xFF);
}

// The 512-byte header of an SGI picture of one byte a channel, run-length encoded or not.
std::string sgiHeader(bool packed, std::uint32_t width, std::uint32_t height, std::uint32_t channels)
{
    std::string header("\x01\xDA", 2);
    header += char(packed ? 1 : 0);
    header += '\x01';
    appendBigEndian16(header, 3);
    appendBigEndian16(header, width);
    appendBigEndian16(header, height);
    appendBigEndian16(header, channels);
    header.resize(512, '\0');
    return header;
}

// An IFF packed bitmap of 8-bit palette indices: its bitmap header, palette and rows, top first.
std::string iffOf(std::uint32_t width, std::uint32_t height, const std::string& palette, const std::string& rows)
{
    std::string bitmapHeader;
    appendBigEndian16(bitmapHeader, width);
    appendBigEndian16(bitmapHeader, height);
    bitmapHeader += std::string("\x00\x00\x00\x00\x08\x00\x00\x00\x00\x00\x01\x01", 12);
    appendBigEndian16(bitmapHeader, width);
    appendBigEndian16(bitmapHeader, height);
    std::string chunks;
    for (const auto& [name, body] : {std::pair{"BMHD", bitmapHeader}, std::pair{"CMAP", palette}, std::pair{"BODY", rows}})
    {
        chunks += name;
        appendBigEndian(chunks, std::uint32_t(body.size()));
        chunks += body;
    }
    std::string form("FORM");
    appendBigEndian(form, std::uint32_t(4 + chunks.size()));
    return form + "PBM " + chunks;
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

// Formats FreeImage reads only whole are walked before it decodes them; a valid picture still
// arrives whole, top row first.
TEST_F(FreeImageImageCodecTest, WalkedFormatsArriveAsRgbaTopRowFirst)
{
    // SGI keeps each channel's rows apart, bottom row first.
    const std::string sgi = sgiHeader(false, 2, 2, 3) + std::string("\x0A\x14\x1E\x28"
                                                                      "\x32\x3C\x46\x50"
                                                                      "\x5A\x64\x6E\x78",
                                                                      12);
    const std::string iff = iffOf(2, 2, std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12),
                                  std::string("\x00\x01\x02\x03", 4));
    const struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<unsigned char> rgba;
    } cases[] = {
        {"sgi", sgi, {30, 70, 110, 255, 40, 80, 120, 255, 10, 50, 90, 255, 20, 60, 100, 255}},
        {"iff", iff, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load(c.bytes), &texture);
        EXPECT_EQ(texture.size, CEGUI::Sizef(2, 2));
        EXPECT_EQ(texture.pixels, c.rgba);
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
// the header is judged before FreeImage allocates anything; a format whose cost cannot be judged
// so is not loaded.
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
    // An uncompressed 32-bit surface: FreeImage tells a DDS file by its pixel format too.
    std::string dds40000("DDS ");
    for (std::uint32_t field : {124u, 0x1007u, 40000u, 40000u})
        appendLittleEndian(dds40000, field);
    dds40000.resize(76, '\0');
    for (std::uint32_t field : {32u, 0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u})
        appendLittleEndian(dds40000, field);
    dds40000.resize(128, '\0');
    std::string mngLongChunk("\x8AMNG\r\n\x1A\n", 8);
    appendChunk(mngLongChunk, "MHDR", std::string(28, '\0'));
    appendBigEndian(mngLongChunk, 0x7FFFFFF0);
    mngLongChunk += "IHDR";
    const char* const tooLarge = "Unable to load image, it is larger than the texture size limit allows";
    const char* const unreadable = "Unable to load image, FreeImage_LoadFromMemory failed";
    // reason is the engine's line, which only the judgement before decoding logs.
    const struct Case
    {
        const char* name;
        std::string bytes;
        const char* error;
        const char* reason;
    } cases[] = {
        // Found by fuzzing: a truncated headerless TARGA of 2578 x 62947 32-bit pixels, 649 MB;
        // it promises more bytes than it holds.
        {"targa taller than any texture",
         std::string("\x00\x01\x02\x00\x00\x00\x00\x00\x40\x00\x00\x00\x12\x0A\xE3\xF5\x20", 17), unreadable,
         "TGA file refused"},
        // Found by fuzzing: run-length TARGA whose identifier runs past the end of its 17 bytes;
        // FreeImage's reader asks for 2^64 - 5 bytes and, refused, reads through a null bitmap.
        {"targa ending inside its identifier",
         std::string("\x47\x0D\x0A\x1A\xFF\x24\x00\x00\x40\x0A\x1A\x0A\x16\x00\x0D\x00\x20", 17), unreadable,
         "TGA file refused"},
        // Each side within the widest extent, but more pixels than the limit allows.
        {"png of 25 megapixels", png5000, tooLarge, "Image of 5000 x 5000 pixels"},
        // FreeImage allocates the 400 MB its one frame declares before reading a pixel.
        {"gif of 20000 x 20000",
         std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00"
                     ",\x00\x00\x00\x00\x20\x4E\x20\x4E\x00\x02\x02\x4C\x01\x00;",
                     29),
         tooLarge, "Image of 20000 x 20000 pixels"},
        // FreeImage would allocate 12 GB of pixels, or 4 GB of row tables the file does not hold.
        {"sgi of 65535 x 65535", sgiHeader(false, 0xFFFF, 0xFFFF, 3), tooLarge, "Image of 65535 x 65535 pixels"},
        {"sgi without its row tables", sgiHeader(true, 4, 16384, 0xFFFF), unreadable, "its row tables"},
        {"dds of 40000 x 40000", dds40000, tooLarge, "Image of 40000 x 40000 pixels"},
        {"iff of 65535 x 65535", iffOf(0xFFFF, 0xFFFF, "", ""), tooLarge, "Image of 65535 x 65535 pixels"},
        // FreeImage would allocate 450 MB for the bits, or read on forever past the last one.
        {"xbm of 60000 x 60000", "#define x_width 60000\n#define x_height 60000\nstatic char x_bits[] = {\n0x00, };\n",
         unreadable, "XBM file refused: the file ends before its bits do"},
        {"xbm ending in its last value", "#define x_width 5\n#define x_height 3\nstatic char x_bits[] = {\n0x00, 0x00, 0x1F",
         unreadable, "XBM file refused: the file ends before its bits do"},
        // FreeImage's buffer would be sized by a negative row length.
        {"xbm of negative width", "#define x_width -100\n#define x_height 8\nstatic char x_bits[] = {\n0x00, };\n",
         unreadable, "XBM file refused"},
        // FreeImage allocates the 2 GB the chunk declares before reading it.
        {"mng whose chunk runs past its end", mngLongChunk, unreadable, "a chunk runs past the end of the file"},
        // OpenJPEG would allocate its tile tables by the header before any size is known.
        {"jpeg 2000 codestream", std::string("\xFF\x4F\xFF\x51\x00\x2F", 6) + std::string(41, '\x01'),
         "Unable to load image, its format is not loaded", "J2K pictures are not loaded"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GuiLogRecord::take();
        EXPECT_EQ(load(c.bytes), nullptr);
        const auto lines = GuiLogRecord::take();
        const auto count = [&](const char* part) {
            return std::count_if(lines.begin(), lines.end(), [&](const GuiLogRecord::Line& line) {
                return line.level == "ERROR" && line.text.find(part) != std::string::npos;
            });
        };
        EXPECT_EQ(count(c.error), 1);
        EXPECT_EQ(count(c.reason), 1);
    }
    EXPECT_EQ(texture.loads, 0);
}

// The text names what the codec loads: not the formats it refuses before decoding.
TEST_F(FreeImageImageCodecTest, FormatTextListsTheLoadedFormatsOnly)
{
    std::vector<std::string> listed;
    std::string text = codec.getSupportedFormat().c_str();
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        listed.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const auto lists = [&](const char* extension) {
        return std::find(listed.begin(), listed.end(), extension) != listed.end();
    };
    for (const char* loaded : {"png", "tga", "bmp", "jpg", "gif", "tif", "webp", "sgi", "dds", "iff", "xbm", "koa",
                               "mng", "jng", "ppm", "hdr"})
        EXPECT_TRUE(lists(loaded)) << loaded;
    for (const char* refused : {"exr", "j2k", "jp2", "pct", "psd", "xpm", "nef", "jxr", "wbmp", "cut", "pcd", "g3"})
        EXPECT_FALSE(lists(refused)) << refused;
}
