#include "engine/gizmo/GizmoTransformRenderable2.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"

#include <new>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kFloatsPerGizmoVertex = GizmoTransformShape::VertexStride / sizeof(float);
}

GizmoTransformRenderable2* GizmoTransformRenderable2::create(std::int32_t kind)
{
    try
    {
        return new GizmoTransformRenderable2(kind);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

GizmoTransformRenderable2::~GizmoTransformRenderable2()
{
    GPUBuffer::delayRelease(vertexBuffer, "GizmoTransformRenderable2");
}

void GizmoTransformRenderable2::beginVertices()
{
    m_pVertices.reset(new float[std::size_t(m_nVertexCapacity) * kFloatsPerGizmoVertex]);
    GPUBuffer::delayRelease(std::exchange(vertexBuffer, nullptr), "GizmoTransformRenderable2");
    vertexCount = 0;
}

bool GizmoTransformRenderable2::lockVertices(std::uint32_t n, float*& out)
{
    if (m_pVertices == nullptr || std::uint32_t(vertexCount) + n > m_nVertexCapacity)
        return false;
    out = m_pVertices.get() + std::size_t(vertexCount) * kFloatsPerGizmoVertex;
    vertexCount = static_cast<std::uint16_t>(vertexCount + n);
    return true;
}

void GizmoTransformRenderable2::endVertices()
{
    Renderer* renderer = Renderer::current();
    if (m_pVertices != nullptr && renderer != nullptr && vertexCount != 0)
    {
        Buffer data(vertexCount * VertexStride, m_pVertices.get(), false);
        GPUBuffer::delayRelease(std::exchange(vertexBuffer, renderer->createVertexBuffer(6, data)),
                                "GizmoTransformRenderable2");
    }
    m_pVertices.reset();
}

void GizmoTransformRenderable2::setPartColour(std::size_t index, const Vector3& colour)
{
    if (index < partColours.size())
        partColours[index] = colour;
    else
        partColours.push_back(colour);
}
}
