#pragma once

#include "engine/math/Box.h"
#include "engine/memory/String.h"
#include "engine/render/RenderInput.h"
#include "engine/resource/ResourceDownload.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Image;
class Material;
class Renderable;
class Texture;
}

namespace QUADRON
{
struct StaticMeshBatchData;
class StaticMeshBatchRenderer;

// One merged batch of static mesh blocks: the per-batch material values its shaders read by
// address, and the atlas its sub-meshes' images are copied into, each into the region the packer
// gave it. Images on disk are copied at once; the others are downloaded and copied when their
// download finishes. With an owner (and a device) it also makes the batch's buffers and its
// renderable, drawn with the owner's program and a material of the owner's. Main thread only.
class StaticMeshBatchRender : public ZEPH::ResourceDownload
{
public:
    // The values of the batch material; the names are those of its parameters.
    struct MaterialValues
    {
        float discardAlpha = 0.0f;
        float roughness = 0.9f;
        float metalness = 0.0f;
        bool useBloom = false;
        float useShadow = 0.0f;
        float scale[3] = {1.0f, 1.0f, 1.0f};
        float uvParam[3] = {1.0f, 1.0f, 1.0f};
        float alpha = 1.0f;
        float subMeshAlpha = 1.0f;
        float subMeshColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float subMeshUVParam[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float subMeshOffsetParam[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float isSubMesh = -1.0f;
        float customThreshold = 0.0f;
        float naturalColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float customColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float alphaColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float multiCalColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float bakeScale[2] = {1.0f, 1.0f};
        float bakeOffset[2] = {0.0f, 0.0f};
        std::int32_t useMultiSamplerSize = 0;
        std::int32_t unitAisx = 0;
        std::int32_t shapeStyle = 0;
        float useTextureAlpha = 1.0f;
        float ignoreMainLight = 0.0f;
        float lightMapIntensity = 1.0f;
        float useBakePointLight = 0.0f;
        float bakeShadowIntensity = 0.0f;
    };
    // An image still to be copied: its file name and its region of the atlas.
    using PendingImage = std::pair<ZEPH::String, std::int32_t>;

    // The atlas usage: dynamic, written in parts.
    static constexpr std::uint32_t AtlasUsage = 44;

    // The batch's key gives the material values; its atlas, when it names an image, a texture
    // "StaticMeshBatchDiffuseTexture_<n>" (n counted from 1 in the process) of the atlas's size.
    // The data is kept by the world's static batch manager and outlives the render.
    explicit StaticMeshBatchRender(const StaticMeshBatchData& data, StaticMeshBatchRenderer* owner = nullptr);
    ~StaticMeshBatchRender() override;
    StaticMeshBatchRender(const StaticMeshBatchRender&) = delete;
    StaticMeshBatchRender& operator=(const StaticMeshBatchRender&) = delete;

    // Position, normal, atlas uv, second uv: 40 bytes a vertex.
    static const ZEPH::RenderInput::VertexElements& vertexElements();

    void setUseShadow(bool on) { m_values.useShadow = on ? 1.0f : 0.0f; }
    // Gives a new batch material the per-batch set, full or low; the values are read by address
    // at each draw, except the bloom switch, copied as 1.0 or 0.0. At a quality change the full
    // set leaves "useTextureAlpha" out.
    void setupShaderParams(ZEPH::Material& material, bool fullSet, bool atQualityChange = false) const;
    // The material value a "render." parameter source names ("discardAlpha", "subMeshColor"), or
    // null for a name the render does not hold.
    const void* valueSource(std::string_view name) const;
    // Scales the image to the region when their sizes differ, converts it to RGBA (blue-first
    // formats swapped, grey read as grey, alpha 255 without an alpha channel) and writes it into
    // the region. False, with a logged error, for an index that names no region of the batch.
    bool copyImageToAtlas(ZEPH::Image& image, std::int32_t regionIndex);
    // After a finished download: every pending image whose file opens now is copied and leaves
    // the list, decoded or not; the others stay. Nothing after a failed download.
    void onDownloaded(bool success) override;

    bool hasGeometry() const { return m_bHasGeometry; }
    const ZEPH::Box& getWorldBox() const { return m_worldBox; }
    const MaterialValues& getValues() const { return m_values; }
    ZEPH::Texture* getAtlasTexture() const { return m_pAtlasTexture; }
    const std::vector<PendingImage>& getPendingImages() const { return m_pendingImages; }
    // Absent for a batch without vertices or without an owner.
    ZEPH::Renderable* getRenderable() const { return m_pRenderable.get(); }

private:
    // Opens and decodes the file and copies it; false when the file does not open.
    bool copyFileToAtlas(const ZEPH::String& name, std::int32_t regionIndex);
    void createGeometry(StaticMeshBatchRenderer& owner);

    // Released in reverse: the renderable (and its material), then the input, then its buffers.
    std::unique_ptr<ZEPH::GPUBuffer> m_pVertexBuffer;
    std::unique_ptr<ZEPH::GPUBuffer> m_pIndexBuffer;
    std::unique_ptr<ZEPH::RenderInput> m_pRenderInput;
    std::unique_ptr<ZEPH::Renderable> m_pRenderable;
    MaterialValues m_values;
    // The bloom switch as the shader reads it.
    float m_fBloom = 0.0f;
    ZEPH::Texture* m_pAtlasTexture = nullptr;
    std::vector<PendingImage> m_pendingImages;
    const StaticMeshBatchData* m_pData;
    ZEPH::Box m_worldBox;
    bool m_bHasGeometry = false;
};
}
