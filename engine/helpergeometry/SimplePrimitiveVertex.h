#pragma once

#include <cstdint>

namespace ZEPH
{
// The 16-byte vertex of the debug and editor line geometry:
//   offset 0  three floats  position
//   offset 12 four bytes    colour, red, green, blue, alpha in memory order
struct SimplePrimitiveVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint8_t colour[4] = {};
};
static_assert(sizeof(SimplePrimitiveVertex) == 16);
}
