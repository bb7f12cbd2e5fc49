#pragma once

#include <array>
#include <cstdint>

namespace QUADRON
{
// Cell corners c0..c7 as offsets, and the cell edges in bit order as (start, end) corners.
inline constexpr std::int32_t SurfaceNetsCellCorners[8][3] = {
    {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
};
inline constexpr std::uint8_t SurfaceNetsCellEdges[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};

// Face code of the four corners of a cell face at fixed x, each corner's class 0..2:
// class(p) + 3 class(p + (0,0,1)) + 9 class(p + (0,1,0)) + 27 class(p + (0,1,1)).
inline constexpr std::uint32_t SurfaceNetsFaceCodes = 81;
using SurfaceNetsEdgeMaskTable = std::array<std::uint16_t, SurfaceNetsFaceCodes * SurfaceNetsFaceCodes>;

// Entry upper × 81 + lower (the cell's faces at x and x + 1) has bit k set when the corners of
// cell edge k differ in class. Built on the first call, safely from any thread.
const SurfaceNetsEdgeMaskTable& surface_nets_edge_masks();
}
