#pragma once

#include "engine/math/Vector3.h"

#include <cmath>
#include <limits>

namespace QUADRON
{
// A vector that may reach a rigid body: every component finite and below the largest float,
// which scripts pass as "no vector" and Bullet would spread through the body's island.
inline bool isUsableVector(const ZEPH::Vector3& v)
{
    const float limit = std::numeric_limits<float>::max();
    return std::fabs(v.x) < limit && std::fabs(v.y) < limit && std::fabs(v.z) < limit;
}
}
