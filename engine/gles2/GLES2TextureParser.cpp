// Texture containers (all numbers little-endian u32 unless said otherwise; offsets in bytes):
//
// PVR version 3
//   0  version 0x03525650           24 height
//   4  flags                        28 width
//   8  pixel format (u64)           32 depth
//   16 colour space                 36 surfaces   40 faces
//   20 channel type                 44 mipmap count
//   48 metadata size; the levels follow at 52 + metadata size, largest first, each
//      ceil(w / block w) * block w * ceil(h / block h) * block h * d * bits per pixel / 8 bytes.
//
// ETCA: "ETCA", u32 skip count at 4, a KTX header at 8 (see below, every offset + 8); the levels
//   start at 8 + skip count + bytesOfKeyValueData + 64, each a u32 byte count and its bytes.
//
// DDS: "DDS " then a 124-byte header: 12 height, 16 width, 28 mipmap count (0 means 1), 84
//   FourCC ("DXT1", "DXT3", "DXT5", "ATC ", "ATCA", "ATCI"); the levels follow at 128, each
//   ceil(w / 4) * ceil(h / 4) blocks of 8 (DXT1, ATC) or 16 bytes.
//
// KTX 1.1: the 12-byte identifier AB 4B 54 58 20 31 31 BB 0D 0A 1A 0A, then at 12 endianness
//   (0x04030201), 16 glType, 20 glTypeSize, 24 glFormat, 28 glInternalFormat, 32
//   glBaseInternalFormat, 36 pixelWidth, 40 pixelHeight, 44 pixelDepth (0 for 2-D), 48 array
//   elements, 52 faces, 56 numberOfMipmapLevels (0 means 1), 60 bytesOfKeyValueData; the
//   levels start at 64 + bytesOfKeyValueData, each a u32 image size and its bytes. Only
//   compressed data (glType and glFormat 0) is accepted.
#include "engine/gles2/GLES2TextureParser.h"

#include "engine/gles2/GLES2TextureFormat.h"
#include "engine/log/Log.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// Read as a little-endian number, this is the bytes 50 56 52 03, the letters PVR and a 3. A file
// written in the other byte order does not match and is not taken for a PVR.
constexpr std::uint32_t TexParsePvrVersion = 0x03525650;
constexpr std::uint32_t TexParseDdsHeaderEnd = 128;
constexpr std::uint32_t TexParseKtxHeaderSize = 64;
// The largest side accepted when the device has not told its own.
constexpr std::uint32_t TexParseFallbackMaxSide = 16384;
const std::uint8_t TexParseKtxIdentifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                                                0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

// Does no bounds check, so the caller must have made sure that offset + 4 lies within the file.
// The copy allows any alignment, and the value is in the host's byte order, which suits the
// little-endian files on a little-endian machine.
std::uint32_t texParseU32(const std::uint8_t* data, std::uint32_t offset)
{
    std::uint32_t value;
    std::memcpy(&value, data + offset, 4);
    return value;
}

std::uint64_t texParseU64(const std::uint8_t* data, std::uint32_t offset)
{
    std::uint64_t value;
    std::memcpy(&value, data + offset, 8);
    return value;
}

// The length of a full mipmap chain, counted on the longer side down to 1: 256 x 64 gives 9, and
// 300 also gives 9 (300, 150, 75, 37, 18, 9, 4, 2, 1).
std::uint32_t texParseLevelsFor(std::uint32_t width, std::uint32_t height)
{
    std::uint32_t larger = width > height ? width : height;
    std::uint32_t levels = 1;
    while (larger > 1)
    {
        larger >>= 1;
        ++levels;
    }
    return levels;
}

// Sides, depth and level count within what the device and the sides allow.
bool texParseCheckShape(GLES2TextureFileInfo& info, std::uint32_t maxSide, const String& name)
{
    const std::uint32_t limit = maxSide != 0 ? maxSide : TexParseFallbackMaxSide;
    // A depth of 0 is not tested here because the PVR, ETCA and KTX branches have already turned
    // it into 1.
    if (info.width == 0 || info.height == 0 || info.width > limit || info.height > limit || info.depth > limit)
    {
        ZEPH_LOG_ERROR("Texture file %s: size %u x %u x %u is outside 1..%u", name.c_str(), info.width, info.height,
                       info.depth, limit);
        return false;
    }
    // This also bounds the callers' loops and shifts. A 32-bit side allows at most 32 levels, so a
    // level is at most 31 and side >> level stays defined; the check therefore has to come before
    // any level size is computed.
    if (info.fileLevels > texParseLevelsFor(info.width, info.height))
    {
        ZEPH_LOG_ERROR("Texture file %s: %u levels for a %u x %u texture", name.c_str(), info.fileLevels,
                       info.width, info.height);
        return false;
    }
    return true;
}

