#pragma once

#include "engine/helpergeometry/SimplePrimitiveVertex.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/Ref.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/rendercore/Renderable.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class Box;
class GPUBuffer;
class Material;
class RenderInput;

// Immediate-mode debug drawing: the shapes drawn during a frame become coloured vertices, one
// vertex buffer at upload and one renderable handed to a named render queue of the scene
// manager. Colours are given as 0xRRGGBBAA. Main thread only.
class SimpleGeometryRenderer : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum Flag : std::uint32_t
    {
        NoDepthTest = 1,
        AlphaBlend = 2,
    };
    using Vertices = std::vector<SimplePrimitiveVertex, SA<SimplePrimitiveVertex>>;
    static constexpr std::int32_t CirclePoints = 16;
    static constexpr std::int32_t SphereRings = 15;
    static constexpr std::int32_t SphereMeridians = 24;

    // Alpha blending is always added to the flags; topology is a render input topology.
    SimpleGeometryRenderer(const String& queueName, std::uint32_t flags, std::uint32_t topology);
    virtual ~SimpleGeometryRenderer();
    SimpleGeometryRenderer(const SimpleGeometryRenderer&) = delete;
    SimpleGeometryRenderer& operator=(const SimpleGeometryRenderer&) = delete;

    void drawLine(const Vector3& from, const Vector3& to, std::uint32_t colour);
    // Three segments on a line renderer, one triangle on a triangle renderer.
    void drawTriangle(const Vector3& a, const Vector3& b, const Vector3& c, std::uint32_t colour);
    // The closed outline through (a.x, a.y, a.z), (b.x, a.y, a.z), (b.x, b.y, b.z), (a.x, b.y, b.z).
    void drawRect(const Vector3& a, const Vector3& b, std::uint32_t colour);
    void drawAABB(const Vector3& minimum, const Vector3& maximum, std::uint32_t colour);
    // Nothing for an invalid box.
    void drawAABB(const Box& box, std::uint32_t colour);
    // The 12 edges of a box whose corner index bits 0, 1, 2 select the maximum x, y, z.
    void drawBox(const Vector3 (&corners)[8], std::uint32_t colour);
    // The box's corners as row vectors times the matrix.
    void drawTransformedBox(const Vector3& minimum, const Vector3& maximum, const Matrix4& matrix,
                            std::uint32_t colour);
    // 16 points in the plane across the normal.
    void drawCircle(const Vector3& centre, float radius, const Vector3& normal, std::uint32_t colour);
    // 15 rings of 24 points, the meridians between them and the lines to both poles.
    void drawSphere(const Vector3& centre, float radius, std::uint32_t colour);
    // A horizontal grid of unit spacing clipped to the current camera's frustum; the centre lines
    // and every tenth line have their own colours and widths.
    void drawGrid(const Vector3& centre, float halfSize, std::uint32_t colour);
    // Nothing for an invalid box.
    void drawSolidAABB(const Box& box, std::uint32_t colour);
    // Twelve triangles, 36 vertices.
    void drawSolidBox(const Vector3 (&corners)[8], std::uint32_t colour);
    // GL refuses widths that are not positive, and a script's NaN or infinity is no width either:
    // such a width is logged and refused.
    void setLineWidth(float width);

    // The frame's vertex buffer from the vertices drawn; empties them unless they are kept.
    void upload();
    // Queues the renderable with the current camera's matrix; nothing after an empty upload or
    // when the scene manager has no queue of the name.
    void render();
    // Empties the vertices and gives back the material, the vertex buffer and the render input;
    // the next upload makes them again.
    void release();

    // Drawn again every frame when set.
    void setKeepVertices(bool keep) { m_bKeepVertices = keep; }
    const Vertices& getVertices() const { return m_vertices; }
    float getLineWidth() const { return m_fLineWidth; }
    bool isPrepared() const { return m_bPrepared; }
    bool hasGeometry() const { return m_bHasGeometry; }
    std::uint32_t getFlags() const { return m_nFlags; }
    std::uint32_t getTopology() const { return m_nTopology; }
    const String& getQueueName() const { return m_strQueueName; }
    const Matrix4& getMatWVP() const { return m_matWVP; }
    Material* getMaterial() const { return m_pMaterial.get(); }
    Renderable& getRenderable() { return m_renderable; }

private:
    void addVertex(const Vector3& point, std::uint32_t colour);
    void addSegment(const Vector3& from, const Vector3& to, std::uint32_t colour);
    // The grid line after clipping, with the colour and width its offset from the centre gives.
    void addGridLine(Vector3 from, Vector3 to, float offset, std::uint32_t colour);
    void prepare();
    void leaveQueue();

    Vertices m_vertices;
    Ref<Material> m_pMaterial;
    GPUBuffer* m_pVertexBuffer = nullptr;
    RenderInput* m_pRenderInput = nullptr;
    Renderable m_renderable{nullptr};
    bool m_bPrepared = false;
    bool m_bHasGeometry = false;
    bool m_bKeepVertices = false;
    String m_strQueueName;
    std::uint32_t m_nFlags;
    std::uint32_t m_nTopology;
    Matrix4 m_matWVP = Matrix4::IDENTITY;
    float m_fLineWidth = 1.0f;
    // The process-wide number its material is named with.
    std::uint32_t m_nSerial;
};
}
