#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"
#include "engine/rendercore/Renderable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Material;
class RenderInput;
}

namespace QUADRON
{
// One vertex of a plane node's quad, 24 bytes, native float order:
//   bytes  0-11  position             3 floats  local coordinates, drawn as they are
//   bytes 12-19  texture coordinates  2 floats  u, v
//   bytes 20-23  colour               4 bytes   R, G, B, A
// The shader reads them as "inPosition", "inTexCoord" and "inColor".
struct PlaneNodeVertexFormat
{
    float position[3];
    float uv[2];
    std::uint8_t color[4];
};
static_assert(sizeof(PlaneNodeVertexFormat) == 24);

// The geometry and drawing state of one plane node's quad, drawn with the tess manager's shared
// quad indices from a vertex buffer made afresh on every upload. Main thread only.
class PlaneNodeRenderer
{
public:
    static constexpr std::uint32_t VertexStride = sizeof(PlaneNodeVertexFormat);

    // Holds one reference to the material, which may be null: such a renderer draws nothing.
    explicit PlaneNodeRenderer(ZEPH::Material* material);
    ~PlaneNodeRenderer();
    PlaneNodeRenderer(const PlaneNodeRenderer&) = delete;
    PlaneNodeRenderer& operator=(const PlaneNodeRenderer&) = delete;

    // The quad of the four corners in the table order bottom-left, bottom-right, top-right,
    // top-left, all of the colour.
    void buildQuad(const ZEPH::Vector3& bottomLeft, const ZEPH::Vector3& bottomRight, const ZEPH::Vector3& topRight,
                   const ZEPH::Vector3& topLeft, const ZEPH::Color& colour);
    // The vertices into a new dynamic vertex buffer; the render input is made at the first call.
    void upload();
    // The renderable onto the scene manager's queue "Scene" for this frame, when it has geometry.
    void queueForFrame();

    bool hasGeometry() const { return m_bHasGeometry; }
    const std::vector<PlaneNodeVertexFormat, ZEPH::SA<PlaneNodeVertexFormat>>& getVertices() const { return m_vertices; }
    ZEPH::Material* getMaterial() const { return m_pMaterial; }
    ZEPH::Renderable& getRenderable() { return m_renderable; }
    ZEPH::RenderInput* getRenderInput() const { return m_pRenderInput.get(); }

private:
    std::vector<PlaneNodeVertexFormat, ZEPH::SA<PlaneNodeVertexFormat>> m_vertices;
    ZEPH::Material* m_pMaterial = nullptr;
    std::unique_ptr<ZEPH::GPUBuffer> m_pVertexBuffer;
    std::unique_ptr<ZEPH::RenderInput> m_pRenderInput;
    ZEPH::Renderable m_renderable{nullptr};
    bool m_bInputReady = false;
    bool m_bHasGeometry = false;
    bool m_bKeepVertices = true;
};
}
