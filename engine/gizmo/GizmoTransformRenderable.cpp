/*
 * Manages the index buffer and the visibility bits that this renderable adds to its vertex base.
 */
#include "engine/gizmo/GizmoTransformRenderable.h"

#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"

#include <new>
#include <utility>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kGizmoIndexUsage = 4;
}

GizmoTransformRenderable* GizmoTransformRenderable::create(std::int32_t kind)
{
    try
    {
        return new GizmoTransformRenderable(kind);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

GizmoTransformRenderable::GizmoTransformRenderable(std::int32_t kind)
    : GizmoTransformVertices(kind, "GizmoTransformRenderable")
{
    scale = 0.0f;
}

// The release must run here: a virtual call from the base's destructor would no longer reach this
// class's override.
GizmoTransformRenderable::~GizmoTransformRenderable() { releaseOtherBuffers(); }

void GizmoTransformRenderable::releaseOtherBuffers()
{
    // The exchange leaves null behind, so a second call does not release the same buffer again.
    GPUBuffer::delayRelease(std::exchange(indexBuffer, nullptr), bufferName());
}

void GizmoTransformRenderable::setIndices(const std::vector<std::uint16_t>& indices)
{
    // Released before the checks, so an empty array leaves the renderable with no index buffer.
    releaseOtherBuffers();
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || indices.empty())
        return;
    Buffer data(static_cast<std::uint32_t>(indices.size() * sizeof(std::uint16_t)),
                const_cast<std::uint16_t*>(indices.data()), false);
    indexBuffer = renderer->createIndexBuffer(kGizmoIndexUsage, data);
}

void GizmoTransformRenderable::setPartVisible(std::size_t bit, bool on)
{
    if (bit < partVisibility.size())
        partVisibility[bit] = on;
}
}
