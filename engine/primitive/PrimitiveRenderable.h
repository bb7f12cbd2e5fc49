#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/primitive/PartPrimitiveRenderer.h"
#include "engine/rendercore/Renderable.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace ZEPH
{
class GPUBuffer;
struct PrimitiveGeometry;

// A small procedurally built mesh that marks a constraint or a force: its own buffers, its own
// material "PrimitiveRenderable", a world matrix, a colour and a scale. The kind, chosen at
// creation, fixes its shape, vertex layout, queue and depth states. Main thread only.
class PrimitiveRenderable : public Renderable
{
public:
    enum Kind : std::int32_t
    {
        Arrow = 0,
        Torque = 1,
        Spring = 2,
        Cylinder = 3,
        Rope = 4,
        Sphere = 5,
    };

    PrimitiveRenderable();
    ~PrimitiveRenderable() override;

    // The material, its states and the render input for the kind; always true.
    bool init(std::int32_t primitiveKind);
    // The engine's default depth states with depth testing as given.
    void setDepthTest(bool enabled);
    void releaseBuffers();
    // Replaces the buffers by the geometry's; false when the renderer cannot make them.
    bool upload(const PrimitiveGeometry& geometry, bool countVertices);
    void bindBuffers();
    void updateShaderParams(const Matrix4& world);

    std::int32_t getKind() const { return m_nKind; }
    bool isTextured() const { return m_bTextured; }
    GPUBuffer* getVertexBuffer() const { return m_pVertexBuffer.get(); }
    GPUBuffer* getIndexBuffer() const { return m_pIndexBuffer.get(); }
    const Matrix4& getWorldMatrix() const { return m_worldMatrix; }
    std::uint32_t getVertexCount() const { return m_nVertexCount; }
    std::uint32_t getIndexCount() const { return m_nIndexCount; }
    PartPrimitiveRenderer& getPartRenderer() { return m_partRenderer; }
    // Log a refused spring once per primitive.
    bool takeSpringRefusalNotice() { return !std::exchange(m_bSpringRefusalLogged, true); }

    // Callers write the colour directly.
    Vector3 objectColor{1.0f, 1.0f, 1.0f};
    float scale = 1.0f;

private:
    std::unique_ptr<GPUBuffer> m_pVertexBuffer;
    std::unique_ptr<GPUBuffer> m_pIndexBuffer;
    std::unique_ptr<RenderInput> m_pRenderInput;
    Matrix4 m_worldMatrix;
    std::uint32_t m_nVertexCount = 0;
    std::uint32_t m_nIndexCount = 0;
    bool m_bTextured = false;
    bool m_bSpringRefusalLogged = false;
    std::int32_t m_nKind = Arrow;
    PartPrimitiveRenderer m_partRenderer;
};
}
