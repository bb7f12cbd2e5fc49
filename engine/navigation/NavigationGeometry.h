#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace ZEPH
{
// The triangles a navigation mesh is built from. Both arrays grow by doubling from 8 entries;
// the bounds stay empty until the first vertex.
class NavigationGeometry
{
public:
    NavigationGeometry() = default;
    NavigationGeometry(const NavigationGeometry&) = delete;
    NavigationGeometry& operator=(const NavigationGeometry&) = delete;
    ~NavigationGeometry();

    void addVertex(const Vector3& vertex);
    void addTriangle(std::int32_t a, std::int32_t b, std::int32_t c);
    // Frees both arrays; the counts become 0 and the bounds empty.
    void release();

    const float* getVertices() const { return reinterpret_cast<const float*>(m_pVertices); }
    const Vector3* getVertexArray() const { return m_pVertices; }
    std::int32_t getVertexCount() const { return m_nVertexCount; }
    const std::int32_t* getTriangles() const { return m_pTriangles; }
    std::int32_t getTriangleCount() const { return m_nTriangleCount; }
    const Box& getBounds() const { return m_bounds; }

private:
    Vector3* m_pVertices = nullptr;
    std::int32_t m_nVertexCount = 0;
    std::int32_t m_nVertexCapacity = 0;
    std::int32_t* m_pTriangles = nullptr;
    std::int32_t m_nTriangleCount = 0;
    std::int32_t m_nTriangleCapacity = 0;
    Box m_bounds;
};

// The name the terrain that fills it gives the navigation's input.
using NavigationInputMesh = NavigationGeometry;
}
