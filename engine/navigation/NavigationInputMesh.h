#pragma once

#include "engine/math/Box.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
// The input geometry of a navigation build: vertices (x, y, z floats), triangles (three indices
// each) and the box around every vertex added. The caller keeps the capacities it grows the
// arrays by (started at getVertexCapacity and getTriangleCapacity); a capacity below the count
// is grown past the count, so a stale one never loses a vertex or a triangle.
class NavigationInputMesh
{
public:
    // When count + 1 exceeds capacity, the capacity doubles (8 when 0) and the array is
    // reallocated with its vertices copied.
    void addVertex(float x, float y, float z, std::int32_t& capacity);
    // The same growth for the triangle array.
    void addTriangle(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t& capacity);

    std::int32_t getVertexCount() const { return static_cast<std::int32_t>(m_vertices.size() / 3); }
    std::int32_t getTriangleCount() const { return static_cast<std::int32_t>(m_triangles.size() / 3); }
    std::int32_t getVertexCapacity() const { return static_cast<std::int32_t>(m_vertices.capacity() / 3); }
    std::int32_t getTriangleCapacity() const { return static_cast<std::int32_t>(m_triangles.capacity() / 3); }
    // Three floats a vertex, three indices a triangle.
    const std::vector<float>& getVertices() const { return m_vertices; }
    const std::vector<std::int32_t>& getTriangles() const { return m_triangles; }
    const Box& getBounds() const { return m_bounds; }

private:
    std::vector<float> m_vertices;
    std::vector<std::int32_t> m_triangles;
    Box m_bounds;
};
}
