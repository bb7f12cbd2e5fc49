/*
 * Collects gizmo vertices in a CPU array and turns them into a vertex buffer. The calls go
 * beginVertices, then lockVertices for each run of vertices, then endVertices. vertexCount is both
 * the write position and the final vertex count, and a replaced buffer goes through
 * GPUBuffer::delayRelease.
 */
#include "engine/gizmo/GizmoTransformVertices.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"

#include <utility>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kFloatsPerGizmoVertex = GizmoTransformShape::VertexStride / sizeof(float);
constexpr std::uint32_t kGizmoVertexUsage = 6;
}

GizmoTransformVertices::~GizmoTransformVertices()
{
    GPUBuffer::delayRelease(std::exchange(vertexBuffer, nullptr), m_pName);
    vertexCount = 0;
    m_nVertexCapacity = 0;
}

void GizmoTransformVertices::beginVertices()
{
    if (m_pVertices == nullptr)
        m_pVertices.reset(new float[std::size_t(m_nVertexCapacity) * kFloatsPerGizmoVertex]);
    m_bWriting = true;
    GPUBuffer::delayRelease(std::exchange(vertexBuffer, nullptr), m_pName);
    releaseOtherBuffers();
    vertexCount = 0;
}

bool GizmoTransformVertices::lockVertices(std::uint32_t n, float*& out)
{
    // With the capacity of 2,048 and 2,000 vertices written, 48 more fit and 49 are refused.
    if (!m_bWriting || std::uint32_t(vertexCount) + n > m_nVertexCapacity)
        return false;
    out = m_pVertices.get() + std::size_t(vertexCount) * kFloatsPerGizmoVertex;
    vertexCount = static_cast<std::uint16_t>(vertexCount + n);
    return true;
}

void GizmoTransformVertices::endVertices()
{
    Renderer* renderer = Renderer::current();
    // With nothing written or no current renderer no buffer is made, so vertexBuffer stays null
    // after beginVertices.
    if (m_bWriting && renderer != nullptr && vertexCount != 0)
    {
        Buffer data(vertexCount * VertexStride, m_pVertices.get(), false);
        GPUBuffer::delayRelease(std::exchange(vertexBuffer, renderer->createVertexBuffer(kGizmoVertexUsage, data)),
                                m_pName);
    }
    m_bWriting = false;
}

void GizmoTransformVertices::setPartColor(std::size_t index, const Vector3& colour)
{
    if (index < partColours.size())
        partColours[index] = colour;
    else
        partColours.push_back(colour);
}
}
