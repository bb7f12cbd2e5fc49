#pragma once

#include "engine/math/Box.h"

#include <cmath>

namespace QUADRON
{
// Flat things still occupy octree cells: a box thinner than 1e-8 on any axis grows by 0.1 on
// every side.
inline ZEPH::Box widenFlatBox(const ZEPH::Box& box)
{
    ZEPH::Box widened = box;
    const ZEPH::Vector3 extent = box.vMax - box.vMin;
    constexpr float thin = 1e-8f;
    constexpr float margin = 0.1f;
    if (std::fabs(extent.x) < thin || std::fabs(extent.y) < thin || std::fabs(extent.z) < thin)
    {
        widened.vMin -= ZEPH::Vector3(margin);
        widened.vMax += ZEPH::Vector3(margin);
    }
    return widened;
}

// All six bounds equal; the valid flags are not compared.
inline bool sameBounds(const ZEPH::Box& a, const ZEPH::Box& b)
{
    return a.vMin == b.vMin && a.vMax == b.vMax;
}
}
