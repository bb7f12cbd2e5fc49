#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace QUADRON
{
// Whether a new property value differs from the stored one, by ordered comparisons: a NaN
// component never counts as a change.
inline bool differs(float a, float b) { return a < b || a > b; }

inline bool differs(const ZEPH::Vector3& a, const ZEPH::Vector3& b)
{
    return differs(a.x, b.x) || differs(a.y, b.y) || differs(a.z, b.z);
}

inline bool differs(const ZEPH::Quaternion& a, const ZEPH::Quaternion& b)
{
    return differs(a.w, b.w) || differs(a.x, b.x) || differs(a.y, b.y) || differs(a.z, b.z);
}

inline bool differs(const ZEPH::Color& a, const ZEPH::Color& b)
{
    return differs(a.r, b.r) || differs(a.g, b.g) || differs(a.b, b.b) || differs(a.a, b.a);
}
}
