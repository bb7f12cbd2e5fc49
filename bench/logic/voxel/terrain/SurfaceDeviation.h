/*
 * Measures how far two triangle meshes lie apart by sampling points on one and finding the nearest
 * triangle of the other. surfaceDeviation builds a TriangleGrid over the original mesh and asks it
 * about points spread over the simplified triangles, then builds a second grid over the simplified
 * mesh and asks it about the original vertices. A grid narrows each question to the triangles
 * listed in one cell, rejects those whose box is too far off, and leaves the rest to
 * pointTriangleDistance. The grids read the meshes in place and keep no copy of them.
 */
#pragma once

#include "tests/logic/voxel/terrain/CollisionMeshFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Bench
{
// How far a simplified mesh strays from the surface it was made of, in world units, both ways:
// points spread over each simplified triangle (corners, and a barycentric grid no coarser than
// SampleSpacing) to the nearest original triangle, and each original vertex to the nearest
// simplified triangle. The worst of all is a sampled two-sided Hausdorff distance; the mean is
// over all the samples.
struct Deviation
{
    double worst = 0.0;
    double mean = 0.0;
};

namespace SurfaceDeviationDetail
{
// Doubles, so that the products of differences in the nearest-point test lose less precision than
// the float vertices would.
struct Point
{
    double x, y, z;
};

inline Point operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point operator+(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point operator*(const Point& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Point pointOf(const ZEPH::Vector3& v) { return {v.x, v.y, v.z}; }

// Distance from p to the triangle abc, by the region of the triangle's plane the nearest point lies in.
inline double pointTriangleDistance(const Point& p, const Point& a, const Point& b, const Point& c)
{
    const Point ab = b - a, ac = c - a, ap = p - a;
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    Point nearest;
    // Both projections fall behind a, so a is nearest and the other two corners need no dot
    // products.
    if (d1 <= 0.0 && d2 <= 0.0)
        nearest = a;
    else
    {
        const Point bp = p - b;
        const double d3 = dot(ab, bp), d4 = dot(ac, bp);
        const Point cp = p - c;
        const double d5 = dot(ab, cp), d6 = dot(ac, cp);
        // Unscaled barycentric weights of c, b and a. One that is zero or less puts p's projection
        // on or beyond the edge opposite that corner: vc speaks for edge ab, vb for ac, va for bc.
        // With a = (0,0,0), b = (4,0,0), c = (0,0,4) and p = (1,0,-1), d1 = 4, d3 = -12 and vc =
        // -64, so the nearest point is a quarter of the way along ab, at x = 1.
        const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
        if (d3 >= 0.0 && d4 <= d3)
            nearest = b;
        else if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
            nearest = a + ab * (d1 / (d1 - d3));
        else if (d6 >= 0.0 && d5 <= d6)
            nearest = c;
        else if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
            nearest = a + ac * (d2 / (d2 - d6));
        else if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
            nearest = b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        else
        {
            // The projection lies inside the triangle. Dividing by the sum makes the weights add
            // up to one, and a's share is what the other two leave.
            const double denom = 1.0 / (va + vb + vc);
            nearest = a + ab * (vb * denom) + ac * (vc * denom);
        }
    }
    const Point d = p - nearest;
    return std::sqrt(dot(d, d));
}

// The triangles of a mesh bucketed over x and z by their bounds grown by Reach: a point finds in
// its own cell every triangle that can lie within Reach of it, and looks through all of them only
// when none does.
class TriangleGrid
{
public:
    // A larger value lists each triangle in more cells but sends fewer points to the full scan.
    static constexpr double Reach = 0.5;

    explicit TriangleGrid(const QUADRON::Testing::TriangleMesh& mesh) : m_mesh(mesh)
    {
        m_minX = m_minZ = std::numeric_limits<double>::max();
        // The limits start inside out, so the first vertex sets both ends.
        double maxX = -m_minX, maxZ = -m_minZ;
        for (const ZEPH::Vector3& p : mesh.positions)
        {
            m_minX = std::min(m_minX, double(p.x));
            m_minZ = std::min(m_minZ, double(p.z));
            maxX = std::max(maxX, double(p.x));
            maxZ = std::max(maxZ, double(p.z));
        }
        // Moving the origin out by Reach keeps the grown bounds of the outermost triangles at cell
        // 0 or above, so the indices computed below stay inside m_cells.
        m_minX -= Reach;
        m_minZ -= Reach;
        // The last cell's index plus one. Vertices from x = 0 to 128 give an origin of -0.5, a
        // last index of 129 and 130 columns.
        m_columns = cellOf(maxX + Reach, m_minX) + 1;
        m_rows = cellOf(maxZ + Reach, m_minZ) + 1;
        m_cells.resize(static_cast<std::size_t>(m_columns * m_rows));
        for (std::size_t t = 0; t < mesh.triangleCount(); ++t)
        {
            double lowX = std::numeric_limits<double>::max(), highX = -lowX, lowZ = lowX, highZ = highX;
            for (std::size_t k = 0; k < 3; ++k)
            {
                const ZEPH::Vector3& p = mesh.positions[static_cast<std::size_t>(mesh.indices[t * 3 + k])];
                lowX = std::min(lowX, double(p.x));
                highX = std::max(highX, double(p.x));
                lowZ = std::min(lowZ, double(p.z));
                highZ = std::max(highZ, double(p.z));
            }
            for (std::int64_t row = cellOf(lowZ - Reach, m_minZ); row <= cellOf(highZ + Reach, m_minZ); ++row)
                for (std::int64_t column = cellOf(lowX - Reach, m_minX); column <= cellOf(highX + Reach, m_minX);
                     ++column)
                    m_cells[static_cast<std::size_t>(row * m_columns + column)].push_back(
                        static_cast<std::int32_t>(t));
            // Pushed once per triangle in order, so that m_bounds[t] belongs to triangle t.
            m_bounds.push_back(boundsOf(t));
        }
    }

    double distance(const Point& p) const
    {
        const std::int64_t column = cellOf(p.x, m_minX), row = cellOf(p.z, m_minZ);
        if (column >= 0 && column < m_columns && row >= 0 && row < m_rows)
        {
            double best = std::numeric_limits<double>::max();
            for (const std::int32_t t : m_cells[static_cast<std::size_t>(row * m_columns + column)])
                best = nearer(p, static_cast<std::size_t>(t), best);
            // Only a result within Reach is final. A triangle that near has p inside its grown
            // bounds and so is listed in this cell, but with 0.7 as the best here, one 0.6 away
            // might be listed only in other cells.
            if (best <= Reach)
                return best;
        }
        // Starts over with every triangle. A mesh without triangles gives the largest double.
        double best = std::numeric_limits<double>::max();
        for (std::size_t t = 0; t < m_mesh.triangleCount(); ++t)
            best = nearer(p, t, best);
        return best;
    }

private:
    static std::int64_t cellOf(double coordinate, double origin)
    {
        // Cells are one unit wide. Rounding down, not towards zero, gives a point 0.3 before the
        // origin cell -1, which the range check in distance() turns away.
        return static_cast<std::int64_t>(std::floor(coordinate - origin));
    }

    struct Bounds
    {
        Point low, high;
    };

    Bounds boundsOf(std::size_t t) const
    {
        Bounds bounds{corner(t, 0), corner(t, 0)};
        for (std::size_t k = 1; k < 3; ++k)
        {
            const Point p = corner(t, k);
            bounds.low = {std::min(bounds.low.x, p.x), std::min(bounds.low.y, p.y), std::min(bounds.low.z, p.z)};
            bounds.high = {std::max(bounds.high.x, p.x), std::max(bounds.high.y, p.y), std::max(bounds.high.z, p.z)};
        }
        return bounds;
    }

    // The smaller of best and the distance to triangle t, skipping the exact test when the
    // triangle's box is already no nearer than best.
    double nearer(const Point& p, std::size_t t, double best) const
    {
        const Bounds& b = m_bounds[t];
        // The gap between p and the box on each axis, zero where p is within the box's range: for
        // a range of 2 to 5 and p at 7 it is 2.
        const Point outside{std::max({b.low.x - p.x, 0.0, p.x - b.high.x}), std::max({b.low.y - p.y, 0.0, p.y - b.high.y}),
                            std::max({b.low.z - p.z, 0.0, p.z - b.high.z})};
        // Compared as squares to save a root: gaps of 3 and 4 give 25, which rules the triangle
        // out once best is 5. The starting best squares to infinity, so the first triangle gets
        // the exact test.
        if (dot(outside, outside) >= best * best)
            return best;
        return std::min(best, pointTriangleDistance(p, corner(t, 0), corner(t, 1), corner(t, 2)));
    }

    Point corner(std::size_t t, std::size_t k) const
    {
        return pointOf(m_mesh.positions[static_cast<std::size_t>(m_mesh.indices[t * 3 + k])]);
    }

    // A reference: the mesh must outlive the grid and stay unchanged, as the cells and boxes are
    // computed once.
    const QUADRON::Testing::TriangleMesh& m_mesh;
    double m_minX = 0.0, m_minZ = 0.0;
    std::int64_t m_columns = 0, m_rows = 0;
    // Row by row, at row * m_columns + column. A triangle is listed in each cell its grown bounds
    // touch.
    std::vector<std::vector<std::int32_t>> m_cells;
    std::vector<Bounds> m_bounds;
};
}

// The order of the arguments matters: the simplified mesh is sampled across its faces, the
// original only at its vertices.
inline Deviation surfaceDeviation(const QUADRON::Testing::TriangleMesh& original,
                                  const QUADRON::Testing::TriangleMesh& simplified)
{
    using namespace SurfaceDeviationDetail;
    constexpr double SampleSpacing = 0.25;
    Deviation result;
    std::size_t samples = 0;
    const auto add = [&](double distance)
    {
        result.worst = std::max(result.worst, distance);
        // A running sum until the division at the end. Samples count alike whatever area they
        // stand for, and points on a shared edge count once for each triangle.
        result.mean += distance;
        ++samples;
    };

    const TriangleGrid originalGrid(original);
    for (std::size_t t = 0; t < simplified.triangleCount(); ++t)
    {
        const Point a = pointOf(simplified.positions[static_cast<std::size_t>(simplified.indices[t * 3])]);
        const Point b = pointOf(simplified.positions[static_cast<std::size_t>(simplified.indices[t * 3 + 1])]);
        const Point c = pointOf(simplified.positions[static_cast<std::size_t>(simplified.indices[t * 3 + 2])]);
        const double longest = std::sqrt(std::max({dot(b - a, b - a), dot(c - b, c - b), dot(a - c, a - c)}));
        // A longest edge of 1.1 gives 5 steps of 0.22 and 21 samples. At least one step keeps the
        // divisions below valid for a triangle shrunk to a point.
        const int steps = std::max(1, static_cast<int>(std::ceil(longest / SampleSpacing)));
        for (int i = 0; i <= steps; ++i)
            for (int j = 0; i + j <= steps; ++j)
            {
                const double u = double(i) / steps, v = double(j) / steps;
                add(originalGrid.distance(a + (b - a) * u + (c - a) * v));
            }
    }

    // The other direction finds what the first cannot: where the simplified mesh lacks a piece of
    // the surface, its remaining points may all still lie on the original.
    const TriangleGrid simplifiedGrid(simplified);
    for (const ZEPH::Vector3& p : original.positions)
        add(simplifiedGrid.distance(pointOf(p)));

    if (samples > 0)
        result.mean /= static_cast<double>(samples);
    return result;
}
}
