// The extents of the image files FreeImage reads only whole, read before it sees the bytes.
//
// GIF (little-endian): "GIF87a" or "GIF89a", 6 u16 screen width, 8 u16 screen height, 10 u8 flags
//   (bit 7: a colour table of 3 x 2^((flags & 7) + 1) bytes follows the 13 header bytes). Then
//   blocks: 21 (extension) a label and sub-blocks; 2C (frame) u16 left, u16 top, u16 width,
//   u16 height, u8 flags (a local colour table as above), u8 code size and sub-blocks; 3B ends
//   the file. Sub-blocks are a length byte and that many bytes, up to a length of 0.
//
// SGI (big-endian): 0 u16 magic 474, 2 u8 storage (1: run-length), 3 u8 bytes a channel,
//   4 u16 dimensions (1: one row, 2: one channel), 6 u16 width, 8 u16 height, 10 u16 channels;
//   512 header bytes. A run-length file follows them with two tables (row offsets, row lengths)
//   of height x channels u32 each.
//
// DDS (little-endian): "DDS ", then the 124-byte surface header: 4 u32 its size, 8 u32 flags,
//   12 u32 height, 16 u32 width, ...
//
// IFF (big-endian): "FORM", u32 size, "ILBM" or "PBM ", then chunks of a 4-byte name, a u32
//   length and the body, padded to an even length. BMHD: u16 width, u16 height, then 16 bytes
//   more; BODY holds the pixels and ends what is read.
//
// XBM (text): lines "#define <name>_width <n>" and "#define <name>_height <n>", then a C array
//   of the bits: "static char <name>_bits[] = {" (or unsigned char) and ((width + 7) / 8) x
//   height hexadecimal bytes "0x..," or, after "static short", 16-bit values "0x....," of
//   rows padded to 16 bits.
//
// KOALA: a Commodore 64 picture, always 320 x 200.
//
// MNG, JNG (big-endian): an 8-byte signature, then chunks as in PNG: u32 length, a 4-byte type,
//   the body and a u32 CRC. MEND ends an MNG file, IEND a JNG file.
#include "engine/image/DeclaredExtent.h"

