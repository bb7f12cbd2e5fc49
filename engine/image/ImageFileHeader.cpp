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
#include "engine/image/ImageFileHeader.h"

#include "engine/image/ImageByteReader.h"

namespace ZEPH
{
namespace
{
using ImageBytes::ByteReader;
using ImageBytes::refuse;

bool tgaPixelBitsAllowed(std::uint32_t type, std::uint32_t bits)
{
    if (type == 2)
        return bits == 15 || bits == 16 || bits == 24 || bits == 32;
    return bits == 8;
}

// What is wrong with the run-length packets from at for the rows of width values of pixelBytes
// each, or null when they cover the picture exactly. FreeImage writes a packet that runs past
// the last pixel past its bitmap, and reads past its own buffer for a repeated value that runs
// on into the next row, which the format does not allow.
const char* tgaPacketsFault(const ByteReader& in, std::uint64_t at, std::uint64_t pixels, std::uint32_t width,
                            std::uint32_t pixelBytes)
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
        if ((head & 0x80) != 0 && count > (pixels - 1) % width + 1)
            return "a repeated value runs on into the next row";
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
        const char* fault = tgaPacketsFault(in, pixelsAt, pixels, header.width, pixelBytes);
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
