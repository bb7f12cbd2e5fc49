#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace ZEPH
{
namespace TerrainHalfFloat
{
// The value of a half float (subnormals exact), 0 when its exponent bits are all ones.
constexpr float valueOf(std::uint16_t bits)
{
    const std::uint32_t exponent = (bits >> 10) & 0x1Fu;
    const std::uint32_t mantissa = bits & 0x3FFu;
    const std::uint32_t sign = std::uint32_t(bits & 0x8000u) << 16;
    if (exponent == 0x1Fu)
        return 0.0f;
    if (exponent == 0)
    {
        // mantissa x 2^-24, exact in a float.
        const float magnitude = float(mantissa) * 5.9604644775390625e-8f;
        return sign != 0 ? -magnitude : magnitude;
    }
    return std::bit_cast<float>(sign | ((exponent + 112u) << 23) | (mantissa << 13));
}

constexpr std::array<float, 65536> makeValues()
{
    std::array<float, 65536> values{};
    for (std::uint32_t bits = 0; bits < 65536; ++bits)
        values[bits] = valueOf(std::uint16_t(bits));
    return values;
}

// Every pattern's value, made by the compiler: a query decodes three samples, and a look-up
// costs a third of the bit arithmetic.
inline constexpr std::array<float, 65536> Values = makeValues();
}

// A height sample: a little-endian half float, read as 0 when it is an infinity or a NaN,
// plus the terrain's height offset. Every reader of heights goes through here so that
// drawing, queries and collision agree.
inline float decodeHeight(std::uint16_t bits, float offset) { return TerrainHalfFloat::Values[bits] + offset; }
}
