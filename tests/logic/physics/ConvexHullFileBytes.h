#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace ConvexPieceTest
{
// A convex-piece stream, written a value at a time.
class PieceBytes
{
public:
    PieceBytes& i32(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
        return *this;
    }
    PieceBytes& f32(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return i32(std::int32_t(bits));
    }
    PieceBytes& u16(std::uint16_t value)
    {
        bytes.push_back(std::uint8_t(value));
        bytes.push_back(std::uint8_t(value >> 8));
        return *this;
    }
    PieceBytes& vertex(float x, float y, float z) { return f32(x).f32(y).f32(z); }

    std::vector<std::uint8_t> bytes;
};

// One tetrahedron whose four corners are named by index.
inline PieceBytes tetrahedron(std::uint16_t lastIndex = 3)
{
    PieceBytes stream;
    stream.i32(1).i32(4).i32(4);
    stream.vertex(0, 0, 0).vertex(1, 0, 0).vertex(0, 1, 0).vertex(0, 0, 1);
    stream.u16(0).u16(1).u16(2).u16(lastIndex);
    return stream;
}
}
