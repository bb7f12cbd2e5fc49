#pragma once

#include <vector>

namespace DecompositionFixtures
{
// The volume of the convex hull of the points (x, y, z a point) as qhull's qconvex computes
// it: an independent judge of the hulls. Negative when qconvex fails or refuses the points.
double qconvexVolume(const std::vector<double>& points);
}
