#include "platform/decomposition/WeldedMesh.h"

#include <cmath>
#include <map>
#include <tuple>

namespace Platform
{
WeldedMesh weldVertices(const float* points, std::uint32_t pointCount, const std::uint32_t* triangles,
                        std::uint32_t triangleCount, double tolerance)
{
    WeldedMesh mesh;
    std::map<std::tuple<long long, long long, long long>, long> cells;
    std::vector<long> remap(pointCount, -1);
    for (std::uint32_t i = 0; i < pointCount; ++i)
    {
        const double x = points[3 * i], y = points[3 * i + 1], z = points[3 * i + 2];
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            continue;
        const auto key = std::make_tuple(std::llround(x / tolerance), std::llround(y / tolerance),
                                         std::llround(z / tolerance));
        const auto [cell, added] = cells.try_emplace(key, static_cast<long>(mesh.points.size() / 3));
        if (added)
            mesh.points.insert(mesh.points.end(), {x, y, z});
        remap[i] = cell->second;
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
        if (valid && corner[0] != corner[1] && corner[1] != corner[2] && corner[0] != corner[2])
            mesh.triangles.insert(mesh.triangles.end(), {corner[0], corner[1], corner[2]});
    }
    return mesh;
}
}
