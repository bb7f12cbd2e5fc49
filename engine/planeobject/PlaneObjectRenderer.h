#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"
#include "engine/planeobject/PlaneObjectVertexFormat.h"
#include "engine/rendercore/Renderable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Material;
class RenderInput;

// The quads of the planes of one material in one vertex buffer, drawn as one renderable
// through the shared quad index buffer. A plane keeps its four vertices until it leaves; the
// last quad then fills its gap, so every change touches four vertices. Main thread only.
class PlaneObjectRenderer
{
public:
    static constexpr std::uint32_t VertexStride = sizeof(PlaneObjectVertexFormat);

    explicit PlaneObjectRenderer(Material* material);
    ~PlaneObjectRenderer();
    PlaneObjectRenderer(const PlaneObjectRenderer&) = delete;
    PlaneObjectRenderer& operator=(const PlaneObjectRenderer&) = delete;

    // Corners top left, bottom right, bottom left, top right; colour channels 0..1.
    void setQuad(std::int32_t id, const std::array<Vector3, 4>& corners, const std::array<float, 4>& color);
    void removeQuad(std::int32_t id);
    // Uploads the vertices written since the last upload.
    void updateBuffers();

    static std::uint32_t packColor(const std::array<float, 4>& color);

    bool holds(std::int32_t id) const { return m_slots.count(id) != 0; }
    // Index of the plane's first vertex + 1; 0 when the plane has no quad here.
    std::int32_t getSlot(std::int32_t id) const;
    std::uint32_t getQuadCount() const { return static_cast<std::uint32_t>(m_vertices.size() / 4); }
    // Room for one more plane within the shared quad index buffer.
    bool hasRoom() const;
    const std::vector<PlaneObjectVertexFormat, SA<PlaneObjectVertexFormat>>& getVertices() const { return m_vertices; }
    Material* getSourceMaterial() const { return m_pSourceMaterial; }
    bool isChanged() const { return m_bChanged; }
    bool hasGeometry() const { return m_bHasGeometry; }
    Renderable& getRenderable() { return m_renderable; }
    GPUBuffer* getVertexBuffer() const { return m_pVertexBuffer.get(); }

private:
    void markDirty(std::uint32_t firstVertex);
    // Writes the dirty vertices into the buffer when it has the array's size; false otherwise.
    bool writeDirtyRange();

    // Kept after an upload: later changes rewrite their own quads in it.
    std::vector<PlaneObjectVertexFormat, SA<PlaneObjectVertexFormat>> m_vertices;
    Material* m_pMaterial = nullptr;
    std::unique_ptr<GPUBuffer> m_pVertexBuffer;
    std::unique_ptr<RenderInput> m_pRenderInput;
    Renderable m_renderable{nullptr};
    bool m_bInitialised = false;
    bool m_bHasGeometry = false;
    Material* m_pSourceMaterial = nullptr;
    // Looked up for every changed plane each frame.
    std::unordered_map<std::int32_t, std::int32_t> m_slots;
    // Plane id of each quad, for the move of the last quad into a gap.
    std::vector<std::int32_t, SA<std::int32_t>> m_quadOwners;
    bool m_bChanged = true;
    // Vertices [first, end) written since the last upload.
    std::uint32_t m_nDirtyFirst = 0;
    std::uint32_t m_nDirtyEnd = 0;
};
}
