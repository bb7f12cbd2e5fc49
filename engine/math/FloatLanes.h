#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace ZEPH
{
// Four floats, or four lane masks, in one SSE register, as the compiler's vector extension
// writes them: each lane does the scalar code's arithmetic in its order, so results are the
// scalar ones. A comparison of two Float4 gives an Int4 of all-ones (true) or zero lanes.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

// Bit i set: lane i of the comparison was true.
[[gnu::always_inline]] inline unsigned laneBits(Int4 lanes)
{
#if defined(__SSE__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(lanes)));
#else
    return unsigned(lanes[0] & 1) | unsigned(lanes[1] & 1) << 1 | unsigned(lanes[2] & 1) << 2 |
           unsigned(lanes[3] & 1) << 3;
#endif
}

// Four boxes' coordinates, a box a lane, so that one plane or slab meets all four at once:
// corners[0] the lows, corners[1] the highs, by axis.
struct BoxLanes
{
    Float4 corners[2][3];

    void set(int lane, const Vector3& low, const Vector3& high)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            corners[0][axis][lane] = low[axis];
            corners[1][axis][lane] = high[axis];
        }
    }
};
}
