#include "logic/csg/CSGShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace QUADRON
{
namespace
{
// Points closer than this on every axis are one point.
constexpr float SamePointDistance = 1e-5f;
const float g_fSmoothingCosine = static_cast<float>(std::cos(40.0 * 3.14159265358979323846 / 180.0));

// Cells about a hundred times the same-point distance wide: the points that count as one with a
// given point lie in the one or two cells per axis that its reach (a hair more than the
// distance) touches, and nearly every point's reach stays inside its own cell, whose run it
// knows without a look-up. A mesh's distinct points lie much further apart than a cell is wide.
constexpr double CellsPerUnit = 1024.0;
constexpr float NeighbourReach = 1.001e-5f;
// Far coordinates share the outermost cells; the exact test still decides.
constexpr double OutermostCell = 4.0e18;

struct PointCell
{
    std::int64_t x;
    std::int64_t y;
    std::int64_t z;
};

// A cell's key: its coordinates mixed into 64 bits. Cells of one key share a run of points, which
// the exact same-point test still tells apart.
std::uint64_t keyOf(const PointCell& cell)
{
    std::uint64_t h = static_cast<std::uint64_t>(cell.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(cell.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(cell.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
}

// The runs of points by their cell's key, in an open-addressed table: a look-up is a probe or two
// of one flat array, where a node-based map would chase a pointer a probe.
class RunTable
{
public:
    // Where a key's entries lie in the order; a run is never empty, so an end of 0 marks a free
    // slot.
    struct Run
    {
        std::uint64_t key = 0;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    explicit RunTable(std::size_t entries)
    {
        std::size_t size = 16;
        while (size < 2 * entries)
            size *= 2;
        m_slots.resize(size);
        m_mask = size - 1;
    }

    // Counts one more entry of the key; its slot.
    std::uint32_t count(std::uint64_t key)
    {
        std::size_t slot = key & m_mask;
        while (m_slots[slot].end != 0 && m_slots[slot].key != key)
            slot = (slot + 1) & m_mask;
        m_slots[slot].key = key;
        ++m_slots[slot].end;
        return static_cast<std::uint32_t>(slot);
    }

    // Turns the counts into runs laid one after another; the entries are then placed by place,
    // each run's in the order they come.
    void layOut()
    {
        m_fill.assign(m_slots.size(), 0);
        std::uint32_t at = 0;
        for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
        {
            Run& run = m_slots[slot];
            if (run.end == 0)
                continue;
            run.begin = at;
            at += run.end;
            run.end = at;
            m_fill[slot] = run.begin;
        }
    }
    std::uint32_t place(std::uint32_t slot) { return m_fill[slot]++; }

    const Run& at(std::uint32_t slot) const { return m_slots[slot]; }
    const Run* find(std::uint64_t key) const
    {
        for (std::size_t slot = key & m_mask;; slot = (slot + 1) & m_mask)
        {
            const Run& run = m_slots[slot];
            if (run.end == 0)
                return nullptr;
            if (run.key == key)
                return &run;
        }
    }

private:
    std::vector<Run> m_slots;
    std::vector<std::uint32_t> m_fill;
    std::size_t m_mask = 0;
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

    // Finite points grouped by their cell's key, each group a run of the order in ascending entries.
    RunTable runs(positions.size());
    std::vector<std::uint32_t> slotOf(positions.size());
    std::uint32_t finite = 0;
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        const ZEPH::Vector3& point = positions[i];
        if (!isFinitePoint(point))
            continue;
        slotOf[i] = runs.count(keyOf(PointCell{cellOf(point.x), cellOf(point.y), cellOf(point.z)}));
        ++finite;
    }
    runs.layOut();
    std::vector<std::uint32_t> order(finite);
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (isFinitePoint(positions[i]))
            order[runs.place(slotOf[i])] = static_cast<std::uint32_t>(i);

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
            // The earlier triangles' entries of a run that are the same point and smooth with this
            // triangle, in ascending order.
            const auto meet = [&](const RunTable::Run& run) {
                for (std::uint32_t k = run.begin; k < run.end; ++k)
                {
                    const std::uint32_t p = order[k];
                    // Entries of this triangle and later ones come later in the run.
                    if (p >= firstOfTriangle)
                        break;
                    if (samePoint(point, positions[p]) &&
                        unitNormals[p / 3].dot(unitNormals[t]) > g_fSmoothingCosine)
                        matches.push_back(p);
                }
            };
            // The cells the same-point distance reaches on each axis: one or two.
            const PointCell low{cellOf(point.x - NeighbourReach), cellOf(point.y - NeighbourReach),
                                cellOf(point.z - NeighbourReach)};
            const PointCell high{cellOf(point.x + NeighbourReach), cellOf(point.y + NeighbourReach),
                                 cellOf(point.z + NeighbourReach)};
            if (low.x == high.x && low.y == high.y && low.z == high.z)
                meet(runs.at(slotOf[j]));
            else
            {
                for (std::int64_t x = low.x; x <= high.x; ++x)
                    for (std::int64_t y = low.y; y <= high.y; ++y)
                        for (std::int64_t z = low.z; z <= high.z; ++z)
                            if (const RunTable::Run* run = runs.find(keyOf(PointCell{x, y, z})))
                                meet(*run);
                std::sort(matches.begin(), matches.end());
                // Two probed cells of one key would meet the same run twice.
                matches.erase(std::unique(matches.begin(), matches.end()), matches.end());
            }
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
