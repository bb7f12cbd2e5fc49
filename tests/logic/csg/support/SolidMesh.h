#pragma once

#include <array>
#include <vector>

// Closed triangle meshes in plain doubles, shared by the CSG tests and benchmarks and by the
// independent judge (CgalBoolean.h) that they are compared with. Triangles run
// counter-clockwise seen from outside.
namespace CsgJudge
{
struct Point
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct Bounds
{
    Point min;
    Point max;
};

struct Mesh
{
    std::vector<Point> points;
    std::vector<std::array<int, 3>> triangles;
};

Mesh makeBox(const Point& min, const Point& max);
// A sphere of slices x (stacks - 1) x 2 triangles, poles on the y axis.
Mesh makeSphere(const Point& centre, double radius, int slices, int stacks);
// A cylinder along y from centre - height / 2 to centre + height / 2.
Mesh makeCylinder(const Point& centre, double radius, double height, int slices);
// The mesh turned by the angle (radians) about the y axis, then about the x axis, around the
// origin, then moved.
Mesh transformed(const Mesh& mesh, double yaw, double pitch, const Point& offset);

// Divergence-theorem volume; triangle soups count as well as closed meshes.
double signedVolume(const Mesh& mesh);
Bounds bounds(const Mesh& mesh);
// The generalised winding number: about 1 inside a closed mesh, 0 outside, also across small
// cracks of a soup.
double windingNumber(const Mesh& mesh, const Point& p);
double distanceToSurface(const Mesh& mesh, const Point& p);
}
