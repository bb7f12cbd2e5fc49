/*
 * Converts a single to a half by integer arithmetic on its bits.
 */
#include "engine/model/HalfFloat.h"

#include <cstring>

namespace ZEPH
{
std::uint16_t floatToHalf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // Rounding comes before the fields are split, so a mantissa carry can raise the exponent.
    const std::uint32_t rounded = bits + 0x1000u;
    const std::uint32_t exponent = (rounded >> 23) & 0xFFu;
    const std::uint32_t mantissa = rounded & 0x7FFFFFu;
    std::uint32_t half = (rounded >> 16) & 0x8000u;
    // For 1.0f the exponent is 127, giving 15 << 10, or 0x3C00.
    if (exponent > 112)
        half |= (((exponent - 112) & 0x1Fu) << 10) | (mantissa >> 13);
    if (exponent > 101 && exponent < 113)
        half |= (((mantissa + 0x7FF000u) >> (125 - exponent)) + 1) >> 1;
    if (exponent > 143)
        half |= 0x7FFFu;
    return static_cast<std::uint16_t>(half);
}
}
