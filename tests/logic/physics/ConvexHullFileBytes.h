/*
 * Builds the bytes of a convex hull file in memory: each call appends one value, low byte first,
 * and returns the builder so that calls chain.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace ConvexHullFileTest
{
// A convex hull file, written a value at a time.
class HullBytes
{
public:
    HullBytes& i32(std::int32_t value)
    {
        // The unsigned cast keeps the shift free of sign bits. 258 becomes 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(std::uint32_t(value) >> (8 * i)));
        return *this;
    }
    HullBytes& f32(float value)
    {
        std::uint32_t bits;
        // Copies the float's bits unchanged instead of converting its value.
        std::memcpy(&bits, &value, 4);
        return i32(std::int32_t(bits));
    }
    HullBytes& u16(std::uint16_t value)
    {
        bytes.push_back(std::uint8_t(value));
        bytes.push_back(std::uint8_t(value >> 8));
        return *this;
    }
    HullBytes& vertex(float x, float y, float z) { return f32(x).f32(y).f32(z); }

    std::vector<std::uint8_t> bytes;
};

// One tetrahedron whose four corners are named by index.
inline HullBytes tetrahedron(std::uint16_t lastIndex = 3)
{
    // Four corners allow indexes 0 to 3; a larger lastIndex names a corner that does not exist.
    HullBytes stream;
    stream.i32(1).i32(4).i32(4);
    stream.vertex(0, 0, 0).vertex(1, 0, 0).vertex(0, 1, 0).vertex(0, 0, 1);
    stream.u16(0).u16(1).u16(2).u16(lastIndex);
    return stream;
}
}
