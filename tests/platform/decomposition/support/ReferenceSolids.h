#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Closed solids for the decomposition tests and benchmarks, in the form the decomposition
// takes. Every face carries its own corners, as CSG output does, so the decomposer sees a
// closed mesh only once coincident corners are welded.
namespace DecompositionFixtures
{
struct Solid
{
    std::string name;
    std::vector<float> points;            // x, y, z a point
    std::vector<std::uint32_t> triangles; // counter-clockwise seen from outside
    double volume = 0.0;
};

// The union of unit cubes at the given cells.
Solid cubeUnion(std::string name, const std::vector<std::array<int, 3>>& cubes);
// A side x height x side box with a vertical hole through its middle: a prism of `segments`
// sides (a multiple of 8, so the box's corners lie on the rays of the hole's corners) in the
// circle of the given radius.
Solid boxMinusCylinder(double side, double height, double radius, int segments);

// A torus around the y axis (ring radius 2) whose tube, of radius about 1, ripples: `segments`
// quads around the ring and as many around the tube. A long search for HACD.
Solid rippledTorus(int segments);

// The solids the benchmark compares: a box, an L-shape, a box minus a cylinder and a
// staircase.
std::vector<Solid> referenceSolids();
}
