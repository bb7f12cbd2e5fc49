#pragma once

#include <cstdint>

namespace QUADRON
{
// One ribbon vertex, 52 bytes, native float order:
//   bytes  0-11  position        3 floats  the point, world space
//   bytes 12-15  u               float     distance so far / repeat length
//   bytes 16-27  other end       3 floats  the other end of this vertex's segment
//   bytes 28-31  v               float     0 or 1: the side of the strip
//   bytes 32-43  far neighbour   3 floats  the point beyond this one, away from the other end
//   bytes 44-47  signed width    float     +width first vertex of a pair, -width second
//   bytes 48-51  colour          4 bytes   R, G, B, A
// The shader reads (position, u) as "inPosition", (other end, v) as "inTangent", (far
// neighbour, signed width) as "inNormal" and the colour as "inColor".
struct LineObjectVertexFormat
{
    float position[3];
    float u;
    float otherEnd[3];
    float v;
    float farNeighbour[3];
    float signedWidth;
    std::uint8_t color[4];
};
static_assert(sizeof(LineObjectVertexFormat) == 52);
}
