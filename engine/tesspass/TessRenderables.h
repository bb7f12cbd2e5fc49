#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/tesspass/TessQuadFill.h"

#include <cstdint>

namespace ZEPH
{
class GPUBuffer;
class Texture;

// The records the tess passes draw. Quad-based ones draw 4 vertices a quad through the owner's
// shared quad index buffer: 6 indices a quad as triangles, or 8 as the edge lines in wireframe.
// Owners write quads straight into the CPU array between a begin and an end call and raise the
// count themselves, within the capacity; the end call uploads. The tess manager makes them and
// calls destroy before freeing them.

// What the textured quad records hold in common: the kind that picks their pass, the quads of the
// fill cycle and their buffers, and the texture. No reference is taken: the owner keeps the
// texture alive.
struct TexturedQuads
{
    void setTexture(Texture* newTexture, std::int32_t newKind)
    {
        texture = newTexture;
        kind = newKind;
    }

    std::int32_t kind = 0;
    std::uint16_t quadCapacity = 0;
    std::uint16_t quadCount = 0;
    std::uint8_t* quads = nullptr;
    GPUBuffer* vertexBuffer = nullptr;
    GPUBuffer* indexBuffer = nullptr;
    Texture* texture = nullptr;
};

// Skinned model quads; vertices of 40 bytes carry a bone index.
struct SkinedRenderable : public AllocatedObject<CategorisedAllocPolicy>,
                          public TexturedQuads,
                          public RebuiltQuadFill<SkinedRenderable, 160>
{
    static constexpr std::uint32_t VertexStride = 40;
    static constexpr std::uint32_t QuadBytes = 160;

    // The glinting kinds, made with their two slots for the enchanted passes.
    static bool isEnchantedKind(std::int32_t kind) { return kind == 5 || kind == 6; }

    // The per-renderable "brightness".
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Three rows a bone: a 3 x 4 matrix each.
    const Vector4* boneRows = nullptr;
    std::int32_t boneCount = 0;
    const Matrix4* worldMatrix = &Matrix4::IDENTITY;
    std::uint8_t firstPerson = 0;
    // Read by the enchanted pass only.
    Vector4 atlasRect{1.0f, 1.0f, 1.0f, 1.0f};
    // Set at creation for the enchanted kinds, with their two slots (null until the owner fills
    // them).
    std::uint8_t enchanted = 0;
    const void* enchantSlots[2] = {nullptr, nullptr};
};

// One item's geometry, placed by its item renderables.
struct ItemRenderMesh : public AllocatedObject<CategorisedAllocPolicy>, public RebuiltQuadFill<ItemRenderMesh, 160>
{
    // Reserved a quad whatever the owner's stride.
    static constexpr std::uint32_t QuadBytes = 160;

    void setStride(std::uint32_t bytes) { vertexStride = bytes; }
    std::uint32_t getIndexSize() const { return indexSize; }
    void setIndexSize(std::uint32_t bytes) { indexSize = bytes; }

    std::uint16_t quadCapacity = 0;
    std::uint16_t quadCount = 0;
    std::uint8_t* quads = nullptr;
    GPUBuffer* vertexBuffer = nullptr;
    std::uint32_t vertexStride = 0;
    GPUBuffer* indexBuffer = nullptr;
    std::uint32_t indexSize = 2;
};

// One draw of an item mesh; a null mesh draws nothing.
struct ItemRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
    // The stride of the enchanted pass's declared layout; it binds other item meshes by theirs.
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
struct FxRenderable : public AllocatedObject<CategorisedAllocPolicy>,
                      public TexturedQuads,
                      public KeptQuadFill<FxRenderable, 112>
{
    static constexpr std::uint32_t VertexStride = 28;
    static constexpr std::uint32_t QuadBytes = 112;

    std::uint8_t bufferMade = 0;
    // Drawn with the camera's second projection.
    std::uint8_t secondProjection = 0;
};

struct StandardRenderable : public AllocatedObject<CategorisedAllocPolicy>,
                            public TexturedQuads,
                            public RebuiltQuadFill<StandardRenderable, 96>
{
    static constexpr std::uint32_t VertexStride = 24;
    static constexpr std::uint32_t QuadBytes = 96;
};

// Line segments over their own index buffer, two indices a segment.
// Each lockVertices call is one strip of its own; strips are not joined.
struct LineRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
    static constexpr std::uint32_t VertexStride = 16;
    static constexpr std::uint32_t SegmentBytes = 4;

    // Vertex capacity n; no vertex and no segment held.
    void setMaxQuads(std::uint32_t n);
    // The arrays once; then only the counts start again.
    void beginPolygon();
    // Reserves a strip of n vertices at out and joins them with n - 1 segments; false, and
    // nothing reserved, past the capacity.
    bool lockVertices(std::uint32_t n, std::uint8_t** out);
    // Makes both buffers the first time, rewrites them afterwards; nothing without vertices.
    void endPolygon();
    void destroy();

    std::int32_t kind = 0;
    std::uint16_t vertexCapacity = 0;
    std::uint16_t vertexCount = 0;
    std::uint16_t segmentCount = 0;
    std::uint8_t* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    GPUBuffer* vertexBuffer = nullptr;
    GPUBuffer* indexBuffer = nullptr;
    std::uint8_t buffersMade = 0;
    float lineWidth = 1.0f;
};

// Glyph quads; kinds 1 and 2 of the font pass also read the background texture.
struct FontRenderable : public AllocatedObject<CategorisedAllocPolicy>,
                        public TexturedQuads,
                        public KeptQuadFill<FontRenderable, 96>
{
    static constexpr std::uint32_t VertexStride = 24;
    static constexpr std::uint32_t QuadBytes = 96;

    // Hides the one-texture form: a glyph record always says its background.
    void setTexture(Texture* newTexture, Texture* background, std::int32_t newKind)
    {
        TexturedQuads::setTexture(newTexture, newKind);
        backgroundTexture = background;
    }

    Texture* backgroundTexture = nullptr;
    std::uint8_t bufferMade = 0;
    // The key the text drawer sets.
    std::uint8_t depthTest = 0;
};

// Untextured widget quads.
struct WidgetRenderable : public AllocatedObject<CategorisedAllocPolicy>, public RebuiltQuadFill<WidgetRenderable, 64>
{
    static constexpr std::uint32_t VertexStride = 16;
    static constexpr std::uint32_t QuadBytes = 64;


    std::uint16_t quadCapacity = 0;
    std::uint16_t quadCount = 0;
    std::uint8_t* quads = nullptr;
    GPUBuffer* vertexBuffer = nullptr;
    GPUBuffer* indexBuffer = nullptr;
    std::uint8_t depthTest = 0;
};
}
