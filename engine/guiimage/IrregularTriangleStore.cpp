/*
 * Expands a polygon into separate triangles in a fixed array, taking either the whole fan or none
 * of it.
 */
#include "engine/guiimage/IrregularTriangleStore.h"

#include "engine/guiimage/GUIImageGeometry.h"
#include "engine/log/Log.h"

namespace ZEPH
{
bool IrregularTriangleStore::addTriangleFan(const Vector3& centre, const Color& colour, const Points& points)
{
    const std::size_t count = points.size();
    if (count < MinPoints || count > MaxPoints)
        return false;
    // With 25 triangles stored, a fan of 6 points finds 5 places left and is refused before a
    // vertex is written.
    if (m_nTriangleCount >= MaxTriangles || std::size_t(MaxTriangles - m_nTriangleCount) < count)
    {
        ZEPH_LOG_ERROR("triangle renderable num is full!");
        return false;
    }
    const std::uint32_t packed = colour.getAsABGR();
    for (std::size_t i = 1; i <= count; ++i)
    {
        addVertex(points[i - 1], packed);
        // The remainder closes the fan: for 4 points, i = 4 joins points[3] to points[0].
        addVertex(points[i % count], packed);
        addVertex(centre, packed);
        ++m_nTriangleCount;
    }
    return true;
}

void IrregularTriangleStore::addVertex(const Vector3& position, std::uint32_t colour)
{
    m_vertices[std::size_t(m_nVertexCount++)] =
        Vertex{GUIImageGeometry::round(position.x), GUIImageGeometry::round(position.y), position.z, colour};
}

void IrregularTriangleStore::clear()
{
    m_nVertexCount = 0;
    m_nTriangleCount = 0;
}
}
