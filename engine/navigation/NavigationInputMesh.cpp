/*
 * Appends vertices and triangles to flat vectors, growing each by a capacity the caller holds.
 */
#include "engine/navigation/NavigationInputMesh.h"

namespace ZEPH
{
namespace
{
template <typename T>
void growFor(std::vector<T>& array, std::int32_t count, std::int32_t& capacity)
{
    if (count + 1 <= capacity)
        return;
    // With 20 entries and a stale capacity of 8, this gives 16 and the loop 32, enough for entry
    // 21; 96 values are then reserved, three per entry.
    capacity = capacity <= 0 ? 8 : capacity * 2;
    while (capacity < count + 1)
        capacity *= 2;
    array.reserve(static_cast<std::size_t>(capacity) * 3);
}
}

void NavigationInputMesh::addVertex(float x, float y, float z, std::int32_t& capacity)
{
    growFor(m_vertices, getVertexCount(), capacity);
    m_vertices.insert(m_vertices.end(), {x, y, z});
    m_bounds.mergePoint(Vector3(x, y, z));
}

void NavigationInputMesh::addTriangle(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t& capacity)
{
    growFor(m_triangles, getTriangleCount(), capacity);
    m_triangles.insert(m_triangles.end(), {a, b, c});
}
}
