/*
 * Wraps HACD's incremental hull builder and turns its vertices and triangles into a
 * DecompositionHull, which is measured before it is returned. Failures come back as an empty
 * optional.
 */
#include "platform/decomposition/PointHull.h"

#include "platform/decomposition/HullMeasure.h"

#include <HACD/hacdICHull.h>

#include <algorithm>

namespace Platform
{
DecompositionHull hullFromHacd(const std::vector<HACD::Vec3<HACD::Real>>& points,
                               const std::vector<HACD::Vec3<long>>& triangles)
{
    DecompositionHull hull;
    for (const auto& point : points)
        hull.points.insert(hull.points.end(), {point.X(), point.Y(), point.Z()});
    for (const auto& triangle : triangles)
        hull.triangles.insert(hull.triangles.end(), {static_cast<std::uint32_t>(triangle.X()),
                                                     static_cast<std::uint32_t>(triangle.Y()),
                                                     static_cast<std::uint32_t>(triangle.Z())});
    // Measuring comes last because it reads both the points and the triangles filled in above.
    measureHull(hull);
    return hull;
}

std::optional<DecompositionHull> convexHullOfPoints(const std::vector<double>& points, std::uint32_t maxVertices)
{
    std::vector<HACD::Vec3<HACD::Real>> corners;
    for (std::size_t i = 0; i + 2 < points.size(); i += 3)
        corners.emplace_back(points[i], points[i + 1], points[i + 2]);
    if (corners.size() < 4)
        return std::nullopt;
    HACD::ICHull convexHull;
    convexHull.AddPoints(corners.data(), corners.size());
    // A limit below 4 is raised to 4, the fewest corners a solid can have. Flat input is refused
    // here because it encloses no volume.
    if (convexHull.Process(std::max<std::uint32_t>(maxVertices, 4)) != HACD::ICHullErrorOK || convexHull.IsFlat())
        return std::nullopt;
    HACD::TMMesh& mesh = convexHull.GetMesh();
    // GetIFS writes into arrays the caller provides, so both are sized from the mesh first.
    std::vector<HACD::Vec3<HACD::Real>> hullPoints(mesh.GetNVertices());
    std::vector<HACD::Vec3<long>> hullTriangles(mesh.GetNTriangles());
    mesh.GetIFS(hullPoints.data(), hullTriangles.data());
    return hullFromHacd(hullPoints, hullTriangles);
}
}
