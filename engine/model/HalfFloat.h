#pragma once

#include <cstdint>
#include <cstring>

namespace ZEPH
{
// The mesh loader's single-to-half conversion: rounds by adding 0x1000 to the single's bits,
// keeps subnormal halves and saturates large values to 0x7FFF (not to infinity), as the mesh
// shaders expect.
std::uint16_t floatToHalf(float value);

// IEEE 754 widening: subnormal halves become normal floats, exponent 31 infinity or NaN (the
// NaN payload kept). Inline and branch-light so that loops over many halves vectorise: the
// exponent is rebiased in place, and a subnormal is normalised by one exact float subtraction.
inline float halfToFloat(std::uint16_t half)
{
    constexpr std::uint32_t ShiftedExponent = 0x7C00u << 13;
    std::uint32_t bits = std::uint32_t(half & 0x7FFFu) << 13;
    const std::uint32_t exponent = bits & ShiftedExponent;
    bits += (127u - 15u) << 23;
    if (exponent == ShiftedExponent)
        bits += (128u - 16u) << 23;
    float value;
    if (exponent == 0)
    {
        bits += 1u << 23;
        std::memcpy(&value, &bits, sizeof(value));
        // 2^-14: the implicit one the rebiased subnormal gained.
        value -= 6.103515625e-05f;
        std::memcpy(&bits, &value, sizeof(bits));
    }
    bits |= std::uint32_t(half & 0x8000u) << 16;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
}
