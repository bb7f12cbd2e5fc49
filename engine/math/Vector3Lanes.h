#pragma once

#include "engine/math/Vector3.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace ZEPH
{
// A vector in four SSE lanes, the fourth 0. Exactly its three floats are read, as an 8-byte and a
// 4-byte load: a copy of a Vector3 stores it in that shape, and such stores forward to them.
[[gnu::always_inline]] inline __m128 vector3Lanes(const Vector3& v)
{
    const __m128 xy = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&v.x)));
    return _mm_movelh_ps(xy, _mm_load_ss(&v.z));
}
}
#endif
