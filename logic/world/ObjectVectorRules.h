#pragma once

#include "engine/math/Vector3.h"
#include "logic/world/FinitePosition.h"
#include "logic/world/Object.h"

#include <cmath>

namespace QUADRON
{
// Neither NaN, infinite nor the unset marker that a script's "no vector" reads as.
inline bool isUsableVector(const ZEPH::Vector3& v)
{
    return isFinitePosition(v) && v.x != Object::UnsetComponent && v.y != Object::UnsetComponent &&
           v.z != Object::UnsetComponent;
}

// The offset divided by its length, measured in double precision; an offset not longer than
// 1e-8 as it is.
inline ZEPH::Vector3 homingDirection(const ZEPH::Vector3& offset)
{
    const double length = std::sqrt(static_cast<double>(offset.x) * offset.x + static_cast<double>(offset.y) * offset.y +
                                    static_cast<double>(offset.z) * offset.z);
    return length > 1e-8 ? offset / static_cast<float>(length) : offset;
}
}
