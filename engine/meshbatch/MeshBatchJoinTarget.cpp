/*
 * Answers meshes that want to join a static batch by translating the plain integers of the
 * StaticBatchTarget interface into the renderer's own types and calls. A texture is appended
 * first, then its key (page and name) is looked up, and that key selects the rectangle and the
 * vertex format.
 */
#include "engine/meshbatch/MeshBatchRenderer.h"

namespace ZEPH
{
namespace
{
// Vertex formats are kept per page, for every slot and texture kind alike.
constexpr std::int32_t FormatKind = 0;
constexpr std::int32_t FormatSlot = 0;
constexpr std::uint16_t BatchTextureFormat = 19;
}

bool MeshBatchRenderer::isBatchTypeEnabled(std::int32_t type) const { return isEnabled(static_cast<BatchType>(type)); }

bool MeshBatchRenderer::appendBatchTexture(const String& fileName, std::int32_t type, std::int32_t subIndex,
                                           std::int32_t lightmapId)
{
    DynamicSubTex request;
    request.name = fileName;
    request.batchType = type;
    request.textureKind = subIndex;
    request.slot = lightmapId;
    request.formatTag = BatchTextureFormat;
    return appendSubTex(request);
}

StaticBatchTarget::Key MeshBatchRenderer::findBatchKey(std::int32_t type, const String& fileName,
                                                       std::int32_t subIndex, std::int32_t lightmapId)
{
    Key key;
    getTextureBatchIndex(key, static_cast<BatchType>(type), fileName, subIndex, lightmapId);
    return key;
}

StaticBatchTarget::Rect MeshBatchRenderer::findBatchRect(std::int32_t type, const Key& key, std::int32_t subIndex,
                                                         std::int32_t lightmapId)
{
    return getSubTex(static_cast<BatchType>(type), key, subIndex, lightmapId);
}

StaticBatchTarget::VertexFormat MeshBatchRenderer::getBatchVertexFormat(std::int32_t type, const Key& key) const
{
    // Reading slot 0 is enough because setVertexLayout writes the same layout to all 32 slots of a
    // texture kind. A key with index -1, meaning no page holds the texture, gives a null layout
    // here and so a default format.
    const TextureSetInfo::VertexLayout* layout =
        getVertexLayout(static_cast<BatchType>(type), key.index, FormatKind, FormatSlot);
    if (layout == nullptr)
        return {};
    return {std::uint32_t(layout->stride), std::uint32_t(layout->indexSize), layout->elements};
}

// Replaces the format for the whole page, and does nothing when the key's page does not exist.
void MeshBatchRenderer::setBatchVertexFormat(std::int32_t type, const Key& key, const VertexFormat& format)
{
    setVertexLayout(static_cast<BatchType>(type), key.index, FormatKind,
                    {std::int32_t(format.stride), std::int32_t(format.indexSize), format.elements});
}
}