// Returns false so that a check can log and fail in one statement.
bool texParseFailShort(const String& name)
{
    ZEPH_LOG_ERROR("Texture file %s: level data runs past the end of the file", name.c_str());
    return false;
}

// Levels stored as a u32 byte count and the bytes, one after another from offset.
bool texParseCheckCountedLevels(const std::uint8_t* data, std::uint32_t size, std::uint64_t offset,
                                std::uint32_t levels, const String& name)
{
    for (std::uint32_t level = 0; level < levels; ++level)
    {
        // The count itself must lie within the file before it is read. With 100 bytes and an
        // offset of 90 the count is readable, but a count of 8 ends at 102 and fails the second
        // test. The offset is 64 bits wide, so a count near the 32-bit limit cannot wrap round to
        // a small value.
        if (offset + 4 > size)
            return texParseFailShort(name);
        const std::uint32_t count = texParseU32(data, std::uint32_t(offset));
        offset += 4 + std::uint64_t(count);
        if (offset > size)
            return texParseFailShort(name);
    }
    return true;
}

// Needs the full 64-byte header in memory, which parse checks first. It fills in what the header
// says without judging it; the shape and the level data are checked by the caller afterwards.
GLES2TextureParser::Result texParseKtxHeader(const std::uint8_t* ktx, const String& name,
                                             GLES2TextureFileInfo& info)
{
    // A file of the other byte order reads as 0x01020304 here and is refused, not swapped.
    if (texParseU32(ktx, 12) != 0x04030201)
    {
        ZEPH_LOG_ERROR("Ktx Header Endian error: %s !", name.c_str());
        return GLES2TextureParser::Invalid;
    }
    if (texParseU32(ktx, 16) != 0 || texParseU32(ktx, 24) != 0)
    {
        ZEPH_LOG_ERROR("Ktx Header Type or Format error: %s !", name.c_str());
        return GLES2TextureParser::Invalid;
    }
    // The kind numbers written in this file must agree with the CK_ values, since parseTextureData
    // compares them with CK_KTX and loadImpl switches on them.
    info.kind = 5;
    info.compressed = true;
    info.width = texParseU32(ktx, 36);
    info.height = texParseU32(ktx, 40);
    const std::uint32_t depth = texParseU32(ktx, 44);
    info.depth = depth == 0 ? 1 : depth;
    info.glInternalFormat = texParseU32(ktx, 28);
    const std::uint32_t levels = texParseU32(ktx, 56);
    info.fileLevels = levels == 0 ? 1 : levels;
    info.mipmaps = info.fileLevels;
    // Only a placeholder: parse stores the real offset once the level data has been found to fit.
    info.firstLevelOffset = 0;
    return GLES2TextureParser::Container;
}
}

// Rounds each side up to whole blocks before counting bits. With 8 x 8 blocks of 4 bits a pixel, a
// 20 x 12 level counts as 24 x 16 and takes 192 bytes, and the next, 10 x 6, counts as 16 x 8 and
// takes 64. Both the length check in parse and uploadPVR step through the file by this result.
std::uint64_t GLES2TextureParser::pvrLevelBytes(const GLES2TextureFileInfo& info, std::uint32_t level)
{
    auto roundUp = [](std::uint64_t side, std::uint32_t block) {
        // A block side of 0 means no rounding and avoids a division by zero.
        return block == 0 ? side : (side + block - 1) / block * block;
    };
    const std::uint64_t width = roundUp(std::max<std::uint32_t>(info.width >> level, 1), info.blockWidth);
    const std::uint64_t height = roundUp(std::max<std::uint32_t>(info.height >> level, 1), info.blockHeight);
    const std::uint64_t depth = roundUp(std::max<std::uint32_t>(info.depth >> level, 1), info.blockDepth);
    return width * height * depth * info.bitsPerPixel / 8;
}

