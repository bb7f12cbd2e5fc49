/*
 * Builds the enlarged copy of a sub-mesh's vertices from which an outline can be drawn. Vertices
 * that share a position but differ in normal, as at a hard edge, must move together or the hull
 * would split there. So the vertices are sorted by value, coincident neighbours are gathered into
 * groups, and each group is pushed by the width along its summed normal. The result stays in
 * m_outlineData and, when a renderer exists, also goes to m_pOutlineBuffer.
 */
#include "engine/image/PixelFormat.h"
#include "engine/model/SubMesh.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace ZEPH
{
namespace
{
// The view of a vertex the outline reads: position then normal, both three 32-bit floats.
struct MeshVertexFormat
{
    float position[3];
    float normal[3];
};

constexpr float kOutlineSamePosition = 1e-5f;
constexpr float kOutlineNormalEpsilon = 1e-8f;

// A vector too short to divide by is returned as it is, so a zero normal stays zero and causes no
// push.
Vector3 outlineNormalised(const Vector3& v)
{
    const float length = v.length();
    return length > kOutlineNormalEpsilon ? v / length : v;
}

// The sort key of a vertex: position then normal, each float mapped to an unsigned word in the
// order of its value (-0 as +0), so that a NaN from a mesh file still sorts somewhere fixed and
// std::sort sees a strict weak order.
using OutlineSortKey = std::array<std::uint32_t, 6>;

// Negative floats grow in bits as they fall in value, so they are inverted, and the others get the
// top bit to sort above them: -1 becomes 0x407FFFFF, 0 becomes 0x80000000, 1 becomes 0xBF800000.
std::uint32_t orderedBits(float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value + 0.0f);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

OutlineSortKey outlineSortKey(const MeshVertexFormat& vertex)
{
    return {orderedBits(vertex.position[0]), orderedBits(vertex.position[1]), orderedBits(vertex.position[2]),
            orderedBits(vertex.normal[0]),   orderedBits(vertex.normal[1]),   orderedBits(vertex.normal[2])};
}

bool outlineLayout(const SubMesh::Declaration& declaration, std::uint32_t stride)
{
    return stride >= sizeof(MeshVertexFormat) && declaration.size() >= 2 && declaration[0].semantic == 0 &&
           declaration[0].format == PF_RGB32_FLOAT && declaration[1].semantic == 1 &&
           declaration[1].format == PF_RGB32_FLOAT;
}
}

void SubMesh::buildOutline(float width)
{
    if (std::fabs(m_fOutlineWidth - width) < 1e-5f)
        return;
    if (!outlineLayout(m_declaration, m_nVertexStride))
        return;
    m_fOutlineWidth = width;
    delete m_pOutlineBuffer;
    m_pOutlineBuffer = nullptr;
    if (!m_outlineData.copyFrom(m_vertexData))
        return;

    std::vector<MeshVertexFormat> vertices(m_nVertexCount);
    std::vector<OutlineSortKey> keys(m_nVertexCount);
    std::vector<std::uint32_t> order(m_nVertexCount);
    for (std::uint32_t i = 0; i < m_nVertexCount; ++i)
    {
        std::memcpy(&vertices[i], m_vertexData.data() + std::size_t(i) * m_nVertexStride, sizeof(MeshVertexFormat));
        keys[i] = outlineSortKey(vertices[i]);
        order[i] = i;
    }
    // Only indices are sorted, so the outline keeps the vertex order of the mesh and its index
    // data still fits.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });

    auto positionOf = [&](std::uint32_t i) {
        return Vector3(vertices[i].position[0], vertices[i].position[1], vertices[i].position[2]);
    };
    auto normalOf = [&](std::uint32_t i) {
        return Vector3(vertices[i].normal[0], vertices[i].normal[1], vertices[i].normal[2]);
    };
    std::size_t groupStart = 0;
    Vector3 groupNormal(0.0f, 0.0f, 0.0f);
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        groupNormal += outlineNormalised(normalOf(order[k]));
        const bool last = k + 1 == order.size();
        // Neighbours in sorted order are compared, and a NaN distance fails the test, which closes
        // the group.
        if (!last && (positionOf(order[k + 1]) - positionOf(order[k])).length() < kOutlineSamePosition)
            continue;
        // Normals (1,0,0) and (0,1,0) sum to (1,1,0); with width 0.1 both vertices move by about
        // (0.071, 0.071, 0). Opposite normals cancel and leave the group in place.
        const Vector3 push = outlineNormalised(groupNormal) * width;
        for (std::size_t member = groupStart; member <= k; ++member)
        {
            const Vector3 moved = positionOf(order[member]) + push;
            const float values[3] = {moved.x, moved.y, moved.z};
            // Just the position is overwritten; the other attributes keep the values copied from
            // m_vertexData.
            std::memcpy(m_outlineData.data() + std::size_t(order[member]) * m_nVertexStride, values, sizeof(values));
        }
        groupStart = k + 1;
        groupNormal = Vector3(0.0f, 0.0f, 0.0f);
    }
    if (Renderer* renderer = Renderer::current(); renderer != nullptr && !m_outlineData.empty())
    {
        Buffer wrapper(static_cast<std::uint32_t>(m_outlineData.size()), m_outlineData.data(), false);
        m_pOutlineBuffer = renderer->createBuffer(GPUBuffer::Vertex, StaticUsage, wrapper);
    }
}
}
