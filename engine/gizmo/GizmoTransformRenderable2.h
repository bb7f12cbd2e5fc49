#pragma once

#include "engine/gizmo/GizmoRenderables.h"

#include <memory>

namespace ZEPH
{
// The actor editor's transform gizmo, rebuilt every frame: unindexed vertices written through
// lockVertices between beginVertices and endVertices (at most 2,048), part matrices and colours.
class GizmoTransformRenderable2 : public GizmoTransformShape, public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::uint16_t VertexCapacity = 2048;

    // Null when it cannot be allocated.
    static GizmoTransformRenderable2* create(std::int32_t kind);
    virtual ~GizmoTransformRenderable2();
    GizmoTransformRenderable2(const GizmoTransformRenderable2&) = delete;
    GizmoTransformRenderable2& operator=(const GizmoTransformRenderable2&) = delete;

    // A fresh CPU array; the previous vertex buffer is released.
    void beginVertices();
    // The next n vertices to write; false, with nothing changed, past the capacity or before
    // beginVertices.
    bool lockVertices(std::uint32_t n, float*& out);
    // The vertex buffer from what was written; the CPU array is freed.
    void endVertices();

    void addInstanceMatrix(const Matrix4& matrix) { partMatrices.push_back(matrix); }
    // Keeps the storage.
    void clearInstanceMatrices() { partMatrices.clear(); }
    // The identity past the end.
    const Matrix4& getInstanceMatrix(std::size_t index) const
    {
        return index < partMatrices.size() ? partMatrices[index] : Matrix4::IDENTITY;
    }
    std::size_t instanceCount() const { return partMatrices.size(); }
    // Replaces the colour at index, or appends it when index is at or past the end.
    void setPartColour(std::size_t index, const Vector3& colour);

    std::uint16_t getVertexCapacity() const { return m_nVertexCapacity; }

private:
    explicit GizmoTransformRenderable2(std::int32_t kind) : GizmoTransformShape(kind) {}

    std::unique_ptr<float[]> m_pVertices;
    std::uint16_t m_nVertexCapacity = VertexCapacity;
};
}
