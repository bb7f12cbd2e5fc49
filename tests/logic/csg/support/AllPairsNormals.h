#pragma once

#include "engine/math/Vector3.h"

#include <vector>

namespace CsgJudge
{
// Smooth normals as their plain definition reads: every entry against every entry of an
// earlier triangle, sums in that order. The judge of the shape's grid, and its reference.
std::vector<ZEPH::Vector3> smoothNormalsByAllPairs(const std::vector<ZEPH::Vector3>& positions);
}
