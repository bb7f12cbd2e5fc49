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

    // The position and a colour given as 0xRRGGBBAA.
    void set(float px, float py, float pz, std::uint32_t rgba)
    {
        x = px;
        y = py;
        z = pz;
        colour[0] = static_cast<std::uint8_t>(rgba >> 24);
        colour[1] = static_cast<std::uint8_t>(rgba >> 16);
        colour[2] = static_cast<std::uint8_t>(rgba >> 8);
        colour[3] = static_cast<std::uint8_t>(rgba);
    }
};
static_assert(sizeof(SimplePrimitiveVertex) == 16);
}
