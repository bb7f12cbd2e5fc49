#pragma once

#include "engine/memory/String.h"
#include "engine/render/RenderInput.h"

#include <cstdint>

namespace ZEPH
{
// What a mesh needs of the mesh batch renderer, which lives above the meshes, to join a static
// batch: which batch types are on, the atlas placement of a texture, the batch key and atlas
// rectangle it got, and the one vertex format each batch slot draws with. The renderer
// installs itself while it lives; without one no mesh joins a batch.
class StaticBatchTarget
{
public:
    // Batch types that place their textures into run-time atlases.
    static constexpr std::int32_t FirstAtlasType = 1;
    static constexpr std::int32_t LastAtlasType = 6;

    struct Key
    {
        std::int32_t index = -1;
        String name;
    };

    // A texture's place in its atlas, in texels; all zero for a key the renderer does not know.
    // The renderer's own record (SubTex) is this one after the offsets of a packed page.
    struct Rect
    {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t sourceWidth = 0;
        std::int32_t sourceHeight = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t atlasWidth = 0;
        std::int32_t atlasHeight = 0;

        bool operator==(const Rect&) const = default;
    };

    // Stride 0: the slot has no format yet.
    struct VertexFormat
    {
        std::uint32_t stride = 0;
        std::uint32_t indexSize = 0;
        RenderInput::VertexElements elements;
    };

    virtual ~StaticBatchTarget() = default;

    static StaticBatchTarget* current() { return s_pCurrent; }
    static void install(StaticBatchTarget* target) { s_pCurrent = target; }
    static bool isAtlasType(std::int32_t type) { return type >= FirstAtlasType && type <= LastAtlasType; }

    virtual bool isBatchTypeEnabled(std::int32_t type) const = 0;
    // When set, alpha-tested part meshes stay out of the batch.
    virtual bool excludesAlphaTestedParts() const { return false; }
    // Places the texture file into the type's atlas (its size read from the image).
    virtual bool appendBatchTexture(const String& fileName, std::int32_t type, std::int32_t subIndex,
                                    std::int32_t lightmapId) = 0;
    virtual Key findBatchKey(std::int32_t type, const String& fileName, std::int32_t subIndex,
                             std::int32_t lightmapId) = 0;
    virtual Rect findBatchRect(std::int32_t type, const Key& key, std::int32_t subIndex, std::int32_t lightmapId) = 0;
    virtual VertexFormat getBatchVertexFormat(std::int32_t type, const Key& key) const = 0;
    virtual void setBatchVertexFormat(std::int32_t type, const Key& key, const VertexFormat& format) = 0;

private:
    static inline StaticBatchTarget* s_pCurrent = nullptr;
};
}
