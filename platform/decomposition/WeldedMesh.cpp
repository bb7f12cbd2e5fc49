/*
 * Welds in two passes: the first maps each input point to a kept point or to -1, the second
 * rewrites the triangles through that map. Kept points stay in order of first appearance and
 * triangles keep their corner order, so the winding survives. The tolerance must be above zero,
 * since coordinates are divided by it.
 */
#include "platform/decomposition/WeldedMesh.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace Platform
{
WeldedMesh weldVertices(const float* points, std::uint32_t pointCount, const std::uint32_t* triangles,
                        std::uint32_t triangleCount, double tolerance)
{
    WeldedMesh mesh;
    // Points are bucketed by cell, and a point joins any kept point within tolerance in its
    // own or a neighbouring cell: two copies of a corner on either side of a cell border
    // still become one.
    std::map<std::tuple<long long, long long, long long>, std::vector<long>> cells;
    // A point with a non-finite coordinate keeps -1, which later drops the triangles that use it.
    std::vector<long> remap(pointCount, -1);
    for (std::uint32_t i = 0; i < pointCount; ++i)
    {
        const double x = points[3 * i], y = points[3 * i + 1], z = points[3 * i + 2];
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            continue;
        // With a tolerance of 0.5, x = 0.74 falls in cell 1 and x = 0.76 in cell 2, so the
        // neighbours have to be searched too.
        const long long cx = std::llround(x / tolerance), cy = std::llround(y / tolerance),
                        cz = std::llround(z / tolerance);
        for (long long dx = -1; dx <= 1 && remap[i] < 0; ++dx)
            for (long long dy = -1; dy <= 1 && remap[i] < 0; ++dy)
                for (long long dz = -1; dz <= 1 && remap[i] < 0; ++dz)
                {
                    const auto cell = cells.find(std::make_tuple(cx + dx, cy + dy, cz + dz));
                    if (cell == cells.end())
                        continue;
                    // The first kept point in range wins, not the nearest. Kept points never move:
                    // with a tolerance of 1, x = 0, 0.8 and 1.6 in that order leave 0 and 1.6.
                    for (long kept : cell->second)
                    {
                        const double* p = &mesh.points[3 * static_cast<std::size_t>(kept)];
                        if (std::fabs(p[0] - x) <= tolerance && std::fabs(p[1] - y) <= tolerance &&
                            std::fabs(p[2] - z) <= tolerance)
                        {
                            remap[i] = kept;
                            break;
                        }
                    }
                }
        if (remap[i] >= 0)
            continue;
        remap[i] = static_cast<long>(mesh.points.size() / 3);
        cells[std::make_tuple(cx, cy, cz)].push_back(remap[i]);
        mesh.points.insert(mesh.points.end(), {x, y, z});
    }
    for (std::uint32_t t = 0; t < triangleCount; ++t)
    {
        long corner[3];
        bool valid = true;
        for (int c = 0; c < 3; ++c)
        {
            const std::uint32_t index = triangles[3 * t + c];
            corner[c] = index < pointCount ? remap[index] : -1;
            valid = valid && corner[c] >= 0;
        }
        // Two corners welded into one leave a triangle without area.
        if (valid && corner[0] != corner[1] && corner[1] != corner[2] && corner[0] != corner[2])
            mesh.triangles.insert(mesh.triangles.end(), {corner[0], corner[1], corner[2]});
    }
    return mesh;
}
}
