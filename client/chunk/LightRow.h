#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace QUADRON
{
// The light of the 16 cells of one section's row along x, a value a byte, held in one vector
// register: the light spread copies, compares and writes rows whole rather than a cell at a
// time, and a row written by lanes is never read back by bytes (which would stall).
using LightRow = std::uint8_t __attribute__((vector_size(16)));
// The stored nibbles are unpacked and packed as little-endian words.
static_assert(std::endian::native == std::endian::little);

namespace LightRowLanes
{
using Words = std::uint64_t __attribute__((vector_size(16)));
using Pairs = std::uint16_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(8)));
}

inline LightRow filledLightRow(std::uint8_t value) { return LightRow{} + value; }

inline LightRow loadLightRow(const std::uint8_t* values)
{
    LightRow row;
    std::memcpy(&row, values, sizeof row);
    return row;
}

inline void storeLightRow(std::uint8_t* values, LightRow row) { std::memcpy(values, &row, sizeof row); }

inline bool sameLightRow(LightRow a, LightRow b)
{
    const auto words = reinterpret_cast<LightRowLanes::Words>(a ^ b);
    return (words[0] | words[1]) == 0;
}

// How many of the row's cells differ from value.
inline int cellsDifferingFrom(LightRow row, std::uint8_t value)
{
    const auto ones = reinterpret_cast<LightRowLanes::Words>(reinterpret_cast<LightRow>(row != filledLightRow(value)) & 1);
    // Each word's eight bytes, 0 or 1 each, summed into its top byte.
    constexpr std::uint64_t kSumBytes = 0x0101010101010101ull;
    return static_cast<int>((ones[0] * kSumBytes) >> 56) + static_cast<int>((ones[1] * kSumBytes) >> 56);
}

// Stored light, two cells a byte with the even cell in the high nibble: the 8 bytes of a row.
inline LightRow unpackLightRow(std::uint64_t nibbles)
{
    const auto packed = reinterpret_cast<LightRow>(LightRowLanes::Words{nibbles, 0});
    return __builtin_shufflevector(packed >> 4, packed & 15, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}

inline std::uint64_t packLightRow(LightRow row)
{
    // Little-endian lanes of two cells: the even cell in the low byte.
    const auto pairs = reinterpret_cast<LightRowLanes::Pairs>(row);
    const LightRowLanes::Pairs bytes = (pairs & 15) << 4 | pairs >> 8;
    const auto packed = __builtin_convertvector(bytes, LightRowLanes::Bytes);
    std::uint64_t nibbles;
    std::memcpy(&nibbles, &packed, sizeof nibbles);
    return nibbles;
}
}
