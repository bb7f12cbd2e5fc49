// The headers of the image files a game downloads, read before FreeImage sees the bytes.
//
// TGA (little-endian):
//   0  u8   id length               12 u16  width
//   1  u8   colour map type (0, 1)  14 u16  height
//   2  u8   image type: 1 colour-mapped, 2 true-colour, 3 grey; + 8 when run-length encoded
//   3  u16  first colour map entry  16 u8   pixel bits: 8 (types 1, 3), 15, 16, 24, 32 (type 2)
//   5  u16  colour map entries      17 u8   descriptor: bits 0-3 alpha bits, bit 5 set when the
//   7  u8   colour map entry bits: 15, 16, 24, 32      first row is the top row
//   8  u16  x origin, 10 u16 y origin
//   18      the id, then the colour map (entries x entry bytes), then the pixels. A run-length
//           packet starts with a byte h: h bit 7 set, (h & 0x7F) + 1 copies of the one pixel
//           value that follows; clear, h + 1 pixel values follow.
//
// BMP (little-endian):
//   0  "BM"; 2 u32 file size (not trusted); 6 u32 reserved; 10 u32 offset of the pixel data
//   14 u32  info header size: 12 (OS/2), 16 to 64 (OS/2 2), 40, 52, 56, 108 or 124
//   size 12: 18 u16 width, 20 u16 height, 22 u16 planes (1), 24 u16 pixel bits
//   others:  18 i32 width, 22 i32 height (negative: top row first), 26 u16 planes (1),
//            28 u16 pixel bits (1, 4, 8, 16, 24, 32), 30 u32 compression: 0 none, 1 RLE8 (8 bits),
//            2 RLE4 (4 bits), 3 bit fields, 6 alpha bit fields (16 or 32 bits)
//   Rows are padded to 4 bytes. A run-length stream is byte pairs (n, v): n > 0, n pixels of v;
//   n = 0 and v = 0 ends a row, v = 1 ends the picture, v = 2 moves by the next two bytes
//   (x, y), v >= 3 is v pixels that follow, padded to an even byte count.
//
// JPEG (big-endian): FF D8, then segments of FF, a marker byte, a u16 length that counts itself
//   and the body. D0-D7 (restart) and 01 have no length; D9 ends the picture. A start of frame
//   (C0-C3, C5-C7, C9-CB, CD-CF) holds u8 precision, u16 height, u16 width. A start of scan (DA)
//   is followed by entropy-coded bytes in which FF is followed by 00 or a restart marker; any
//   other marker ends the scan. FF bytes may pad before any marker; other stray bytes between
//   segments are skipped.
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
#include "engine/image/ImageFileHeader.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace ZEPH
{
namespace
{
class ByteReader
{
public:
    ByteReader(const std::uint8_t* bytes, std::uint32_t size) : m_pBytes(bytes), m_nSize(size) {}

    bool has(std::uint64_t at, std::uint64_t count) const { return at <= m_nSize && count <= m_nSize - at; }
    std::uint32_t u8(std::uint64_t at) const { return m_pBytes[at]; }
    std::uint32_t le16(std::uint64_t at) const { return u8(at) | (u8(at + 1) << 8); }
    std::uint32_t le32(std::uint64_t at) const { return le16(at) | (le16(at + 2) << 16); }
    std::uint32_t be16(std::uint64_t at) const { return (u8(at) << 8) | u8(at + 1); }
    std::uint32_t be32(std::uint64_t at) const { return (be16(at) << 16) | be16(at + 2); }
    bool text(std::uint64_t at, const char* expected) const
    {
        const std::size_t length = std::strlen(expected);
        return has(at, length) && std::memcmp(m_pBytes + at, expected, length) == 0;
    }
    std::uint32_t size() const { return m_nSize; }

private:
    const std::uint8_t* m_pBytes;
    std::uint32_t m_nSize;
};

bool refuse(const char* format, const char* reason)
{
    ZEPH_LOG_ERROR("%s file refused: %s", format, reason);
    return false;
}

bool tgaPixelBitsAllowed(std::uint32_t type, std::uint32_t bits)
{
    if (type == 2)
        return bits == 15 || bits == 16 || bits == 24 || bits == 32;
    return bits == 8;
}

// What is wrong with the run-length packets from at for pixels values of pixelBytes each, or null
// when they cover the picture exactly. FreeImage writes a packet that runs past the last pixel
// past its bitmap.
const char* tgaPacketsFault(const ByteReader& in, std::uint64_t at, std::uint64_t pixels, std::uint32_t pixelBytes)
{
    while (pixels > 0)
    {
        if (!in.has(at, 1))
            return "the file ends before its pixel data does";
        const std::uint32_t head = in.u8(at++);
        const std::uint64_t count = (head & 0x7F) + 1u;
        const std::uint64_t valueBytes = (head & 0x80) != 0 ? pixelBytes : count * pixelBytes;
        if (!in.has(at, valueBytes))
            return "the file ends before its pixel data does";
        if (count > pixels)
            return "a run-length packet runs past the last pixel";
        at += valueBytes;
        pixels -= count;
    }
    return nullptr;
}

bool readTga(const ByteReader& in, ImageFileHeader& header)
{
    if (!in.has(0, 18))
        return refuse("TGA", "shorter than its 18-byte header");
    const std::uint32_t mapType = in.u8(1);
    const std::uint32_t imageType = in.u8(2);
    const std::uint32_t baseType = imageType & 7u;
    const bool packed = (imageType & 8u) != 0;
    const std::uint32_t mapEntries = in.le16(5);
    const std::uint32_t mapBits = in.u8(7);
    const std::uint32_t pixelBits = in.u8(16);
    header.width = in.le16(12);
    header.height = in.le16(14);
    if ((imageType & ~0x0Bu) != 0 || baseType == 0)
        return refuse("TGA", "unknown image type");
    if (mapType > 1 || (baseType == 1 && mapType != 1))
        return refuse("TGA", "colour map type does not fit the image type");
    // A true-colour or grey picture may carry a colour map it does not use, even an empty one.
    const bool mapBitsKnown = mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32;
    if (mapType == 1 && (baseType == 1 || mapEntries != 0) && (mapEntries == 0 || !mapBitsKnown))
        return refuse("TGA", "colour map of no entries or of an unknown entry size");
    if (!tgaPixelBitsAllowed(baseType, pixelBits))
        return refuse("TGA", "pixel depth does not fit the image type");
    if (header.width == 0 || header.height == 0)
        return refuse("TGA", "no pixels");
    const std::uint64_t mapBytes = mapType == 1 ? std::uint64_t{mapEntries} * ((mapBits + 7) / 8) : 0;
    const std::uint64_t pixelsAt = 18u + in.u8(0) + mapBytes;
    if (!in.has(0, pixelsAt))
        return refuse("TGA", "the id or the colour map runs past the end of the file");
    const std::uint32_t pixelBytes = (pixelBits + 7) / 8;
    const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
    if (packed)
    {
        const char* fault = tgaPacketsFault(in, pixelsAt, pixels, pixelBytes);
        return fault == nullptr || refuse("TGA", fault);
    }
    return in.has(pixelsAt, pixels * pixelBytes) || refuse("TGA", "the file ends before its pixel data does");
}

// Whether a run-length stream from at draws its rows before the file ends; four bits a pixel
// when nibbles, else eight.
bool bmpRunsComplete(const ByteReader& in, std::uint64_t at, std::uint64_t rows, bool nibbles)
{
    std::uint64_t row = 0;
    while (row < rows)
    {
        if (!in.has(at, 2))
            return false;
        const std::uint32_t count = in.u8(at);
        const std::uint32_t value = in.u8(at + 1);
        at += 2;
        if (count != 0 || value >= 3)
        {
            if (count == 0)
            {
                const std::uint64_t bytes = nibbles ? (value + 1u) / 2u : value;
                at += bytes + (bytes & 1u);
            }
            continue;
        }
        if (value == 1)
            return true;
        if (value == 0)
            ++row;
        else
        {
            if (!in.has(at, 2))
                return false;
            row += in.u8(at + 1);
            at += 2;
        }
    }
    return true;
}

bool readBmp(const ByteReader& in, ImageFileHeader& header)
{
    if (!in.has(0, 18) || in.u8(0) != 'B' || in.u8(1) != 'M')
        return refuse("BMP", "no BMP file header");
    const std::uint32_t pixelsAt = in.le32(10);
    const std::uint32_t infoSize = in.le32(14);
    const bool os2 = infoSize == 12;
    if (!os2 && !(infoSize >= 16 && infoSize <= 64) && infoSize != 108 && infoSize != 124)
        return refuse("BMP", "unknown info header size");
    if (!in.has(14, infoSize))
        return refuse("BMP", "shorter than its info header");
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    if (os2)
    {
        width = in.le16(18);
        height = in.le16(20);
        planes = in.le16(22);
        bits = in.le16(24);
    }
    else
    {
        width = static_cast<std::int32_t>(in.le32(18));
        height = static_cast<std::int32_t>(in.le32(22));
        planes = in.le16(26);
        bits = in.le16(28);
        compression = infoSize >= 20 ? in.le32(30) : 0;
    }
    if (height < 0)
        height = -height;
    if (width <= 0 || height == 0)
        return refuse("BMP", "no pixels");
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return refuse("BMP", "unknown plane count or pixel depth");
    const bool bitsFitCompression = compression == 0 || (compression == 1 && bits == 8) ||
                                    (compression == 2 && bits == 4) ||
                                    ((compression == 3 || compression == 6) && (bits == 16 || bits == 32));
    if (!bitsFitCompression)
        return refuse("BMP", "compression unknown or not of its pixel depth");
    if (pixelsAt < 14u + infoSize || !in.has(0, pixelsAt))
        return refuse("BMP", "pixel data offset outside the file");
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    bool complete = false;
    if (compression == 1 || compression == 2)
        complete = bmpRunsComplete(in, pixelsAt, header.height, compression == 2);
    else
    {
        // The last row needs no padding.
        const std::uint64_t rowBits = std::uint64_t{header.width} * bits;
        const std::uint64_t stride = (rowBits + 31) / 32 * 4;
        complete = in.has(pixelsAt, stride * (header.height - 1) + (rowBits + 7) / 8);
    }
    return complete || refuse("BMP", "the file ends before its pixel data does");
}

bool isStartOfFrame(std::uint32_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The offset of the marker that ends the entropy-coded bytes from at; size when none does.
std::uint64_t endOfScan(const ByteReader& in, std::uint64_t at)
{
    for (; in.has(at, 2); ++at)
    {
        if (in.u8(at) != 0xFF)
            continue;
        const std::uint32_t next = in.u8(at + 1);
        if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
            return at;
    }
    return in.size();
}

bool readJpeg(const ByteReader& in, ImageFileHeader& header)
{
    if (!in.has(0, 2) || in.u8(0) != 0xFF || in.u8(1) != 0xD8)
        return refuse("JPEG", "no start of image");
    bool frame = false;
    bool scan = false;
    std::uint64_t at = 2;
    while (true)
    {
        // Stray bytes before a marker are skipped, as libjpeg skips them.
        while (in.has(at, 1) && in.u8(at) != 0xFF)
            ++at;
        if (!in.has(at, 2))
            return refuse("JPEG", "the file ends before its end of image");
        const std::uint32_t marker = in.u8(at + 1);
        at += marker == 0xFF ? 1 : 2;
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9)
            break;
        if (!in.has(at, 2) || in.be16(at) < 2 || !in.has(at, in.be16(at)))
            return refuse("JPEG", "a segment runs past the end of the file");
        const std::uint32_t length = in.be16(at);
        if (isStartOfFrame(marker))
        {
            if (length < 8)
                return refuse("JPEG", "start of frame too short");
            header.height = in.be16(at + 3);
            header.width = in.be16(at + 5);
            frame = true;
        }
        at += length;
        if (marker == 0xDA)
        {
            if (!frame)
                return refuse("JPEG", "a scan before the start of frame");
            scan = true;
            at = endOfScan(in, at);
        }
    }
    if (!frame || !scan)
        return refuse("JPEG", "no frame or no scan");
    if (header.width == 0 || header.height == 0)
        return refuse("JPEG", "no pixels");
    return true;
}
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

// FreeImage allocates a chunk's declared length before reading it.
bool readPngChunks(const ByteReader& in)
{
    const bool mng = in.has(0, 8) && in.u8(0) == 0x8A && in.text(1, "MNG\r\n\x1A\n");
    const bool jng = in.has(0, 8) && in.u8(0) == 0x8B && in.text(1, "JNG\r\n\x1A\n");
    if (!mng && !jng)
        return refuse("MNG or JNG", "no signature of either");
    for (std::uint64_t at = 8; at < in.size();)
    {
        if (!in.has(at, 8) || !in.has(at + 8, std::uint64_t{in.be32(at)} + 4))
            return refuse(mng ? "MNG" : "JNG", "a chunk runs past the end of the file");
        if (in.text(at + 4, mng ? "MEND" : "IEND"))
            break;
        at += 12 + std::uint64_t{in.be32(at)};
    }
    return true;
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

bool readImageFileHeader(ImageFormat format, const std::uint8_t* bytes, std::uint32_t size, ImageFileHeader& header)
{
    header = ImageFileHeader();
    const ByteReader in(bytes, bytes != nullptr ? size : 0);
    switch (format)
    {
    case IF_TGA:
        return readTga(in, header);
    case IF_BMP:
        return readBmp(in, header);
    case IF_JPG:
        return readJpeg(in, header);
    default:
        return true;
    }
}
}
