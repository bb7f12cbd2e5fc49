#pragma once

#include <cstdint>

namespace QUADRON
{
// The normal bytes of cube faces by corner slot (bit 1 << slot known): a function of a
// face's corner codes alone, kept while a cube's codes lie relative to its minimum as the last
// cube's did. With them, in a section build, the scene light toward each known normal (bit
// 1 << slot turned): the light mode and the scene lights are read once a build.
struct CubeFaceNormals
{
    // Per axis, the codes one block along, widened below and widened above, less the minimum's.
    std::int32_t offsets[3][3];
    std::uint8_t normals[6][3];
    std::uint32_t known;
    std::uint32_t factors[6][4];
    std::uint32_t turned;
};
}
