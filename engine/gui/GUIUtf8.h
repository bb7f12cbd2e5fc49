#pragma once

#include <algorithm>
#include <cstdint>

// The GUI string's UTF-8 conversion, which is not standard UTF-8 and is kept as it is for the
// texts that layouts, scripts and fonts hold:
// - A lead byte below 0x80 is one byte, below 0xE0 two (a stray continuation byte 0x80..0xBF
//   included, which takes the byte after it), below 0xF0 three, any other four.
// - Two bytes give (b0 & 0x1F) << 6 | (b1 & 0x3F); three give (b0 & 0x0F) << 12 |
//   (b1 & 0x3F) << 6 | (b2 & 0x3F); four give a space (0x20). Continuation bytes are not
//   checked; those cut off by the end of the input count as 0 and are never read.
// - A unit below 0x80 encodes as one byte, below 0x800 as two, any other (surrogates included)
//   as three.
namespace ZEPH::GUIUtf8
{
// The byte count of the sequence a lead byte starts.
inline std::uint64_t sequenceLength(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The unit of a sequence from its lead byte and the next two bytes (0 where the input ended),
// chosen without branches: mixed text makes the sequence lengths unpredictable.
inline std::uint16_t sequenceUnit(unsigned lead, unsigned second, unsigned third, std::uint64_t sequence)
{
    const unsigned two = (lead & 0x1Fu) << 6 | (second & 0x3Fu);
    const unsigned three = (lead & 0x0Fu) << 12 | (second & 0x3Fu) << 6 | (third & 0x3Fu);
    const unsigned unit = sequence == 1 ? lead : sequence == 2 ? two : sequence == 3 ? three : 0x20u;
    return static_cast<std::uint16_t>(unit);
}

// Decodes the sequence at bytes (available > 0 bytes left) into one unit and answers how many
// bytes it took; missing continuation bytes at the end count as 0 and are not read.
inline std::uint64_t decodeOne(const unsigned char* bytes, std::uint64_t available, std::uint16_t& unit)
{
    const std::uint64_t sequence = sequenceLength(bytes[0]);
    const unsigned second = available > 1 ? bytes[1] : 0u;
    const unsigned third = available > 2 ? bytes[2] : 0u;
    unit = sequenceUnit(bytes[0], second, third, sequence);
    return std::min(sequence, available);
}

std::uint64_t countCodePoints(const unsigned char* bytes, std::uint64_t byteCount);
// Decodes all of the input into out, which holds at least as many units as the input has
// bytes or as it has code points; answers the unit count.
std::uint64_t decode(const unsigned char* bytes, std::uint64_t byteCount, std::uint16_t* out);
// The byte count of the encoding, its terminator included.
std::uint64_t encodedSize(const std::uint16_t* units, std::uint64_t length);
// Encodes the units and a terminator into out, which holds 3 bytes a unit plus 1; answers the
// byte count with the terminator.
std::uint64_t encode(const std::uint16_t* units, std::uint64_t length, unsigned char* out);
// The same into a buffer of exactly the encoded size.
void encodeExact(const std::uint16_t* units, std::uint64_t length, unsigned char* out);
}
