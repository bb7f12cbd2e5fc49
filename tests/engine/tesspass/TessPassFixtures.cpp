/*
 * Builds the vertex buffers and records that the pass tests draw. One template walks the corners
 * of each quad, and every vertex method hands it a lambda that writes a single corner in the byte
 * order of its layout. The record builders join such a buffer with matching indices. Records point
 * to bones and meshes owned by the fixture, so they must not be used after it is gone.
 */
#include "TessPassFixtures.h"

namespace ZEPH
{
template <typename Corner>
GPUBuffer* TessRenderableFactory::quads(std::uint32_t count, Rect rect, Corner corner)
{
    // Corners run counter-clockwise from the bottom left, with v 0 at the bottom; the quad indices
    // rely on four vertices in a fixed order.
    const float corners[4][4] = {{rect.left, rect.bottom, 0, 0},
                                 {rect.right, rect.bottom, 1, 0},
                                 {rect.right, rect.top, 1, 1},
                                 {rect.left, rect.top, 0, 1}};
    VertexWriter writer;
    // All quads lie on the same rectangle, so a larger count changes the buffer sizes but not the
    // area covered.
    for (std::uint32_t quad = 0; quad < count; ++quad)
    {
        for (const auto& c : corners)
            corner(writer, c[0], c[1], c[2], c[3]);
    }
    return vertexBuffer(writer.bytes());
}

GPUBuffer* TessRenderableFactory::skinnedVertices(std::uint32_t count, Rect rect, float bone)
{
    return quads(count, rect, [bone](VertexWriter& w, float x, float y, float u, float v) {
        // 24 bytes of position and normal, 4 of colour and 12 of texture coordinate and bone make
        // 40; the bone index is sent as a float.
        w.floats({x, y, 0.0f, 0.0f, 0.0f, 1.0f}).rgba(0xFFFFFFFF).floats({u, v, bone});
    });
}

GPUBuffer* TessRenderableFactory::itemVertices(std::uint32_t count, Rect rect)
{
    return quads(count, rect, [](VertexWriter& w, float x, float y, float, float) {
        w.floats({x, y, 0.0f, 0.0f, 0.0f, 1.0f}).rgba(0xFFFFFFFF);
    });
}

GPUBuffer* TessRenderableFactory::enchantedItemVertices(std::uint32_t count, Rect rect)
{
    return quads(count, rect, [](VertexWriter& w, float x, float y, float u, float v) {
        w.floats({x, y, 0.0f, 0.0f, 0.0f, 1.0f, u, v});
    });
}

GPUBuffer* TessRenderableFactory::texturedVertices(std::uint32_t count, Rect rect, bool effect, std::uint32_t colour)
{
    return quads(count, rect, [effect, colour](VertexWriter& w, float x, float y, float u, float v) {
        w.floats({x, y, 0.0f}).rgba(colour).floats({u, v});
        if (effect)
            w.rgba(0x000000FF);
    });
}

GPUBuffer* TessRenderableFactory::colouredVertices(std::uint32_t count, Rect rect, std::uint32_t colour)
{
    return quads(count, rect, [colour](VertexWriter& w, float x, float y, float, float) {
        w.floats({x, y, 0.0f}).rgba(colour);
    });
}

SkinedRenderable TessRenderableFactory::skinned(std::uint32_t count, Texture* texture, std::uint8_t wireframe)
{
    SkinedRenderable renderable;
    renderable.quadCount = static_cast<std::uint16_t>(count);
    renderable.vertexBuffer = skinnedVertices(count, kHalfScreen, 0.0f);
    renderable.indexBuffer = quadIndices(count, wireframe == 1);
    renderable.texture = texture;
    // Points into the fixture; a test may put its own rows here if they live until the render.
    renderable.boneRows = m_identityBone;
    renderable.boneCount = 1;
    return renderable;
}

ItemRenderable TessRenderableFactory::item(std::uint32_t count, bool enchanted, std::uint8_t wireframe)
{
    ItemRenderable record;
    if (count == 0)
        return record;
    // Each mesh has its own allocation, so the pointer in an earlier record stays valid when the
    // vector grows.
    m_meshes.push_back(std::make_unique<ItemRenderMesh>());
    ItemRenderMesh& mesh = *m_meshes.back();
    mesh.quadCount = static_cast<std::uint16_t>(count);
    mesh.vertexBuffer = enchanted ? enchantedItemVertices(count, kHalfScreen) : itemVertices(count, kHalfScreen);
    // Eight floats make 32 bytes; six floats and a four-byte colour make 28.
    mesh.vertexStride = enchanted ? 32 : 28;
    mesh.indexBuffer = quadIndices(count, wireframe == 1);
    record.mesh = &mesh;
    return record;
}
}
