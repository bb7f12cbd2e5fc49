/*
 * Builds small image files byte by byte and checks what readDeclaredExtent reports for each
 * WalkedFormat: whether the file is accepted, and the width and height it declares. The helpers
 * write headers and chunks, and the case tables then cut, extend or combine them to reach one edge
 * at a time. Strings with embedded zero bytes are given an explicit length, because a plain
 * literal would end at the first zero.
 */
#include "engine/image/DeclaredExtent.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEPH
{
namespace
{
// A 1 x 1 screen, then one frame of the given extent with a two-entry local colour table.
std::string gifWithFrame(std::uint16_t width, std::uint16_t height, bool trailer)
{
    // The screen takes 13 bytes and the extension 8, so the frame's comma is at offset 21, its
    // position at 22 to 25, its width at 26 and its height at 28. A cut to 25 bytes therefore
    // loses the frame's extent and leaves the 1 x 1 screen, while a cut to 40 loses only the last
    // two data bytes.
    std::string bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
    bytes += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8); // a graphic control extension
    bytes += ',';
    bytes += std::string("\x00\x00\x00\x00", 4);
    // GIF stores the low byte first: 20000 is 0x4E20 and becomes 20 4E.
    bytes += char(width & 0xFF);
    bytes += char(width >> 8);
    bytes += char(height & 0xFF);
    bytes += char(height >> 8);
    // The flag byte 0x80 announces a local colour table of two entries, six bytes that a reader
    // must step over to reach the image data.
    bytes += std::string("\x80\x00\x00\x00\xFF\xFF\xFF\x02\x02\x4C\x01\x00", 12);
    if (trailer)
        bytes += ';';
    return bytes;
}

// Writes the lowest given number of bytes, highest first: 300 in two bytes becomes 01 2C. Higher
// bits that do not fit are dropped.
std::string bigEndian(std::uint32_t value, int bytes)
{
    std::string out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
    return out;
}

// With storage 1 the header is followed by two tables of four bytes per row and channel. For 2
// rows and 3 channels that is 2 x 2 x 3 x 4 = 48 bytes, so the case with 47 falls one short.
std::string sgi(std::uint32_t storage, std::uint32_t dimensions, std::uint32_t width, std::uint32_t height,
                std::uint32_t channels)
{
    std::string header = std::string("\x01\xDA", 2) + char(storage) + '\x01' + bigEndian(dimensions, 2) +
                         bigEndian(width, 2) + bigEndian(height, 2) + bigEndian(channels, 2);
    header.resize(512, '\0');
    return header;
}

std::string dds(std::uint32_t width, std::uint32_t height)
{
    std::string header("DDS \x7C\x00\x00\x00\x07\x10\x00\x00", 12);
    // DDS stores the height before the width, each with its low byte first.
    for (std::uint32_t value : {height, width})
        for (int shift = 0; shift < 32; shift += 8)
            header += char((value >> shift) & 0xFF);
    header.resize(128, '\0');
    return header;
}

// The length field counts the body alone, while an odd body gets a padding byte after it: "odd" is
// stored with length 3 but takes 4 bytes. A reader that forgot the padding would miss the next
// chunk.
std::string iffChunk(const char* name, const std::string& body)
{
    return std::string(name, 4) + bigEndian(std::uint32_t(body.size()), 4) + body + std::string(body.size() % 2, '\0');
}

std::string iff(const std::string& chunks)
{
    // The FORM length includes the four bytes of "ILBM".
    return "FORM" + bigEndian(std::uint32_t(4 + chunks.size()), 4) + "ILBM" + chunks;
}

// A full header has 20 bytes. The short one in the cases holds a complete width and height in 4
// bytes and must still be refused.
std::string bitmapHeader(std::uint32_t width, std::uint32_t height)
{
    return bigEndian(width, 2) + bigEndian(height, 2) + std::string(16, '\0');
}

// A chunk as in PNG, its CRC left zero: FreeImage checks none.
std::string pngChunk(const char* type, const std::string& body)
{
    return bigEndian(std::uint32_t(body.size()), 4) + type + body + std::string(4, '\0');
}

const std::string kMng("\x8AMNG\r\n\x1A\n", 8);
const std::string kJng("\x8BJNG\r\n\x1A\n", 8);
}

