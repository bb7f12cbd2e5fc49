/*
 * Stores vertices and triangle indices in malloc'd arrays that grow on demand, and widens the
 * bounds with each vertex. Indices are stored as given, without a check against the vertex count.
 */
#include "engine/navigation/NavigationGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kFirstGeometryCapacity = 8;

// Capacity counts entries of entrySize values: a first triangle array holds 8 * 3 = 24 indices.
// Entries move by memcpy, so T must be copyable as bytes. If malloc fails it throws before old or
// capacity changes, leaving the geometry usable.
template <typename T>
T* grownGeometryArray(T* old, std::int32_t count, std::int32_t& capacity, std::int32_t entrySize)
{
    const std::int32_t grown = capacity == 0 ? kFirstGeometryCapacity : capacity * 2;
    T* array = static_cast<T*>(std::malloc(sizeof(T) * static_cast<std::size_t>(grown * entrySize)));
    if (array == nullptr)
        throw std::bad_alloc();
    if (count > 0)
        std::memcpy(array, old, sizeof(T) * static_cast<std::size_t>(count * entrySize));
    std::free(old);
    capacity = grown;
    return array;
}
}

NavigationGeometry::~NavigationGeometry() { release(); }

void NavigationGeometry::addVertex(const Vector3& vertex)
{
    if (m_nVertexCount == m_nVertexCapacity)
        m_pVertices = grownGeometryArray(m_pVertices, m_nVertexCount, m_nVertexCapacity, 1);
    m_pVertices[m_nVertexCount++] = vertex;
    m_bounds.mergePoint(vertex);
}

void NavigationGeometry::addTriangle(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (m_nTriangleCount == m_nTriangleCapacity)
        m_pTriangles = grownGeometryArray(m_pTriangles, m_nTriangleCount, m_nTriangleCapacity, 3);
    std::int32_t* triangle = m_pTriangles + m_nTriangleCount * 3;
    triangle[0] = a;
    triangle[1] = b;
    triangle[2] = c;
    ++m_nTriangleCount;
}

// Resets everything to the starting state, so it can be called twice or followed by new vertices.
void NavigationGeometry::release()
{
    std::free(m_pVertices);
    std::free(m_pTriangles);
    m_pVertices = nullptr;
    m_pTriangles = nullptr;
    m_nVertexCount = m_nVertexCapacity = 0;
    m_nTriangleCount = m_nTriangleCapacity = 0;
    m_bounds.setEmpty();
}
}
