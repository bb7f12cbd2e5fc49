#pragma once

#include "engine/gizmo/GizmoRenderables.h"

#include <memory>

namespace ZEPH
{
// What both transform gizmo renderables share: vertices written through lockVertices between
// beginVertices and endVertices (at most 2,048 of 24 bytes), part matrices and colours. The
// vertex buffer is owned.
class GizmoTransformVertices : public GizmoTransformShape, public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::uint16_t VertexCapacity = 2048;

    virtual ~GizmoTransformVertices();
    GizmoTransformVertices(const GizmoTransformVertices&) = delete;
    GizmoTransformVertices& operator=(const GizmoTransformVertices&) = delete;

    // An empty CPU array; the previous buffers are released. The array is kept from frame to
    // frame: the gizmos rebuild their vertices every frame.
    void beginVertices();
    // The next n vertices to write; false, with nothing changed, past the capacity or outside
    // beginVertices and endVertices.
    bool lockVertices(std::uint32_t n, float*& out);
    // The vertex buffer from what was written; the array stays for the next beginVertices.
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
    void setPartColor(std::size_t index, const Vector3& colour);

    std::uint16_t getVertexCapacity() const { return m_nVertexCapacity; }

protected:
    GizmoTransformVertices(std::int32_t kind, const char* bufferName) : GizmoTransformShape(kind), m_pName(bufferName)
    {
    }
    // Releases the buffers the renderable owns besides the vertices.
    virtual void releaseOtherBuffers() {}
    const char* bufferName() const { return m_pName; }

private:
    std::unique_ptr<float[]> m_pVertices;
    bool m_bWriting = false;
    std::uint16_t m_nVertexCapacity = VertexCapacity;
    const char* m_pName;
};
}
