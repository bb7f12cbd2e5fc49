#pragma once

#include "platform/decomposition/ConvexDecomposition.h"

namespace Platform
{
// Fills the hull's volume and centroid from its closed, outward-facing triangles.
void measureHull(DecompositionHull& hull);
}
