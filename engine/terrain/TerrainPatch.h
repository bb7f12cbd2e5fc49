#pragma once

#include <cstdint>

namespace ZEPH
{
// The triangles of one terrain patch of t x t cells, vertex (i, j) at j * (t + 1) + i plus base.
// Each side (+z, -z, -x, +x) is stitched to a neighbour coarser by coarser[side] levels (0 when
// it is not coarser) in segments of 2^coarser cells, so that no vertex of this patch lies on
// the neighbour's edge without being one of its vertices. Every triangle turns the same way as
// the plain cell's (v(i, j), v(i + 1, j + 1), v(i, j + 1)).
// Writes to indices when it is not null; answers the index count either way.
std::uint32_t buildPatchIndices(std::int32_t t, const std::int32_t coarser[4], std::uint32_t base,
                                std::uint16_t* indices);
}