// Counts whole 4 x 4 blocks, so even a 1 x 1 level takes a full block. A 10 x 5 level has 3 * 2
// blocks, which is 48 bytes at 8 bytes a block.
std::uint64_t GLES2TextureParser::ddsLevelBytes(const GLES2TextureFileInfo& info, std::uint32_t level)
{
    const std::uint64_t width = std::max<std::uint32_t>(info.width >> level, 1);
    const std::uint64_t height = std::max<std::uint32_t>(info.height >> level, 1);
    return ((width + 3) / 4) * ((height + 3) / 4) * info.blockBytes;
}

// Tells three cases apart. NotContainer means that no known signature was found and the caller may
// try an image decoder; Invalid means that the signature matched but the content cannot be used;
// Container means that the header and the extent of the levels were checked. On Invalid, info may
// be partly filled, so it counts only with Container. halfSize matters to KTX alone.
GLES2TextureParser::Result GLES2TextureParser::parse(const std::uint8_t* data, std::uint32_t size, bool halfSize,
                                                     std::uint32_t maxSide, const String& name,
                                                     GLES2TextureFileInfo& info)
{
    info = GLES2TextureFileInfo();
    if (data == nullptr || size < 4)
        return NotContainer;
    const std::uint32_t magic = texParseU32(data, 0);
    if (magic == TexParsePvrVersion)
    {
        if (size < 52)
        {
            ZEPH_LOG_ERROR("Texture file %s: PVR header cut short", name.c_str());
            return Invalid;
        }
        // The format word is 64 bits wide and is passed on whole, so the lookups can tell a plain
        // compressed format number from a word with its upper half in use.
        const std::uint64_t word = texParseU64(data, 8);
        info.kind = 2;
        info.compressed = true;
        info.width = texParseU32(data, 28);
        info.height = texParseU32(data, 24);
        const std::uint32_t depth = texParseU32(data, 32);
        info.depth = depth == 0 ? 1 : depth;
        const std::uint32_t levels = texParseU32(data, 44);
        info.fileLevels = info.mipmaps = levels == 0 ? 1 : levels;
        info.glInternalFormat = pvrGLInternalFormat(word);
        info.bitsPerPixel = pvrBitsPerPixel(word);
        pvrBlockSize(word, info.blockWidth, info.blockHeight);
        // Added in 64 bits, so that a huge metadata size shows up as past the end and does not
        // wrap to a small offset.
        const std::uint64_t first = 52ull + texParseU32(data, 48);
        if (!texParseCheckShape(info, maxSide, name))
            return Invalid;
        if (first > size)
        {
            texParseFailShort(name);
            return Invalid;
        }
        // The cast loses nothing, because first is known by now to be no larger than the 32-bit
        // file size.
        info.firstLevelOffset = std::uint32_t(first);
        // PVR levels carry no counts, so their computed sizes are summed. The shape check above
        // has limited the sides and the number of levels, which keeps the loop short.
        std::uint64_t end = first;
        for (std::uint32_t level = 0; level < info.fileLevels; ++level)
            end += pvrLevelBytes(info, level);
        if (end > size)
        {
            texParseFailShort(name);
            return Invalid;
        }
        return Container;
    }
    if (std::memcmp(data, "ETCA", 4) == 0)
    {
        // The header starts 8 bytes in, so 72 bytes are needed before its last field, at 68, can
        // be read.
        if (size < 8 + TexParseKtxHeaderSize)
        {
            ZEPH_LOG_ERROR("Texture file %s: ETCA header cut short", name.c_str());
            return Invalid;
        }
        info.kind = 1;
        info.compressed = true;
        info.etcaSkip = texParseU32(data, 4);
        info.glInternalFormat = texParseU32(data, 36);
        info.width = texParseU32(data, 44);
        info.height = texParseU32(data, 48);
        const std::uint32_t depth = texParseU32(data, 52);
        info.depth = depth == 0 ? 1 : depth;
        const std::uint32_t levels = texParseU32(data, 64);
        info.fileLevels = info.mipmaps = levels == 0 ? 1 : levels;
        // Kept relative to the embedded KTX header, unlike the other kinds, whose firstLevelOffset
        // counts from the start of the file. loadImpl adds etcaSkip and the 8 bytes back when it
        // uploads.
        const std::uint64_t first = std::uint64_t(texParseU32(data, 68)) + TexParseKtxHeaderSize;
        if (!texParseCheckShape(info, maxSide, name))
            return Invalid;
        const std::uint64_t start = 8ull + info.etcaSkip + first;
        if (start > size || !texParseCheckCountedLevels(data, size, start, info.fileLevels, name))
        {
            // texParseCheckCountedLevels logs its own failures, so only a start beyond the file
            // still needs a message.
            if (start > size)
                texParseFailShort(name);
            return Invalid;
        }
        info.firstLevelOffset = std::uint32_t(first);
        return Container;
    }
    if (std::memcmp(data, "DDS ", 4) == 0)
    {
        if (size < TexParseDdsHeaderEnd)
        {
            ZEPH_LOG_ERROR("Texture file %s: DDS header cut short", name.c_str());
            return Invalid;
        }
        char fourCC[5] = {};
        std::memcpy(fourCC, data + 84, 4);
        struct DdsKind
        {
            const char* fourCC;
            std::uint32_t internalFormat;
            std::uint32_t blockBytes;
            std::uint32_t kind;
        };
        // Each FourCC fixes the internal format, the bytes per 4 x 4 block and the kind. A new
        // entry needs the right block size, since ddsLevelBytes relies on it for the length check
        // and for the upload offsets.
        static const DdsKind kinds[] = {
            {"DXT1", 0x83F1, 8, 3},  {"DXT3", 0x83F2, 16, 3}, {"DXT5", 0x83F3, 16, 3},
            {"ATC ", 0x8C92, 8, 4},  {"ATCA", 0x8C93, 16, 4}, {"ATCI", 0x87EE, 16, 4},
        };
        const DdsKind* found = nullptr;
        for (const DdsKind& candidate : kinds)
        {
            if (std::memcmp(candidate.fourCC, fourCC, 4) == 0)
                found = &candidate;
        }
        // A DDS with any other FourCC is refused outright and is not handed to the image decoder.
        if (found == nullptr)
            return Invalid;
        info.kind = found->kind;
        info.compressed = true;
        info.glInternalFormat = found->internalFormat;
        info.blockBytes = found->blockBytes;
        info.blockWidth = info.blockHeight = 4;
        info.width = texParseU32(data, 16);
        info.height = texParseU32(data, 12);
        const std::uint32_t levels = texParseU32(data, 28);
        info.fileLevels = info.mipmaps = levels == 0 ? 1 : levels;
        info.firstLevelOffset = TexParseDdsHeaderEnd;
        if (!texParseCheckShape(info, maxSide, name))
            return Invalid;
        // The level sizes are added to the header's 128 bytes. For a 4 x 4 DXT1 file with 3 levels
        // that is 128 + 8 + 8 + 8, so it must have at least 152 bytes.
        std::uint64_t end = TexParseDdsHeaderEnd;
        for (std::uint32_t level = 0; level < info.fileLevels; ++level)
            end += ddsLevelBytes(info, level);
        if (end > size)
        {
            texParseFailShort(name);
            return Invalid;
        }
        return Container;
    }
    // The size test comes first so that a file shorter than the identifier is not compared past
    // its end.
    if (size >= 12 && std::memcmp(data, TexParseKtxIdentifier, 12) == 0)
    {
        if (size < TexParseKtxHeaderSize)
        {
            ZEPH_LOG_ERROR("Texture file %s: KTX header cut short", name.c_str());
            return Invalid;
        }
        const Result header = texParseKtxHeader(data, name, info);
        if (header != Container)
            return header;
        if (!texParseCheckShape(info, maxSide, name))
            return Invalid;
        const std::uint64_t first = std::uint64_t(texParseU32(data, 60)) + TexParseKtxHeaderSize;
        // The first test guards the second, which casts the offset to 32 bits when reading, and it
        // lets a too-large key-value size fail before any level is read.
        if (first > size || !texParseCheckCountedLevels(data, size, first, info.fileLevels, name))
        {
            if (first > size)
                texParseFailShort(name);
            return Invalid;
        }
        info.firstLevelOffset = std::uint32_t(first);
        // Only mipmaps changes: the sides, fileLevels and the offset still describe the whole
        // file, because the upload has to walk past the first level to reach the second. A file
        // with 10 levels gives 9, and one with a single level is refused, as nothing would be left
        // to upload.
        if (halfSize)
        {
            if (info.fileLevels < 2)
            {
                ZEPH_LOG_ERROR("Texture file %s: a half-size texture needs a second level", name.c_str());
                return Invalid;
            }
            info.mipmaps = info.fileLevels - 1;
        }
        return Container;
    }
    return NotContainer;
}
}
