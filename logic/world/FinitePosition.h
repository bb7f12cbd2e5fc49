#pragma once

#include "engine/math/Vector3.h"

#include <cmath>

namespace QUADRON
{
// Objects at a non-finite position are out of every contact and touch query.
inline bool isFinitePosition(const ZEPH::Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}
