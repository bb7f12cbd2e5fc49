#pragma once

#include <bit>
#include <cstdint>

namespace ZEPH
{
// A height sample: a little-endian half float (subnormals exact), read as 0 when its exponent
// bits are all ones (infinity or NaN), plus the terrain's height offset. Every reader of
// heights goes through here so that drawing, queries and collision agree.
inline float decodeHeight(std::uint16_t bits, float offset)
{
    const std::uint32_t exponent = (bits >> 10) & 0x1Fu;
    const std::uint32_t mantissa = bits & 0x3FFu;
    const std::uint32_t sign = std::uint32_t(bits & 0x8000u) << 16;
    if (exponent == 0x1Fu)
        return offset;
    if (exponent == 0)
    {
        // mantissa x 2^-24, exact in a float.
        const float magnitude = float(mantissa) * 5.9604644775390625e-8f;
        return (sign != 0 ? -magnitude : magnitude) + offset;
    }
    return std::bit_cast<float>(sign | ((exponent + 112u) << 23) | (mantissa << 13)) + offset;
}
}
