/*
 * Builds KTX, PVR, DDS and ETCA files in memory as strings, so that tests can state each header
 * field and cut or fill the data as they like. Each builder places its fields at fixed offsets
 * with putU32, pads the header with zeros to its full size and then appends the data. Nothing
 * checks that the data fits the stated size or format, which lets a caller make a broken file on
 * purpose.
 */
#pragma once

// Texture container files built byte by byte (there is no Debian writer of KTX 1 or PVR 3).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TextureFiles
{
// Grows the string with zeros when the field lies past its end and otherwise overwrites in place,
// so it never shortens it. The value is copied in the host's byte order, which gives the
// little-endian fields of these formats on a little-endian machine.
inline void putU32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    if (bytes.size() < offset + 4)
        bytes.resize(offset + 4, '\0');
    std::memcpy(&bytes[offset], &value, 4);
}

inline void appendU32(std::string& bytes, std::uint32_t value) { putU32(bytes, bytes.size(), value); }

// A solid ETC1 block: differential mode, no delta, table 0, every pixel +2.
inline std::string etc1SolidBlock(std::uint8_t red5, std::uint8_t green5, std::uint8_t blue5)
{
    std::string block(8, '\0');
    // The five-bit base colour fills the top bits and leaves the three delta bits zero, so both
    // halves of the block share one colour. Values must stay within 0 to 31.
    block[0] = char(red5 << 3);
    block[1] = char(green5 << 3);
    block[2] = char(blue5 << 3);
    // Sets the differential bit and leaves both table numbers zero. Bytes 4 to 7 stay zero too,
    // which gives each pixel index 0, the +2 step.
    block[3] = 0x02;
    return block;
}

inline std::uint8_t etc1SolidValue(std::uint8_t value5)
{
    // Widens five bits to eight by repeating the top three: 16 becomes 128 + 4 = 132, so the
    // result is 134. 31 becomes 255 and is held there.
    const int expanded = (value5 << 3) | (value5 >> 2);
    return std::uint8_t(expanded + 2 > 255 ? 255 : expanded + 2);
}

// KTX 1.1 with compressed levels given as their bytes.
inline std::string ktx(std::uint32_t internalFormat, std::uint32_t width, std::uint32_t height,
                       const std::vector<std::string>& levels, std::uint32_t keyValueBytes = 0)
{
    static const std::uint8_t identifier[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                                                0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    std::string bytes(reinterpret_cast<const char*>(identifier), 12);
    // A reader gets this same number back only if it reads in the byte order the file was written
    // in.
    putU32(bytes, 12, 0x04030201);
    putU32(bytes, 16, 0);
    putU32(bytes, 20, 1);
    putU32(bytes, 24, 0);
    putU32(bytes, 28, internalFormat);
    putU32(bytes, 32, 0x1907);
    putU32(bytes, 36, width);
    putU32(bytes, 40, height);
    putU32(bytes, 44, 0);
    putU32(bytes, 48, 0);
    putU32(bytes, 52, 1);
    putU32(bytes, 56, std::uint32_t(levels.size()));
    putU32(bytes, 60, keyValueBytes);
    bytes.resize(64 + keyValueBytes, '\0');
    for (const std::string& level : levels)
    {
        // Each level is preceded by its length in bytes. No padding follows, and whole 8-byte
        // blocks need none to stay on a four-byte boundary.
        appendU32(bytes, std::uint32_t(level.size()));
        bytes += level;
    }
    return bytes;
}

// PVR version 3 with its levels given as their bytes.
inline std::string pvr3(std::uint64_t pixelFormat, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                        const std::string& data, std::uint32_t metadata = 0)
{
    std::string bytes;
    putU32(bytes, 0, 0x03525650);
    putU32(bytes, 4, 0);
    // The 64-bit format is stored as two halves, low one first.
    putU32(bytes, 8, std::uint32_t(pixelFormat));
    putU32(bytes, 12, std::uint32_t(pixelFormat >> 32));
    putU32(bytes, 16, 0);
    putU32(bytes, 20, 0);
    // Height comes before width here and in dds, the reverse of ktx.
    putU32(bytes, 24, height);
    putU32(bytes, 28, width);
    putU32(bytes, 32, 1);
    putU32(bytes, 36, 1);
    putU32(bytes, 40, 1);
    putU32(bytes, 44, levels);
    putU32(bytes, 48, metadata);
    bytes.resize(52 + metadata, '\0');
    return bytes + data;
}

inline std::string dds(const char* fourCC, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                       const std::string& data)
{
    std::string bytes("DDS ");
    putU32(bytes, 4, 124);
    putU32(bytes, 12, height);
    putU32(bytes, 16, width);
    putU32(bytes, 28, levels);
    // The resize must come before the copy: after the last putU32 the string has only 32 bytes,
    // and the code belongs at 84. fourCC must supply four characters, as in "ATC " with its space.
    bytes.resize(128, '\0');
    std::memcpy(&bytes[84], fourCC, 4);
    return bytes + data;
}

inline std::string etca(std::uint32_t skip, const std::string& ktxFile)
{
    std::string bytes("ETCA");
    putU32(bytes, 4, skip);
    // The levels start skip bytes after the header's key-value data: insert them there.
    std::string inner = ktxFile;
    std::uint32_t keyValue;
    // Reads back the key-value length that ktx stored at 60, so ktxFile needs at least its 64
    // header bytes. With length 0 and skip 16, the zeros fill 64 to 79 and the first level's
    // length moves to 80.
    std::memcpy(&keyValue, inner.data() + 60, 4);
    inner.insert(64 + keyValue, std::string(skip, '\0'));
    return bytes + inner;
}
}
