#pragma once

#include <cstdint>

namespace ZEPH
{
// The mesh loader's single-to-half conversion: rounds by adding 0x1000 to the single's bits,
// keeps subnormal halves and saturates large values to 0x7FFF (not to infinity), as the mesh
// shaders expect.
std::uint16_t floatToHalf(float value);

// IEEE 754 widening: subnormal halves become normal floats, exponent 31 infinity or NaN (the
// NaN payload kept).
float halfToFloat(std::uint16_t half);
}
