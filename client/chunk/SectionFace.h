#pragma once

#include <cstdint>

namespace QUADRON
{
// The six faces of a section in the order the visibility words number them; a face and its
// opposite differ in the lowest bit.
enum SectionFace : int
{
    FaceDown = 0,
    FaceUp = 1,
    FaceNorth = 2,
    FaceSouth = 3,
    FaceWest = 4,
    FaceEast = 5,
};

// The step in section coordinates (x, y, z) through each face.
inline constexpr std::int32_t kSectionFaceSteps[6][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1},
                                                         {0, 0, 1},  {-1, 0, 0}, {1, 0, 0}};

constexpr int oppositeSectionFace(int face) { return face ^ 1; }
}
