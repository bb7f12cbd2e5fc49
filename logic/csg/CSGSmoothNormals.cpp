#include "logic/csg/CSGShape.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace QUADRON
{
namespace
{
// Points closer than this on every axis are one point.
constexpr float SamePointDistance = 1e-5f;
const float g_fSmoothingCosine = static_cast<float>(std::cos(40.0 * 3.14159265358979323846 / 180.0));

// Cells twice the same-point distance wide: the points that count as one with a given point lie
// in the one or two cells per axis that its reach (a hair more than the distance) touches.
constexpr double CellsPerUnit = 0.5 / static_cast<double>(SamePointDistance);
constexpr float NeighbourReach = 1.001e-5f;
// Far coordinates share the outermost cells; the exact test still decides.
constexpr double OutermostCell = 4.0e18;

struct PointCell
{
    std::int64_t x;
    std::int64_t y;
    std::int64_t z;
    bool operator==(const PointCell& other) const { return x == other.x && y == other.y && z == other.z; }
};

struct PointCellHash
{
    std::size_t operator()(const PointCell& cell) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(cell.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(cell.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(cell.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

std::int64_t cellOf(float coordinate)
{
    const double scaled = std::floor(static_cast<double>(coordinate) * CellsPerUnit);
    return static_cast<std::int64_t>(std::clamp(scaled, -OutermostCell, OutermostCell));
}

bool isFinitePoint(const ZEPH::Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool samePoint(const ZEPH::Vector3& a, const ZEPH::Vector3& b)
{
    return std::fabs(a.x - b.x) < SamePointDistance && std::fabs(a.y - b.y) < SamePointDistance &&
           std::fabs(a.z - b.z) < SamePointDistance;
}
}

// Every entry is compared with the entries of earlier triangles at the same point, in ascending
// order, and sums are made in the order a comparison of all pairs would make them, so the
// result does not depend on the grid. A point with a non-finite coordinate meets no other.
std::vector<ZEPH::Vector3> CSGShape::computeSmoothNormals(const std::vector<ZEPH::Vector3>& positions)
{
    const std::size_t triangles = positions.size() / 3;
    std::vector<ZEPH::Vector3> normals(positions.size(), ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    std::vector<ZEPH::Vector3> faceNormals(triangles);
    std::vector<ZEPH::Vector3> unitNormals(triangles);
    for (std::size_t t = 0; t < triangles; ++t)
    {
        const ZEPH::Vector3& p0 = positions[3 * t];
        faceNormals[t] = (positions[3 * t + 2] - p0).cross(positions[3 * t + 1] - p0);
        unitNormals[t] = faceNormals[t];
        unitNormals[t].normalise();
        for (std::size_t k = 0; k < 3; ++k)
            normals[3 * t + k] = faceNormals[t];
    }

    // Finite points sorted by cell, then by entry; each cell is a run of that order.
    std::vector<PointCell> cells(positions.size());
    std::vector<std::uint32_t> order;
    order.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        const ZEPH::Vector3& point = positions[i];
        if (!isFinitePoint(point))
            continue;
        cells[i] = PointCell{cellOf(point.x), cellOf(point.y), cellOf(point.z)};
        order.push_back(static_cast<std::uint32_t>(i));
    }
    std::sort(order.begin(), order.end(), [&cells](std::uint32_t a, std::uint32_t b) {
        const PointCell& ca = cells[a];
        const PointCell& cb = cells[b];
        if (ca.x != cb.x)
            return ca.x < cb.x;
        if (ca.y != cb.y)
            return ca.y < cb.y;
        if (ca.z != cb.z)
            return ca.z < cb.z;
        return a < b;
    });
    std::unordered_map<PointCell, std::pair<std::uint32_t, std::uint32_t>, PointCellHash> runs;
    runs.reserve(order.size());
    for (std::uint32_t k = 0; k < order.size();)
    {
        std::uint32_t end = k + 1;
        while (end < order.size() && cells[order[end]] == cells[order[k]])
            ++end;
        runs.emplace(cells[order[k]], std::make_pair(k, end));
        k = end;
    }

    std::vector<std::uint32_t> matches;
    for (std::size_t t = 0; t < triangles; ++t)
    {
        const std::uint32_t firstOfTriangle = static_cast<std::uint32_t>(3 * t);
        for (std::size_t j = 3 * t; j < 3 * t + 3; ++j)
        {
            const ZEPH::Vector3& point = positions[j];
            if (!isFinitePoint(point))
                continue;
            matches.clear();
            // The cells the same-point distance reaches on each axis: one or two.
            const PointCell low{cellOf(point.x - NeighbourReach), cellOf(point.y - NeighbourReach),
                                cellOf(point.z - NeighbourReach)};
            const PointCell high{cellOf(point.x + NeighbourReach), cellOf(point.y + NeighbourReach),
                                 cellOf(point.z + NeighbourReach)};
            for (std::int64_t x = low.x; x <= high.x; ++x)
                for (std::int64_t y = low.y; y <= high.y; ++y)
                    for (std::int64_t z = low.z; z <= high.z; ++z)
                    {
                        const auto run = runs.find(PointCell{x, y, z});
                        if (run == runs.end())
                            continue;
                        for (std::uint32_t k = run->second.first; k < run->second.second; ++k)
                        {
                            const std::uint32_t p = order[k];
                            // Entries of this triangle and later ones come later in the run.
                            if (p >= firstOfTriangle)
                                break;
                            if (samePoint(point, positions[p]) &&
                                unitNormals[p / 3].dot(unitNormals[t]) > g_fSmoothingCosine)
                                matches.push_back(p);
                        }
                    }
            std::sort(matches.begin(), matches.end());
            for (std::uint32_t p : matches)
            {
                normals[p] += faceNormals[t];
                normals[j] += faceNormals[p / 3];
            }
        }
    }
    for (ZEPH::Vector3& normal : normals)
        normal.normalise();
    return normals;
}
}
