#pragma once

#include <cstdint>
#include <vector>

namespace Platform
{
// A triangle mesh whose coincident vertices share one index: CSG output has T-junctions and
// repeated corners, and the decomposer builds its face graph from shared vertices.
struct WeldedMesh
{
    std::vector<double> points; // x, y, z a point
    std::vector<long> triangles;
};

// Joins vertices closer than tolerance and drops triangles that collapse or name a missing
// vertex.
WeldedMesh weldVertices(const float* points, std::uint32_t pointCount, const std::uint32_t* triangles,
                        std::uint32_t triangleCount, double tolerance);
}
