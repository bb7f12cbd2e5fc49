#pragma once

#include "platform/decomposition/ConvexDecomposition.h"

#include <cstdint>
#include <vector>

namespace Platform
{
// Joins touching hulls, the cheapest pair first, while the joint hull holds at most allowance
// more volume than the two together. HACD's hulls wrap surface patches, so neighbours overlap
// inside the solid and their joint hull is no larger than the pair, while a joint hull across
// a hole or a notch is much larger than the two.
void mergeOverlappingHulls(std::vector<DecompositionHull>& hulls, double allowance, std::uint32_t maxVertices);
}
