/*
 * Builds closed triangle meshes together with the volume they enclose. Each builder lists a face's
 * corners in order around it, either way round, and gives addQuad a rough outward direction, which
 * settles the winding. Every quad appends four points of its own, so neighbouring faces share
 * positions but no indices. The volume comes from counting cubes, from the prism's formula or from
 * the finished triangles.
 */
#include "tests/platform/decomposition/support/ReferenceSolids.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DecompositionFixtures
{
namespace
{
using Point = std::array<double, 3>;

// Adds the quad a, b, c, d (in order around it) as two triangles facing along outward.
void addQuad(Solid& solid, const std::array<Point, 4>& corners, const Point& outward)
{
    const Point ab{corners[1][0] - corners[0][0], corners[1][1] - corners[0][1], corners[1][2] - corners[0][2]};
    const Point ac{corners[2][0] - corners[0][0], corners[2][1] - corners[0][1], corners[2][2] - corners[0][2]};
    const Point normal{ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]};
    // Only the sign matters, so outward need not be a unit vector or exactly perpendicular; it
    // must just lie on the outer side of the quad.
    const bool flip = normal[0] * outward[0] + normal[1] * outward[1] + normal[2] * outward[2] < 0.0;
    // Taken before the corners are appended, so it is the index of the quad's first corner.
    const auto base = static_cast<std::uint32_t>(solid.points.size() / 3);
    for (const Point& corner : corners)
        for (double value : corner)
            solid.points.push_back(static_cast<float>(value));
    // Both windings cut the quad along the diagonal from corner 0 to corner 2; the flipped one
    // swaps the last two indices of each triangle.
    if (flip)
        solid.triangles.insert(solid.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    else
        solid.triangles.insert(solid.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}

Solid cubeUnion(std::string name, const std::vector<std::array<int, 3>>& cubes)
{
    Solid solid;
    solid.name = std::move(name);
    for (const auto& cube : cubes)
    {
        // Each entry counts as one unit, so the cells must be distinct for the volume to be that
        // of the union.
        solid.volume += 1.0;
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side)
            {
                std::array<int, 3> neighbour = cube;
                neighbour[axis] += side ? 1 : -1;
                // A side shared by two cubes lies inside the union and gets no quad: two adjacent
                // cubes give 10 quads, not 12.
                if (std::find(cubes.begin(), cubes.end(), neighbour) != cubes.end())
                    continue;
                // The two axes that span the face: for axis 1 (y) they are 2 (z) and 0 (x).
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                std::array<Point, 4> corners;
                int c = 0;
                for (auto [du, dv] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
                {
                    Point corner{double(cube[0]), double(cube[1]), double(cube[2])};
                    corner[axis] += side;
                    corner[u] += du;
                    corner[v] += dv;
                    corners[c++] = corner;
                }
                Point outward{0.0, 0.0, 0.0};
                outward[axis] = side ? 1.0 : -1.0;
                addQuad(solid, corners, outward);
            }
    }
    return solid;
}

Solid boxMinusCylinder(double side, double height, double radius, int segments)
{
    Solid solid;
    solid.name = "BoxMinusCylinder";
    const double half = side / 2.0;
    auto ring = [&](int i, double scale, double y) {
        // The remainder brings i = segments back to angle 0, so the last quad ends on exactly the
        // corners the first began with and the seam can be welded.
        const double angle = 2.0 * std::numbers::pi * (i % segments) / segments;
        const double c = std::cos(angle), s = std::sin(angle);
        // The square's ring: the ray of angle meets the box's side.
        const double reach = scale > 0.0 ? scale : half / std::max(std::fabs(c), std::fabs(s));
        return Point{reach * c, y, reach * s};
    };
    for (int i = 0; i < segments; ++i)
    {
        // The direction through the middle of the segment points out of the box's wall; reversed,
        // it points out of the hole's wall, where the outside of the solid is towards the axis.
        const double angle = 2.0 * std::numbers::pi * (i + 0.5) / segments;
        const Point radial{std::cos(angle), 0.0, std::sin(angle)};
        for (double y : {0.0, height})
            addQuad(solid, {ring(i, radius, y), ring(i, 0.0, y), ring(i + 1, 0.0, y), ring(i + 1, radius, y)},
                    {0.0, y > 0.0 ? 1.0 : -1.0, 0.0});
        addQuad(solid, {ring(i, 0.0, 0.0), ring(i + 1, 0.0, 0.0), ring(i + 1, 0.0, height), ring(i, 0.0, height)},
                radial);
        addQuad(solid, {ring(i, radius, 0.0), ring(i + 1, radius, 0.0), ring(i + 1, radius, height),
                        ring(i, radius, height)},
                {-radial[0], 0.0, -radial[2]});
    }
    // The hole is made of `segments` triangles of area radius² * sin(2 pi / segments) / 2, a
    // little less than the circle. With radius 0.75 and 32 segments it is about 1.756 (the circle
    // has 1.767), so a 4 x 1 x 4 box keeps about 14.244.
    const double hole = 0.5 * segments * radius * radius * std::sin(2.0 * std::numbers::pi / segments);
    solid.volume = (side * side - hole) * height;
    return solid;
}

Solid rippledTorus(int segments)
{
    Solid solid;
    solid.name = "RippledTorus";
    const auto at = [segments](int ring, int tube) {
        const double u = 2.0 * std::numbers::pi * ring / segments, v = 2.0 * std::numbers::pi * tube / segments;
        // The tube's radius stays between 0.75 and 1.25, well below the ring radius of 2, so the
        // tube does not reach the axis.
        const double r = 1.0 + 0.25 * std::sin(5.0 * u) * std::cos(3.0 * v);
        return Point{(2.0 + r * std::cos(v)) * std::cos(u), r * std::sin(v), (2.0 + r * std::cos(v)) * std::sin(u)};
    };
    for (int ring = 0; ring < segments; ++ring)
        for (int tube = 0; tube < segments; ++tube)
        {
            // The outward direction is that of a smooth torus at the quad's middle; the ripple
            // tilts the real normal, but addQuad needs just the side.
            const double u = 2.0 * std::numbers::pi * (ring + 0.5) / segments;
            const double v = 2.0 * std::numbers::pi * (tube + 0.5) / segments;
            addQuad(solid, {at(ring, tube), at(ring + 1, tube), at(ring + 1, tube + 1), at(ring, tube + 1)},
                    {std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)});
        }
    // Each triangle with the origin spans a signed tetrahedron; together they fill the solid.
    const auto& p = solid.points;
    for (std::size_t t = 0; t + 2 < solid.triangles.size(); t += 3)
    {
        const float* a = &p[3 * solid.triangles[t]];
        const float* b = &p[3 * solid.triangles[t + 1]];
        const float* c = &p[3 * solid.triangles[t + 2]];
        // A sixth of a · (b × c). Triangles that face the origin count negative, so the sum
        // depends on the outward winding addQuad gave. It uses the stored float points, so the
        // volume is that of the mesh and not of the ideal surface.
        solid.volume += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) +
                         double(a[1]) * (double(b[2]) * c[0] - double(b[0]) * c[2]) +
                         double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) /
                        6.0;
    }
    return solid;
}

std::vector<Solid> referenceSolids()
{
    // By cube count the volumes are 2 for the box, 7 for the L-shape and 12 for the staircase,
    // which is two layers of six.
    return {cubeUnion("Box", {{0, 0, 0}, {1, 0, 0}}),
            cubeUnion("LShape", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}),
            boxMinusCylinder(4.0, 1.0, 0.75, 32),
            cubeUnion("Staircase", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0},
                                    {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}})};
}
}
