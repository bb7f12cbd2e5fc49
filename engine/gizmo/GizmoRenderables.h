#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/render/RenderInput.h"
#include "engine/tesspass/TessQuadFill.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class GPUBuffer;

// What the transform gizmo passes read of a gizmo: its parts' matrices and colours, the camera
// it is drawn with and its vertices of 24 bytes (position, normal). Parts are 1-based where
// numbered: highlighted part 0 is none, solo part 0 all of them.
struct GizmoTransformShape
{
    static constexpr std::uint32_t VertexStride = 24;
    // The rotate gizmo's parts that show only while highlighted, and the ring kind that
    // shows all its parts until highlightOnly is set.
    static constexpr std::int32_t KindRing = 1;
    static constexpr std::int32_t KindHighlightedOnly = 3;
    static constexpr std::int32_t KindHighlightedOnly2 = 4;

    explicit GizmoTransformShape(std::int32_t shapeKind)
        : kind(shapeKind), lineWidth(shapeKind == KindRing ? 3.0f : 1.0f)
    {
    }

    // Whether the pass draws part (1-based) of this gizmo.
    bool drawsPart(std::int32_t part) const
    {
        if (soloPart != 0 && soloPart != part)
            return false;
        return highlightedPart == part ||
               (kind != KindHighlightedOnly && kind != KindHighlightedOnly2 && (kind != KindRing || highlightOnly == 0));
    }
    // White for a part past the colour list.
    Vector3 partColour(std::size_t index) const
    {
        return index < partColours.size() ? partColours[index] : Vector3(1.0f, 1.0f, 1.0f);
    }

    // Not read by the passes.
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 lightPos{0.0f, 0.0f, 0.0f};
    Matrix4 matView = Matrix4::IDENTITY;
    Matrix4 matProj = Matrix4::IDENTITY;
    GPUBuffer* vertexBuffer = nullptr;
    std::uint16_t vertexCount = 0;
    // The gizmos set it before every draw.
    float scale = 1.0f;
    std::uint32_t topology = RenderInput::TriangleList;
    std::int32_t kind;
    std::int32_t highlightedPart = 0;
    std::int32_t soloPart = 0;
    std::uint8_t highlightOnly = 0;
    std::vector<Matrix4> partMatrices;
    std::vector<Vector3> partColours{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    float lineWidth;
};

// Gizmo meshes drawn once an instance, each with its own matrix and colour: quads of 24-byte
// vertices through the owner's shared quad index buffer.
struct GizmoRenderable : public AllocatedObject<CategorisedAllocPolicy>, public RebuiltQuadFill<GizmoRenderable, 96>
{
    static constexpr std::uint32_t VertexStride = 24;
    static constexpr std::uint32_t QuadBytes = 96;

    std::uint16_t quadCapacity = 0;
    std::uint16_t quadCount = 0;
    std::uint8_t* quads = nullptr;
    std::int32_t instanceCount = 0;
    GPUBuffer* vertexBuffer = nullptr;
    GPUBuffer* indexBuffer = nullptr;
    const Matrix4* instanceMatrices = nullptr;
    Matrix4 matView = Matrix4::IDENTITY;
    Matrix4 matProj = Matrix4::IDENTITY;
    Vector3 lightPos{0.0f, 0.0f, 0.0f};
    // Three floats an instance.
    const Vector3* instanceColours = nullptr;
    float scale = 1.0f;
    // Set by the pass when it draws the renderable.
    std::uint8_t drawn = 0;
};
}
