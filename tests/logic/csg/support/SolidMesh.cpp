/*
 * Makes closed test solids as indexed triangle meshes and measures such meshes. The builders for
 * box, sphere and cylinder lay down points, join them by index without regard to winding, and
 * finish with orientAround, which turns the triangles outward. The measurements rely on that
 * winding for their sign: signedVolume and windingNumber come out positive for an outward-facing
 * solid. Bounds and distance ignore the winding.
 */
#include "tests/logic/csg/support/SolidMesh.h"

#include <algorithm>
#include <cmath>

namespace CsgJudge
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

Point operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point operator+(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point operator*(const Point& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point cross(const Point& a, const Point& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Point& a) { return std::sqrt(dot(a, a)); }

// Every shape made here is convex around its centre, so each triangle faces away from it.
void orientAround(Mesh& mesh, const Point& centre)
{
    for (auto& t : mesh.triangles)
    {
        const Point& a = mesh.points[std::size_t(t[0])];
        const Point& b = mesh.points[std::size_t(t[1])];
        const Point& c = mesh.points[std::size_t(t[2])];
        const Point middle = (a + b + c) * (1.0 / 3.0);
        // A negative product means that the normal points towards the centre; swapping two corners
        // reverses it. The test holds only while the centre lies inside a convex shape, so a
        // concave shape would need its own winding.
        if (dot(cross(b - a, c - a), middle - centre) < 0.0)
            std::swap(t[1], t[2]);
    }
}

// Takes the corners row by row, a b over c d, not around the rim. Both triangles share the
// diagonal a-d and run along it in opposite directions, so they face the same way.
void addQuad(Mesh& mesh, int a, int b, int c, int d)
{
    mesh.triangles.push_back({a, b, d});
    mesh.triangles.push_back({a, d, c});
}

// Finds which part of the triangle is nearest by testing the corners, then the edges, and falling
// through to the interior. For a = (0, 0, 0), b = (2, 0, 0), c = (0, 2, 0) and p = (1, -1, 0), d1
// = 2, d3 = -2 and vc = -8, so edge ab is chosen and the answer is a + ab * (2 / 4) = (1, 0, 0).
Point closestOnTriangle(const Point& p, const Point& a, const Point& b, const Point& c)
{
    const Point ab = b - a;
    const Point ac = c - a;
    const Point ap = p - a;
    const double d1 = dot(ab, ap);
    const double d2 = dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0)
        return a;
    const Point bp = p - b;
    const double d3 = dot(ab, bp);
    const double d4 = dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3)
        return b;
    // vc, vb and va are the unscaled barycentric weights of c, b and a; one that is not positive
    // puts p on or beyond the opposite edge. The edge divisors equal the squared edge lengths, so
    // they are nonzero unless the edge has collapsed to a point.
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
        return a + ab * (d1 / (d1 - d3));
    const Point cp = p - c;
    const double d5 = dot(ab, cp);
    const double d6 = dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6)
        return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
        return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // p projects inside the triangle, so the weights are positive and dividing by their sum makes
    // them add up to 1.
    const double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}
}

Mesh makeBox(const Point& min, const Point& max)
{
    Mesh mesh;
    // The bits of i choose the sides: 4 for x, 2 for y, 1 for z. Point 5 is (max.x, min.y, max.z),
    // and the quads below are index sets with one bit held fixed.
    for (int i = 0; i < 8; ++i)
        mesh.points.push_back({(i & 4) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 1) ? max.z : min.z});
    addQuad(mesh, 0, 1, 2, 3); // x = min
    addQuad(mesh, 4, 5, 6, 7); // x = max
    addQuad(mesh, 0, 1, 4, 5); // y = min
    addQuad(mesh, 2, 3, 6, 7); // y = max
    addQuad(mesh, 0, 2, 4, 6); // z = min
    addQuad(mesh, 1, 3, 5, 7); // z = max
    orientAround(mesh, (min + max) * 0.5);
    return mesh;
}

// Poles on the y axis with stacks - 1 rings between them, so stacks must be at least 2 and slices
// at least 3. With 8 slices and 4 stacks there are 1 + 3 * 8 + 1 = 26 points and 48 triangles.
Mesh makeSphere(const Point& centre, double radius, int slices, int stacks)
{
    Mesh mesh;
    mesh.points.push_back(centre + Point{0.0, radius, 0.0});
    for (int i = 1; i < stacks; ++i)
    {
        const double phi = kPi * i / stacks;
        for (int j = 0; j < slices; ++j)
        {
            const double theta = 2.0 * kPi * j / slices;
            mesh.points.push_back(centre + Point{radius * std::sin(phi) * std::cos(theta), radius * std::cos(phi),
                                                 radius * std::sin(phi) * std::sin(theta)});
        }
    }
    mesh.points.push_back(centre - Point{0.0, radius, 0.0});
    const int bottom = int(mesh.points.size()) - 1;
    // Rings count from 1, after the top pole at index 0. The remainder closes the ring: with 8
    // slices, ring(1, 8) is point 1 again, so the seam shares its points and leaves no gap.
    const auto ring = [slices](int i, int j) { return 1 + (i - 1) * slices + (j % slices); };
    for (int j = 0; j < slices; ++j)
    {
        mesh.triangles.push_back({0, ring(1, j + 1), ring(1, j)});
        for (int i = 1; i + 1 < stacks; ++i)
            addQuad(mesh, ring(i, j), ring(i, j + 1), ring(i + 1, j), ring(i + 1, j + 1));
        mesh.triangles.push_back({bottom, ring(stacks - 1, j), ring(stacks - 1, j + 1)});
    }
    orientAround(mesh, centre);
    return mesh;
}