TEST(DeclaredExtent, GifDeclaresTheLargestOfItsScreenAndEveryFrame)
{
    const struct Case
    {
        const char* name;
        std::string bytes;
        bool isGif;
        std::uint64_t width, height;
    } cases[] = {
        {"a frame larger than its screen", gifWithFrame(20000, 300, true), true, 20000, 300},
        {"no trailer", gifWithFrame(40, 20000, false), true, 40, 20000},
        {"ending inside the frame's data", gifWithFrame(500, 600, true).substr(0, 40), true, 500, 600},
        {"ending inside the frame's extent", gifWithFrame(500, 600, true).substr(0, 25), true, 1, 1},
        {"a screen larger than its frame", std::string("GIF87a\x10\x27\x20\x4E\x00\x00\x00;", 14), true, 10000, 20000},
        {"no GIF", std::string("GIF90a\x01\x00\x01\x00\x00\x00\x00;", 14), false, 0, 0},
        {"shorter than a screen", std::string("GIF89a\x01\x00", 8), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::uint64_t width = 0;
        std::uint64_t height = 0;
        ASSERT_EQ(readDeclaredExtent(WalkedFormat::Gif, reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                static_cast<std::uint32_t>(c.bytes.size()), width, height),
                  c.isGif);
        if (c.isGif)
        {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}

// Acceptance and extent are separate results: the MNG and JNG cases are accepted with 0 x 0, and
// so is an XBM without its array. Two IFF bitmap headers of 40 x 30 and 8 x 900 give 40 x 900, the
// larger value of each side on its own.
TEST(DeclaredExtent, WalkedFormatsDeclareWhatFreeImageAllocatesBy)
{
    // XBM rows are rounded up to whole values, so 9 pixels need two chars and 20 pixels need two
    // shorts. Two such rows take four values, and the shorts case with three is refused. A value
    // too large for a byte does not cause a refusal, even with fewer values than the extent needs.
    const struct Case
    {
        const char* name;
        WalkedFormat format;
        std::string bytes;
        bool read;
        std::uint64_t width, height;
    } cases[] = {
        {"sgi", WalkedFormat::Sgi, sgi(0, 3, 300, 200, 4), true, 300, 200},
        {"sgi of one row", WalkedFormat::Sgi, sgi(0, 1, 300, 200, 4), true, 300, 1},
        {"sgi with its row tables", WalkedFormat::Sgi, sgi(1, 3, 4, 2, 3) + std::string(2 * 2 * 3 * 4, '\0'), true, 4, 2},
        {"sgi ending in its row tables", WalkedFormat::Sgi, sgi(1, 3, 4, 2, 3) + std::string(47, '\0'), false, 0, 0},
        {"sgi of another magic", WalkedFormat::Sgi, "\x01\xDB" + sgi(0, 3, 4, 2, 3).substr(2), false, 0, 0},
        {"dds", WalkedFormat::Dds, dds(5000, 7), true, 5000, 7},
        {"dds shorter than its header", WalkedFormat::Dds, dds(5000, 7).substr(0, 127), false, 0, 0},
        {"iff", WalkedFormat::Iff, iff(iffChunk("ANNO", "odd") + iffChunk("BMHD", bitmapHeader(40, 30)) + iffChunk("BODY", "")),
         true, 40, 30},
        {"iff whose later bitmap header is larger", WalkedFormat::Iff,
         iff(iffChunk("BMHD", bitmapHeader(40, 30)) + iffChunk("BMHD", bitmapHeader(8, 900)) + iffChunk("BODY", "")), true,
         40, 900},
        {"iff without a body", WalkedFormat::Iff, iff(iffChunk("BMHD", bitmapHeader(40, 30))), false, 0, 0},
        {"iff of a short bitmap header", WalkedFormat::Iff, iff(iffChunk("BMHD", std::string("\x00\x28\x00\x1E", 4)) + iffChunk("BODY", "")),
         false, 0, 0},
        {"xbm", WalkedFormat::Xbm,
         "#define a_width 9\r\n#define a_height 2\r\nstatic char a_bits[] = {\r\n 0x00, 0x01, 0xFF, 0x10 };\r\n", true, 9,
         2},
        {"xbm whose last definition wins", WalkedFormat::Xbm,
         "#define a_width 900\n#define\twidth +8\n#define b_height 1\n#define a_widths 5\nstatic unsigned char b[] = {\n0x00 "
         "};\n",
         true, 8, 1},
        {"xbm of shorts", WalkedFormat::Xbm,
         "#define s_width 20\n#define s_height 2\nstatic short s_bits[] = {\n 0x0000, 0x0000, 0x0000, 0x0000, };\n", true,
         20, 2},
        {"xbm of shorts ending early", WalkedFormat::Xbm,
         "#define s_width 20\n#define s_height 2\nstatic short s_bits[] = {\n 0x0000, 0x0000, 0x0000, };\n", false, 0, 0},
        // FreeImage reads on forever at the end of the file (a fuzz finding): its values start on
        // the line after the array's declaration.
        {"xbm whose bits share the declaration's line", WalkedFormat::Xbm,
         "#define a_width 5\n#define a_height 3\nstatic char a_bits[] = {0x00, 0x00, 0x1F, };", false, 0, 0},
        {"xbm ending in its last value", WalkedFormat::Xbm,
         "#define a_width 8\n#define a_height 3\nstatic char a_bits[] = {\n0x00, 0x01, 0x02", false, 0, 0},
        {"xbm of a value past a byte", WalkedFormat::Xbm, "#define a_width 8\n#define a_height 3\nstatic char a[] = {\n0x100",
         true, 8, 3},
        {"xbm without its array", WalkedFormat::Xbm, "#define a_width 8\n#define a_height 3\n", true, 0, 0},
        {"xbm of negative width", WalkedFormat::Xbm, "#define a_width -100\n#define a_height 9\nstatic char a[] = {\n", false,
         0, 0},
        {"xbm of a width past 32 bits", WalkedFormat::Xbm,
         "#define a_width 99999999999\n#define a_height 9\nstatic char a[] = {\n", false, 0, 0},
        {"koala", WalkedFormat::Koala, std::string("\x00\x60", 2), true, 320, 200},
        {"mng", WalkedFormat::PngChunks, kMng + pngChunk("MHDR", std::string(28, '\0')) + pngChunk("MEND", "") + "trailing",
         true, 0, 0},
        {"jng", WalkedFormat::PngChunks, kJng + pngChunk("JHDR", std::string(16, '\0')) + pngChunk("IEND", "") + "x", true,
         0, 0},
        {"mng whose chunk runs past its end", WalkedFormat::PngChunks,
         kMng + pngChunk("MHDR", std::string(28, '\0')) + bigEndian(0x7FFFFFF0, 4) + "IHDR", false, 0, 0},
        {"mng ending inside a chunk length", WalkedFormat::PngChunks, kMng + std::string(2, '\0'), false, 0, 0},
        // FreeImage reads on for the end chunk past the end of the file, for ever (a fuzz finding).
        {"mng of its signature alone", WalkedFormat::PngChunks, kMng, false, 0, 0},
        {"mng whose chunks end before MEND", WalkedFormat::PngChunks, kMng + pngChunk("MHDR", std::string(28, '\0')),
         false, 0, 0},
        {"jng whose chunks end before IEND", WalkedFormat::PngChunks, kJng + pngChunk("JHDR", std::string(16, '\0')),
         false, 0, 0},
        {"png signature", WalkedFormat::PngChunks, std::string("\x89PNG\r\n\x1A\n", 8), false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting from 1 makes the 0 x 0 cases meaningful: they pass only if the reader writes
        // the extent itself.
        std::uint64_t width = 1;
        std::uint64_t height = 1;
        ASSERT_EQ(readDeclaredExtent(c.format, reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                     static_cast<std::uint32_t>(c.bytes.size()), width, height),
                  c.read);
        if (c.read)
        {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
}
}
