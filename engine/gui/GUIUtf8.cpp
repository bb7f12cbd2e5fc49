/*
 * Converts between UTF-8 and 16-bit units, with fast paths that take eight ASCII bytes or four
 * ASCII units at a time. Decoding yields one unit per sequence and adds no terminator, whereas
 * both encoders end with a zero byte that encodedSize already counts. The encoders differ in the
 * room they need: encode may write past its result, encodeExact does not.
 */
#include "engine/gui/GUIUtf8.h"

#include <cstring>

namespace ZEPH::GUIUtf8
{
namespace
{
inline bool guiUtf8EightAscii(const unsigned char* bytes)
{
    std::uint64_t word;
    // Copied because the bytes need not be aligned for a 64-bit read. The mask tests the top bit
    // of every byte, so byte order doesn't matter.
    std::memcpy(&word, bytes, sizeof word);
    return (word & 0x8080808080808080ull) == 0;
}

inline std::uint64_t guiUtf8UnitBytes(std::uint16_t unit)
{
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}
}

std::uint64_t countCodePoints(const unsigned char* bytes, std::uint64_t byteCount)
{
    std::uint64_t codePoints = 0;
    std::uint64_t offset = 0;
    while (offset < byteCount)
    {
        if (byteCount - offset >= 8 && guiUtf8EightAscii(bytes + offset))
        {
            offset += 8;
            codePoints += 8;
            continue;
        }
        // A sequence cut off by the end still counts as one, and may carry the offset past
        // byteCount, which simply ends the loop.
        offset += sequenceLength(bytes[offset]);
        ++codePoints;
    }
    return codePoints;
}

std::uint64_t decode(const unsigned char* bytes, std::uint64_t byteCount, std::uint16_t* out)
{
    std::uint16_t* const first = out;
    const unsigned char* const end = bytes + byteCount;
    while (end - bytes >= 8)
    {
        if (guiUtf8EightAscii(bytes))
        {
            for (int i = 0; i < 8; ++i)
                out[i] = bytes[i];
            bytes += 8;
            out += 8;
            continue;
        }
        // At least four bytes remain for each of these: no sequence reaches the end.
        for (const unsigned char* stop = bytes + 5; bytes < stop;)
        {
            const std::uint64_t sequence = sequenceLength(bytes[0]);
            *out++ = sequenceUnit(bytes[0], bytes[1], bytes[2], sequence);
            bytes += sequence;
        }
    }
    // With fewer than eight bytes left a sequence may be incomplete, so decodeOne is told how many
    // remain.
    while (bytes < end)
        bytes += decodeOne(bytes, static_cast<std::uint64_t>(end - bytes), *out++);
    return static_cast<std::uint64_t>(out - first);
}


std::uint64_t encodedSize(const std::uint16_t* units, std::uint64_t length)
{
    // Starts at 1 for the terminating zero: units 0x41, 0xE9 and 0x20AC need 1 + 1 + 2 + 3 = 7
    // bytes.
    std::uint64_t size = 1;
    for (std::uint64_t i = 0; i < length; ++i)
        size += guiUtf8UnitBytes(units[i]);
    return size;
}

// Each unit writes three bytes and keeps those it needs.
std::uint64_t encode(const std::uint16_t* units, std::uint64_t length, unsigned char* out)
{
    // The buffer needs one byte more than encodedSize: a lone 0x41 has size 2, yet three bytes are
    // written for it.
    unsigned char* const first = out;
    std::uint64_t i = 0;
    while (i < length)
    {
        if (length - i >= 4)
        {
            std::uint64_t four;
            std::memcpy(&four, units + i, sizeof four);
            // Zero only when all four units are below 0x80.
            if ((four & 0xFF80FF80FF80FF80ull) == 0)
            {
                for (int k = 0; k < 4; ++k)
                    out[k] = static_cast<unsigned char>(units[i + k]);
                out += 4;
                i += 4;
                continue;
            }
        }
        const unsigned unit = units[i++];
        const std::uint64_t bytes = guiUtf8UnitBytes(static_cast<std::uint16_t>(unit));
        // 0x20AC becomes E2 82 AC and 0xE9 becomes C3 A9.
        const unsigned lead = bytes == 1 ? unit : bytes == 2 ? (0xC0u | unit >> 6) : (0xE0u | unit >> 12);
        const unsigned second = bytes == 2 ? (0x80u | (unit & 0x3Fu)) : (0x80u | (unit >> 6 & 0x3Fu));
        out[0] = static_cast<unsigned char>(lead);
        out[1] = static_cast<unsigned char>(second);
        out[2] = static_cast<unsigned char>(0x80u | (unit & 0x3Fu));
        // Advancing by the needed length lets the next unit or the terminator overwrite surplus
        // bytes.
        out += bytes;
    }
    *out++ = 0;
    return static_cast<std::uint64_t>(out - first);
}

// Branches on each unit's length and writes only the bytes it needs, so a buffer of exactly
// encodedSize bytes is enough.
void encodeExact(const std::uint16_t* units, std::uint64_t length, unsigned char* out)
{
    for (std::uint64_t i = 0; i < length; ++i)
    {
        const unsigned unit = units[i];
        if (unit < 0x80)
            *out++ = static_cast<unsigned char>(unit);
        else if (unit < 0x800)
        {
            *out++ = static_cast<unsigned char>(0xC0u | unit >> 6);
            *out++ = static_cast<unsigned char>(0x80u | (unit & 0x3Fu));
        }
        else
        {
            *out++ = static_cast<unsigned char>(0xE0u | unit >> 12);
            *out++ = static_cast<unsigned char>(0x80u | (unit >> 6 & 0x3Fu));
            *out++ = static_cast<unsigned char>(0x80u | (unit & 0x3Fu));
        }
    }
    *out = 0;
}
}
