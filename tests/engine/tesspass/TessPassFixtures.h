#pragma once

#include "TessPassTestSupport.h"

#include "engine/tesspass/TessRenderables.h"

namespace ZEPH
{
// Renderables of n quads in the layouts of the passes, each quad spanning the given rectangle of
// clip space at depth 0, white, with texture coordinates 0..1.
class TessRenderableFactory : public TessPassTest
{
protected:
    struct Rect
    {
        float left, bottom, right, top;
    };
    static constexpr Rect kHalfScreen{-0.5f, -0.5f, 0.0f, 0.5f};

    // 40-byte skinned vertices of one bone.
    GPUBuffer* skinnedVertices(std::uint32_t quads, Rect rect, float bone);
    // Position, normal, colour: the layout the item tests give "mcItem".
    static RenderInput::VertexElements itemElements()
    {
        return {{0, PF_RGB32_FLOAT}, {1, PF_RGB32_FLOAT}, {2, PF_RGBA8_UNORM}};
    }
    GPUBuffer* itemVertices(std::uint32_t quads, Rect rect);
    // Position, normal, texture coordinate: 32 bytes.
    GPUBuffer* enchantedItemVertices(std::uint32_t quads, Rect rect);
    // Position, colour, texture coordinate, then light weights when effect is set.
    GPUBuffer* texturedVertices(std::uint32_t quads, Rect rect, bool effect, std::uint32_t colour = 0xFFFFFFFF);
    GPUBuffer* colouredVertices(std::uint32_t quads, Rect rect, std::uint32_t colour = 0xFFFFFFFF);

    SkinedRenderable skinned(std::uint32_t quads, Texture* texture, std::uint8_t wireframe = 0);
    // A record over a mesh of its own, or without mesh for quads 0.
    ItemRenderable item(std::uint32_t quads, bool enchanted, std::uint8_t wireframe = 0);

    // One bone's identity rows.
    Vector4 m_identityBone[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    std::vector<std::unique_ptr<ItemRenderMesh>> m_meshes;

private:
    template <typename Corner>
    GPUBuffer* quads(std::uint32_t count, Rect rect, Corner corner);
};
}
