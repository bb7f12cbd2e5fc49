#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
class GPUBuffer;
class Texture;

// The records the tess passes draw. Quad-based ones draw 4 vertices a quad through the owner's
// shared quad index buffer: 6 indices a quad as triangles, or 8 as the edge lines in wireframe.
// The owner fills and uploads them and keeps their buffers.

// Skinned model quads; vertices of 40 bytes carry a bone index.
struct SkinedRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
    static constexpr std::uint32_t VertexStride = 40;
    static constexpr std::uint32_t QuadBytes = 160;

    std::int32_t kind = 0;
    std::uint16_t quadCapacity = 0;
    std::uint16_t quadCount = 0;
    // The per-renderable "brightness".
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint8_t* quads = nullptr;
    GPUBuffer* vertexBuffer = nullptr;
    GPUBuffer* indexBuffer = nullptr;
    Texture* texture = nullptr;
    // Three rows a bone: a 3 x 4 matrix each.
    const Vector4* boneRows = nullptr;
    std::int32_t boneCount = 0;
    const Matrix4* worldMatrix = &Matrix4::IDENTITY;
    std::uint8_t firstPerson = 0;
    // Read by the enchanted pass only.
    Vector4 atlasRect{1.0f, 1.0f, 1.0f, 1.0f};
};

// One item's geometry, placed by its item renderables.
struct ItemRenderMesh : public AllocatedObject<CategorisedAllocPolicy>
{
    std::uint16_t quadCount = 0;
    GPUBuffer* vertexBuffer = nullptr;
    std::uint32_t vertexStride = 0;
    GPUBuffer* indexBuffer = nullptr;
    std::uint32_t indexSize = 2;
};

// One draw of an item mesh; a null mesh draws nothing.
struct ItemRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
    // The enchanted pass binds its meshes with this stride, whatever the mesh says.
    static constexpr std::uint32_t EnchantVertexStride = 32;

    ItemRenderMesh* mesh = nullptr;
    // Read by the enchanted pass only.
    Texture* texture = nullptr;
    std::int32_t kind = 0;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Matrix4 worldMatrix = Matrix4::IDENTITY;
    std::uint8_t firstPerson = 0;
};

// Camera-facing effect quads: positions relative to the camera.
struct FxRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
    static constexpr std::uint32_t VertexStride = 28;
    static constexpr std::uint32_t QuadBytes = 112;

    std::uint16_t quadCount = 0;
    GPUBuffer* vertexBuffer = nullptr;
    GPUBuffer* indexBuffer = nullptr;
    Texture* texture = nullptr;
    // Drawn with the camera's second projection.
    std::uint8_t secondProjection = 0;
};

struct StandardRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
    static constexpr std::uint32_t VertexStride = 24;

    std::uint16_t quadCount = 0;
    GPUBuffer* vertexBuffer = nullptr;
    GPUBuffer* indexBuffer = nullptr;
    Texture* texture = nullptr;
};

// Line segments over their own index buffer, two indices a segment.
struct LineRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
    static constexpr std::uint32_t VertexStride = 16;

    std::uint16_t vertexCount = 0;
    std::uint16_t segmentCount = 0;
    GPUBuffer* vertexBuffer = nullptr;
    GPUBuffer* indexBuffer = nullptr;
    float lineWidth = 1.0f;
};

// Glyph quads; kinds 1 and 2 of the font pass also read the background texture.
struct FontRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
    static constexpr std::uint32_t VertexStride = 24;

    std::uint16_t quadCount = 0;
    GPUBuffer* vertexBuffer = nullptr;
    GPUBuffer* indexBuffer = nullptr;
    Texture* texture = nullptr;
    Texture* backgroundTexture = nullptr;
    std::uint8_t depthTest = 0;
};

// Untextured widget quads.
struct WidgetRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
    static constexpr std::uint32_t VertexStride = 16;
    static constexpr std::uint32_t QuadBytes = 64;

    std::uint16_t quadCount = 0;
    GPUBuffer* vertexBuffer = nullptr;
    GPUBuffer* indexBuffer = nullptr;
    std::uint8_t depthTest = 0;
};
}
