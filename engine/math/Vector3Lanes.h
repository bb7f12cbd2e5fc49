#pragma once

#include "engine/math/Vector3.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace ZEPH
{
// A vector in four SSE lanes, the fourth 0. Exactly its three floats are read, as an 8-byte and a
// 4-byte load: a copy of a Vector3 stores it in that shape, and such stores forward to them.
// The 8 bytes are copied, not read through a double pointer: GCC's _mm_load_sd dereferences one,
// and under strict aliasing may then read x and y before an earlier store to either lands.
[[gnu::always_inline]] inline __m128 vector3Lanes(const Vector3& v)
{
    double xyBits;
    std::memcpy(&xyBits, &v.x, sizeof xyBits);
    const __m128 xy = _mm_castpd_ps(_mm_set_sd(xyBits));
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}
}
#endif
