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
    // Per axis, the shape of the corner codes (CubeCornerCodes::Axis).
    std::uint64_t shapes[3];
    std::uint8_t normals[6][3];
    std::uint32_t known;
    std::uint32_t factors[6][4];
    std::uint32_t turned;
};
}
