#pragma once

#include "platform/decomposition/ConvexDecomposition.h"

#include <HACD/hacdVector.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace Platform
{
// The hull HACD gives as vertices and corner triples, its volume and centroid measured.
DecompositionHull hullFromHacd(const std::vector<HACD::Vec3<HACD::Real>>& points,
                               const std::vector<HACD::Vec3<long>>& triangles);
// The convex hull of the points (x, y, z a point) with at most maxVertices vertices, its
// volume and centroid measured; none for fewer than four points or when they span no volume.
std::optional<DecompositionHull> convexHullOfPoints(const std::vector<double>& points, std::uint32_t maxVertices);
}