Mesh makeCylinder(const Point& centre, double radius, double height, int slices)
{
    Mesh mesh;
    for (int level = 0; level < 2; ++level)
        for (int j = 0; j < slices; ++j)
        {
            const double theta = 2.0 * kPi * j / slices;
            mesh.points.push_back(centre + Point{radius * std::cos(theta), (level == 0 ? 0.5 : -0.5) * height,
                                                 radius * std::sin(theta)});
        }
    // Read before the centres are added, so it is the index of the upper one: 12 for 6 slices,
    // with the lower centre at 13. The upper rim is 0 to slices - 1 and the lower rim follows it.
    const int top = int(mesh.points.size());
    mesh.points.push_back(centre + Point{0.0, 0.5 * height, 0.0});
    mesh.points.push_back(centre - Point{0.0, 0.5 * height, 0.0});
    for (int j = 0; j < slices; ++j)
    {
        const int next = (j + 1) % slices;
        addQuad(mesh, j, next, slices + j, slices + next);
        mesh.triangles.push_back({top, next, j});
        mesh.triangles.push_back({top + 1, slices + j, slices + next});
    }
    orientAround(mesh, centre);
    return mesh;
}

// Turns about y by yaw, then about x by pitch, then moves; the order matters. With both angles at
// 90 degrees, (1, 0, 0) goes to (0, 0, -1) and then to (0, 1, 0). Rotation and shift keep winding
// and volume.
Mesh transformed(const Mesh& mesh, double yaw, double pitch, const Point& offset)
{
    Mesh out = mesh;
    const double cy = std::cos(yaw);
    const double sy = std::sin(yaw);
    const double cp = std::cos(pitch);
    const double sp = std::sin(pitch);
    for (Point& p : out.points)
    {
        const Point turned{cy * p.x + sy * p.z, p.y, -sy * p.x + cy * p.z};
        p = Point{turned.x, cp * turned.y - sp * turned.z, sp * turned.y + cp * turned.z} + offset;
    }
    return out;
}

// Sums the signed tetrahedra between the origin and each triangle. Parts outside the solid cancel
// only if the mesh is closed; otherwise the result depends on where the origin lies.
double signedVolume(const Mesh& mesh)
{
    double volume = 0.0;
    for (const auto& t : mesh.triangles)
        volume += dot(mesh.points[std::size_t(t[0])],
                      cross(mesh.points[std::size_t(t[1])], mesh.points[std::size_t(t[2])]));
    return volume / 6.0;
}

Bounds bounds(const Mesh& mesh)
{
    // Starts inverted so that the first point replaces both ends. A mesh without points returns
    // this inverted box.
    Bounds box{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
    for (const Point& p : mesh.points)
    {
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return box;
}

// Adds up the signed solid angles of the triangles seen from p and divides by the full sphere, 4
// pi. For a closed outward mesh that gives about 1 inside and 0 outside; p should lie off the
// surface, where the value jumps.
double windingNumber(const Mesh& mesh, const Point& p)
{
    double total = 0.0;
    for (const auto& t : mesh.triangles)
    {
        const Point a = mesh.points[std::size_t(t[0])] - p;
        const Point b = mesh.points[std::size_t(t[1])] - p;
        const Point c = mesh.points[std::size_t(t[2])] - p;
        const double la = length(a);
        const double lb = length(b);
        const double lc = length(c);
        const double numerator = dot(a, cross(b, c));
        const double denominator = la * lb * lc + dot(a, b) * lc + dot(a, c) * lb + dot(b, c) * la;
        // atan2 yields half the solid angle. It needs both arguments, because the denominator
        // turns negative once a triangle covers more than pi, and a plain quotient would lose
        // that.
        total += 2.0 * std::atan2(numerator, denominator);
    }
    return total / (4.0 * kPi);
}

// Unsigned, so it does not tell inside from outside. A mesh without triangles gives 1e300.
double distanceToSurface(const Mesh& mesh, const Point& p)
{
    double best = 1e300;
    for (const auto& t : mesh.triangles)
    {
        const Point closest = closestOnTriangle(p, mesh.points[std::size_t(t[0])], mesh.points[std::size_t(t[1])],
                                                mesh.points[std::size_t(t[2])]);
        best = std::min(best, length(p - closest));
    }
    return best;
}
}
