#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ZEPH
{
// The triangles of the filled polygons drawn in one frame, as triangle fans around their
// centres, in the layout of the irregular renderer's vertex buffer: 30 triangles at most.
class IrregularTriangleStore
{
public:
    // 16 bytes: position, then the colour packed red in the lowest byte to alpha in the top.
    struct Vertex
    {
        float x;
        float y;
        float z;
        std::uint32_t colour;
    };
    static constexpr std::int32_t MaxTriangles = 30;
    static constexpr std::size_t MinPoints = 3;
    static constexpr std::size_t MaxPoints = 30;
    using Points = std::vector<Vector3, SA<Vector3>>;

    // One triangle per point, (point i - 1, point i, centre) and (last, first, centre), with x
    // and y rounded to whole pixels. False, and nothing added, for fewer than 3 or more than
    // 30 points (silently) or when the triangles do not fit (logged).
    bool addTriangleFan(const Vector3& centre, const Color& colour, const Points& points);
    void clear();

    const Vertex* vertices() const { return m_vertices.data(); }
    std::int32_t getVertexCount() const { return m_nVertexCount; }
    std::int32_t getTriangleCount() const { return m_nTriangleCount; }

private:
    void addVertex(const Vector3& position, std::uint32_t colour);

    std::array<Vertex, MaxTriangles * 3> m_vertices{};
    std::int32_t m_nVertexCount = 0;
    std::int32_t m_nTriangleCount = 0;
};
static_assert(sizeof(IrregularTriangleStore::Vertex) == 16);
}