#include "engine/image/ImageByteReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace ZEPH
{
namespace
{
using ImageBytes::ByteReader;
using ImageBytes::refuse;

// The position after the colour table that flags announce from at, or past the end.
std::uint64_t afterGifColourTable(std::uint64_t at, std::uint32_t flags)
{
    return (flags & 0x80) == 0 ? at : at + (3u << ((flags & 0x07) + 1));
}

// The position after the sub-blocks from at, or past the end when the file ends inside them.
std::uint64_t afterGifSubBlocks(const ByteReader& in, std::uint64_t at)
{
    while (in.has(at, 1))
    {
        const std::uint32_t length = in.u8(at++);
        if (length == 0)
            return at;
        at += length;
    }
    return std::uint64_t(in.size()) + 1;
}

bool readGifExtent(const ByteReader& in, std::uint64_t& width, std::uint64_t& height)
{
    if (!in.has(0, 13) || (!in.text(0, "GIF87a") && !in.text(0, "GIF89a")))
        return refuse("GIF", "no GIF header");
    width = in.le16(6);
    height = in.le16(8);
    std::uint64_t at = afterGifColourTable(13, in.u8(10));
    while (in.has(at, 1))
    {
        const std::uint32_t block = in.u8(at++);
        if (block == 0x21 && in.has(at, 1))
            at = afterGifSubBlocks(in, at + 1);
        else if (block == 0x2C && in.has(at, 9))
        {
            width = std::max<std::uint64_t>(width, in.le16(at + 4));
            height = std::max<std::uint64_t>(height, in.le16(at + 6));
            at = afterGifSubBlocks(in, afterGifColourTable(at + 9, in.u8(at + 8)) + 1);
        }
        else
            break;
    }
    return true;
}

// FreeImage allocates the run-length tables before reading them.
bool readSgiExtent(const ByteReader& in, std::uint64_t& width, std::uint64_t& height)
{
    if (!in.has(0, 512) || in.be16(0) != 474)
        return refuse("SGI", "no SGI header");
    const std::uint32_t dimensions = in.be16(4);
    const std::uint64_t channels = dimensions < 3 ? 1 : in.be16(10);
    width = in.be16(6);
    height = dimensions < 2 ? 1 : in.be16(8);
    if (in.u8(2) == 1 && !in.has(512, 2 * height * channels * 4))
        return refuse("SGI", "the file ends before its row tables do");
    return true;
}

bool readDdsExtent(const ByteReader& in, std::uint64_t& width, std::uint64_t& height)
{
    if (!in.has(0, 128) || !in.text(0, "DDS "))
        return refuse("DDS", "no DDS header");
    width = in.le32(16);
    height = in.le32(12);
    return true;
}

// FreeImage allocates at every BMHD and reads chunks until BODY, past the end of the file if
// need be, so every chunk up to BODY must lie within it.
bool readIffExtent(const ByteReader& in, std::uint64_t& width, std::uint64_t& height)
{
    if (!in.has(0, 12) || !in.text(0, "FORM") || (!in.text(8, "ILBM") && !in.text(8, "PBM ")))
        return refuse("IFF", "no IFF picture header");
    for (std::uint64_t at = 12; in.has(at, 8); )
    {
        if (in.text(at, "BODY"))
            return true;
        const std::uint64_t length = in.be32(at + 4);
        if (in.text(at, "BMHD"))
        {
            if (length < 20 || !in.has(at + 8, 20))
                return refuse("IFF", "bitmap header too short");
            width = std::max<std::uint64_t>(width, in.be16(at + 8));
            height = std::max<std::uint64_t>(height, in.be16(at + 10));
        }
        at += 8 + length + (length & 1);
    }
    return refuse("IFF", "the file ends before its BODY chunk");
}

bool isTextSpace(std::uint32_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int hexDigit(std::uint32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return int((c | 0x20) - 'a' + 10);
    return -1;
}

// One line of an XBM header, read as FreeImage's sscanf reads it: up to its first NUL.
class XbmLine
{
public:
    XbmLine(const ByteReader& in, std::uint64_t at, std::uint64_t end) : m_in(in), m_nAt(at), m_nEnd(end) {}

    void skipSpace()
    {
        while (m_nAt < m_nEnd && isTextSpace(m_in.u8(m_nAt)))
            ++m_nAt;
    }
    bool word(const char* expected)
    {
        const std::uint64_t length = std::strlen(expected);
        if (m_nEnd - m_nAt < length || !m_in.text(m_nAt, expected))
            return false;
        m_nAt += length;
        return true;
    }
    // A run of other than spaces after any spaces, as %s reads it; empty when there is none.
    std::pair<std::uint64_t, std::uint64_t> token()
    {
        skipSpace();
        const std::uint64_t from = m_nAt;
        while (m_nAt < m_nEnd && !isTextSpace(m_in.u8(m_nAt)))
            ++m_nAt;
        return {from, m_nAt};
    }
    // A signed decimal after any spaces, as %d reads it, capped past the 32-bit range.
    bool integer(std::int64_t& value)
    {
        skipSpace();
        const bool negative = m_nAt < m_nEnd && m_in.u8(m_nAt) == '-';
        if (m_nAt < m_nEnd && (m_in.u8(m_nAt) == '-' || m_in.u8(m_nAt) == '+'))
            ++m_nAt;
        const std::uint64_t digits = m_nAt;
        value = 0;
        for (; m_nAt < m_nEnd && m_in.u8(m_nAt) >= '0' && m_in.u8(m_nAt) <= '9'; ++m_nAt)
            value = std::min<std::int64_t>(value * 10 + (m_in.u8(m_nAt) - '0'), std::int64_t{1} << 32);
        value = negative ? -value : value;
        return m_nAt > digits;
    }

private:
    const ByteReader& m_in;
    std::uint64_t m_nAt;
    std::uint64_t m_nEnd;
};

// The bits' array opens with "static short", "static char" or "static unsigned char" and a
// name: 10 for shorts, 11 for bytes, 0 for a line that opens none.
int xbmDeclaration(const ByteReader& in, std::uint64_t at, std::uint64_t end)
{
    for (const auto& [words, version] : {std::pair{std::array<const char*, 2>{"short", nullptr}, 10},
                                         std::pair{std::array<const char*, 2>{"char", nullptr}, 11},
                                         std::pair{std::array<const char*, 2>{"unsigned", "char"}, 11}})
    {
        XbmLine line(in, at, end);
        bool matched = line.word("static");
        for (const char* word : words)
            if (matched && word != nullptr)
            {
                line.skipSpace();
                matched = line.word(word);
            }
        const auto [name, nameEnd] = line.token();
        if (matched && nameEnd > name)
            return version;
    }
    return 0;
}

// Whether the bits from at hold values enough for FreeImage's reading to end without reaching
// the end of the file: its reader takes no end of file for one and reads on forever. A value
// that is no hexadecimal ends its reading as well.
bool xbmBitsEndInFile(const ByteReader& in, std::uint64_t at, std::int64_t rasterBytes, int version)
{
    if (version == 10)
    {
        for (std::int64_t bytes = 0; bytes < rasterBytes; bytes += 2)
        {
            while (in.has(at, 1) && in.u8(at) != 'x')
                ++at;
            if (!in.has(at, 5))
                return false;
            if (hexDigit(in.u8(at + 1)) < 0 || hexDigit(in.u8(at + 2)) < 0 || hexDigit(in.u8(at + 3)) < 0 ||
                hexDigit(in.u8(at + 4)) < 0)
                return true;
            at += 5;
        }
        return true;
    }
    for (std::int64_t bytes = 0; bytes < rasterBytes; ++bytes)
    {
        while (in.has(at, 1) && hexDigit(in.u8(at)) < 0)
            ++at;
        if (!in.has(at, 1))
            return false;
        int value = hexDigit(in.u8(at++));
        while (true)
        {
            if (!in.has(at, 1))
                return false;
            const std::uint32_t c = in.u8(at++);
            if (hexDigit(c) >= 0)
            {
                value = (value << 4) | hexDigit(c);
                if (value >= 256)
                    return true;
            }
            else if (c == 'x' || c == 'X')
            {
                if (value != 0)
                    return true;
            }
            else
                break;
        }
    }
    return true;
}

// FreeImage reads the header's lines up to the array's declaration, the last width and height
// defined there winning, sizes a buffer by them as C ints and reads the bits into it.
bool readXbmExtent(const ByteReader& in, std::uint64_t& width, std::uint64_t& height)
{
    std::int64_t definedWidth = -1;
    std::int64_t definedHeight = -1;
    for (std::uint64_t at = 0; at < in.size();)
    {
        std::uint64_t next = at;
        while (next < in.size() && in.u8(next) != '\n')
            ++next;
        std::uint64_t end = at;
        while (end < next && in.u8(end) != 0)
            ++end;
        next = std::min<std::uint64_t>(next + 1, in.size());
        XbmLine line(in, at, end);
        std::int64_t value = 0;
        if (line.word("#define"))
        {
            const std::pair<std::uint64_t, std::uint64_t> name = line.token();
            const std::uint64_t nameEnd = name.second;
            if (nameEnd > name.first && line.integer(value))
            {
                std::uint64_t key = name.first;
                for (std::uint64_t i = name.first; i < nameEnd; ++i)
                    if (in.u8(i) == '_')
                        key = i + 1;
                const auto named = [&](const char* word) {
                    return nameEnd - key == std::strlen(word) && in.text(key, word);
                };
                if (named("width"))
                    definedWidth = value;
                else if (named("height"))
                    definedHeight = value;
                at = next;
                continue;
            }
        }
        const int version = xbmDeclaration(in, at, end);
        if (version == 0)
        {
            at = next;
            continue;
        }
        if (definedWidth == -1 || definedHeight == -1)
            return true; // FreeImage refuses it before allocating
        if (definedWidth < 0 || definedHeight < 0 || definedWidth > 0x7FFFFFFF || definedHeight > 0x7FFFFFFF)
            return refuse("XBM", "width or height out of range");
        const std::int64_t padding = version == 10 && definedWidth % 16 >= 1 && definedWidth % 16 <= 8 ? 1 : 0;
        const std::int64_t rasterBytes = ((definedWidth + 7) / 8 + padding) * definedHeight;
        if (rasterBytes > 0x7FFFFFFF)
            return refuse("XBM", "more bits than FreeImage can count");
        width = std::uint64_t(definedWidth);
        height = std::uint64_t(definedHeight);
        return xbmBitsEndInFile(in, next, rasterBytes, version) || refuse("XBM", "the file ends before its bits do");
    }
    return true;
}

// FreeImage allocates a chunk's declared length before reading it, and reads chunks until the
// end chunk, past the end of the file for ever where there is none.
bool readPngChunks(const ByteReader& in)
{
    const bool mng = in.has(0, 8) && in.u8(0) == 0x8A && in.text(1, "MNG\r\n\x1A\n");
    const bool jng = in.has(0, 8) && in.u8(0) == 0x8B && in.text(1, "JNG\r\n\x1A\n");
    if (!mng && !jng)
        return refuse("MNG or JNG", "no signature of either");
    const char* const format = mng ? "MNG" : "JNG";
    for (std::uint64_t at = 8; at < in.size();)
    {
        if (!in.has(at, 8) || !in.has(at + 8, std::uint64_t{in.be32(at)} + 4))
            return refuse(format, "a chunk runs past the end of the file");
        if (in.text(at + 4, mng ? "MEND" : "IEND"))
            return true;
        at += 12 + std::uint64_t{in.be32(at)};
    }
    return refuse(format, mng ? "the file ends before its MEND chunk" : "the file ends before its IEND chunk");
}
}

bool readDeclaredExtent(WalkedFormat format, const std::uint8_t* bytes, std::uint32_t size, std::uint64_t& width,
                        std::uint64_t& height)
{
    const ByteReader in(bytes, bytes != nullptr ? size : 0);
    width = 0;
    height = 0;
    switch (format)
    {
    case WalkedFormat::Gif:
        return readGifExtent(in, width, height);
    case WalkedFormat::Sgi:
        return readSgiExtent(in, width, height);
    case WalkedFormat::Dds:
        return readDdsExtent(in, width, height);
    case WalkedFormat::Iff:
        return readIffExtent(in, width, height);
    case WalkedFormat::Xbm:
        return readXbmExtent(in, width, height);
    case WalkedFormat::Koala:
        width = 320;
        height = 200;
        return true;
    case WalkedFormat::PngChunks:
        return readPngChunks(in);
    }
    return false;
}
}
