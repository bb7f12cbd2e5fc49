/*
 * Turns one merged static mesh batch into something drawable: GPU buffers and a renderable from
 * its vertices and indices, and an atlas texture filled image by image. Construction sets the
 * material values first, then the geometry, then the atlas, which is finally put on the material
 * the geometry step made. Images whose files do not open wait in a pending list, and a successful
 * download tries that list again through the same copy path. The material reads its values from
 * this object by address, so the object must outlive any use of that material.
 */
#include "client/scene/StaticMeshBatchRender.h"

#include "client/scene/BatchParamSources.h"
#include "client/scene/BatchRenderSupport.h"
#include "client/scene/BatchShaderParams.h"
#include "client/scene/StaticMeshBatchRenderer.h"
#include "client/textureatlas/ImagePixelsRGBA.h"
#include "engine/image/Image.h"
#include "engine/image/PixelBox.h"
#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/Buffer.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "logic/world/StaticMeshBatchData.h"

#include <cstddef>
#include <map>
#include <string>

namespace QUADRON
{
namespace
{
// The number of the last atlas made in the process.
std::int32_t s_nAtlasCount = 0;
constexpr std::uint32_t kMeshVertexStride = sizeof(StaticMeshBatchVertex);
constexpr std::size_t kFullMeshRoom = 100;
constexpr std::size_t kLowMeshRoom = 30;

void copyColour(float (&to)[4], const ZEPH::Color& from)
{
    to[0] = from.r;
    to[1] = from.g;
    to[2] = from.b;
    to[3] = from.a;
}
}

StaticMeshBatchRender::StaticMeshBatchRender(const StaticMeshBatchData& data, StaticMeshBatchRenderer* owner)
    : m_pData(&data)
{
    // An empty batch keeps the default material values and gets no buffers, no atlas and no
    // downloads; m_pData is set all the same.
    if (data.vertices.empty())
        return;
    m_bHasGeometry = true;
    m_worldBox = data.bounds;
    const StaticMeshBatchKey& key = data.key;
    // The switch is kept twice: getValues() shows the bool, while valueSource() hands out the
    // float, so both have to change together.
    m_values.useBloom = key.bloom;
    m_fBloom = key.bloom ? 1.0f : 0.0f;
    copyColour(m_values.customColor, key.customColor);
    copyColour(m_values.multiCalColor, key.multiCalColor);
    // Any non-zero key value becomes exactly 1.0, so keys of 1 and 3 give the same material value.
    m_values.useTextureAlpha = key.useTextureAlpha != 0 ? 1.0f : 0.0f;
    m_values.discardAlpha = key.discardAlpha;
    // Geometry comes before the atlas because the end of the constructor needs the renderable's
    // material to put the atlas on.
    if (owner != nullptr)
        createGeometry(*owner);

    const ImagePacket& atlas = data.atlas;
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    // Leaving here keeps m_pAtlasTexture null, and copyImageToAtlas() refuses to copy while it is.
    // The size check also guards the casts below, which would turn -1 into 4294967295.
    if (atlas.imageNames.empty() || textures == nullptr || atlas.width <= 0 || atlas.height <= 0)
        return;
    // The count rises before it is used, so two batches with equal contents still get different
    // texture names. A number is spent even when the texture cannot be made.
    const std::string name = "StaticMeshBatchDiffuseTexture_" + std::to_string(++s_nAtlasCount);
    ZEPH::Buffer none;
    m_pAtlasTexture = textures->createManual(name.c_str(), ZEPH::Texture::TT_2D, ZEPH::PF_RGBA8_UNORM, AtlasUsage,
                                             static_cast<std::uint32_t>(atlas.width),
                                             static_cast<std::uint32_t>(atlas.height), 1, 1, none, true);
    if (m_pAtlasTexture == nullptr)
        return;
    for (std::size_t i = 0; i < atlas.imageNames.size(); ++i)
    {
        // Image i belongs to region i, so the names and the regions must keep the same order. The
        // index is stored with a pending image so that a later copy finds the same place.
        const auto region = static_cast<std::int32_t>(i);
        if (!copyFileToAtlas(atlas.imageNames[i], region))
        {
            download(atlas.imageNames[i]);
            m_pendingImages.emplace_back(atlas.imageNames[i], region);
        }
    }
    // Setting the texture once is enough although images may still be pending: later copies write
    // into this same texture.
    if (ZEPH::Material* material = m_pRenderable ? m_pRenderable->getMaterial() : nullptr)
        material->setTexture(0, m_pAtlasTexture);
}

StaticMeshBatchRender::~StaticMeshBatchRender()
{
    // The material lets go of the atlas before the atlas goes.
    m_pRenderable.reset();
    ZEPH::TextureManager::giveBack(m_pAtlasTexture);
}

const ZEPH::RenderInput::VertexElements& StaticMeshBatchRender::vertexElements()
{
    // Order and formats have to match StaticMeshBatchVertex: sizes of 12, 12, 8 and 8 bytes put
    // the fields at offsets 0, 12, 24 and 32. The table is built on the first call and then
    // shared, so returning a reference is fine.
    static const ZEPH::RenderInput::VertexElements elements = {{BatchPosition, ZEPH::PF_RGB32_FLOAT},
                                                               {BatchNormal, ZEPH::PF_RGB32_FLOAT},
                                                               {BatchTexCoord, ZEPH::PF_RG32_FLOAT},
                                                               {BatchTexCoord1, ZEPH::PF_RG32_FLOAT}};
    return elements;
}

// Each early return leaves m_pRenderable null, which marks the batch as not drawable; the
// renderable is therefore made only after the steps that can return.
void StaticMeshBatchRender::createGeometry(StaticMeshBatchRenderer& owner)
{
    ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    if (renderer == nullptr)
        return;
    m_pRenderInput.reset(renderer->createRenderInput(vertexElements(), owner.getShaderProgram()));
    if (!m_pRenderInput)
        return;
    const StaticMeshBatchData& data = *m_pData;
    m_pVertexBuffer.reset(createStaticBatchBuffer(*renderer, ZEPH::GPUBuffer::Vertex, data.vertices.data(),
                                                  data.vertices.size() * kMeshVertexStride));
    // Indices take two bytes each, so 36 of them give 72 bytes; the mask clears the lowest bit,
    // which is already zero in such a product.
    m_pIndexBuffer.reset(createStaticBatchBuffer(*renderer, ZEPH::GPUBuffer::Index, data.indices.data(),
                                                 (data.indices.size() * sizeof(std::uint16_t)) & ~std::size_t(1)));
    // The input gets plain pointers, as the renderable does below; the members here keep
    // ownership, so none of them may be replaced while the renderable is in use.
    m_pRenderInput->setBuffers(m_pVertexBuffer.get(), kMeshVertexStride, m_pIndexBuffer.get(), BatchIndexSize);
    m_pRenderable = std::make_unique<ZEPH::Renderable>(nullptr);
    m_pRenderable->renderInput = m_pRenderInput.get();
    ZEPH::Ref<ZEPH::Material> material = owner.createBatchMaterial();
    setupShaderParams(*material, owner.isFullPath());
    m_pRenderable->setMaterial(material.get());
    m_pRenderable->kind = BatchRenderKind;
}

void StaticMeshBatchRender::setupShaderParams(ZEPH::Material& material, bool fullSet, bool atQualityChange) const
{
    material.clearShaderParams(fullSet ? kFullMeshRoom : kLowMeshRoom);
    BatchParamOwners owners;
    // Names this render as the owner of the per-batch values, so the material ends up tied to this
    // one object and cannot be shared between batches.
    owners.meshRender = this;
    addBatchParams(material, meshBatchMaterialParams(fullSet, atQualityChange), owners);
}

const void* StaticMeshBatchRender::valueSource(std::string_view name) const
{
    using Values = MaterialValues;
    // The table holds offsets, not addresses, because it is static and serves every render; the
    // address of this object's m_values is added at the end. Floats, arrays and 32-bit integers
    // are mixed, and the untyped result does not tell them apart, so the reader must know the
    // type.
    static const std::map<std::string_view, std::size_t> offsets = {
        {"discardAlpha", offsetof(Values, discardAlpha)},
        {"roughness", offsetof(Values, roughness)},
        {"metalness", offsetof(Values, metalness)},
        {"useShadow", offsetof(Values, useShadow)},
        {"scale", offsetof(Values, scale)},
        {"uvParam", offsetof(Values, uvParam)},
        {"alpha", offsetof(Values, alpha)},
        {"subMeshAlpha", offsetof(Values, subMeshAlpha)},
        {"subMeshColor", offsetof(Values, subMeshColor)},
        {"subMeshUVParam", offsetof(Values, subMeshUVParam)},
        {"subMeshOffsetParam", offsetof(Values, subMeshOffsetParam)},
        {"isSubMesh", offsetof(Values, isSubMesh)},
        {"customThreshold", offsetof(Values, customThreshold)},
        {"naturalColor", offsetof(Values, naturalColor)},
        {"customColor", offsetof(Values, customColor)},
        {"alphaColor", offsetof(Values, alphaColor)},
        {"multiCalColor", offsetof(Values, multiCalColor)},
        {"bakeScale", offsetof(Values, bakeScale)},
        {"bakeOffset", offsetof(Values, bakeOffset)},
        {"useMultiSamplerSize", offsetof(Values, useMultiSamplerSize)},
        {"unitAisx", offsetof(Values, unitAisx)},
        {"shapeStyle", offsetof(Values, shapeStyle)},
        {"useTextureAlpha", offsetof(Values, useTextureAlpha)},
        {"ignoreMainLight", offsetof(Values, ignoreMainLight)},
        {"lightMapIntensity", offsetof(Values, lightMapIntensity)},
        {"useBakePointLight", offsetof(Values, useBakePointLight)},
        {"bakeShadowIntensity", offsetof(Values, bakeShadowIntensity)},
    };
    // Answered apart from the table because the struct's useBloom is a bool, while the shader
    // reads a float.
    if (name == "useBloom")
        return &m_fBloom;
    const auto found = offsets.find(name);
    return found != offsets.end() ? reinterpret_cast<const char*>(&m_values) + found->second : nullptr;
}

bool StaticMeshBatchRender::copyFileToAtlas(const ZEPH::String& name, std::int32_t regionIndex)
{
    ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    std::unique_ptr<ZEPH::DataStream> stream = files != nullptr ? files->openResource(name) : nullptr;
    if (!stream)
        return false;
    std::unique_ptr<ZEPH::Image> image(ZEPH::Image::loadFromDataStream(std::move(stream), name));
    if (image)
        copyImageToAtlas(*image, regionIndex);
    // True even when decoding or copying failed: the result says that the file opened, so such an
    // image is not put on the pending list or kept there.
    return true;
}

bool StaticMeshBatchRender::copyImageToAtlas(ZEPH::Image& image, std::int32_t regionIndex)
{
    if (m_pAtlasTexture == nullptr)
        return false;
    const std::vector<RegionPacket::Rect>& regions = m_pData->atlas.regions;
    if (regionIndex < 0 || static_cast<std::size_t>(regionIndex) >= regions.size())
    {
        ZEPH_LOG_ERROR("StaticMeshBatchRender::copyImageToAtlas region %d of %zu", regionIndex, regions.size());
        return false;
    }
    const RegionPacket::Rect& rect = regions[static_cast<std::size_t>(regionIndex)];
    const ImagePacket& atlas = m_pData->atlas;
    // A region may end exactly on the atlas edge: in an atlas 1024 wide, x 1000 with width 24
    // passes and x 1001 fails. Zero and negative sizes are refused too, so the casts below keep
    // their values.
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > atlas.width ||
        rect.y + rect.height > atlas.height)
    {
        ZEPH_LOG_ERROR("StaticMeshBatchRender::copyImageToAtlas region %d lies outside the atlas", regionIndex);
        return false;
    }
    const auto width = static_cast<std::uint32_t>(rect.width);
    const auto height = static_cast<std::uint32_t>(rect.height);
    // Resizing changes the caller's image itself, and it is skipped when both sizes already match.
    if ((image.getWidth() != width || image.getHeight() != height) && !image.resize(width, height))
        return false;
    const std::uint8_t* pixels = imagePixelsRGBAInPlace(image);
    // Declared outside the branch because pixels may point into it until the upload at the end.
    std::vector<std::uint8_t> converted;
    if (pixels == nullptr)
    {
        converted = imagePixelsRGBAGreyAware(image);
        if (converted.empty())
            return false;
        pixels = converted.data();
    }
    ZEPH::PixelBox box(width, height, 1, ZEPH::PF_RGBA8_UNORM);
    // The box is moved from the origin to the region, its right and bottom lying one past the last
    // pixel: x 128 with width 64 gives left 128 and right 192.
    box.left = static_cast<std::uint32_t>(rect.x);
    box.top = static_cast<std::uint32_t>(rect.y);
    box.right = box.left + width;
    box.bottom = box.top + height;
    return m_pAtlasTexture->updateSubRect(0, box, pixels, false);
}

void StaticMeshBatchRender::onDownloaded(bool success)
{
    if (!success)
        return;
    // The predicate does the copying and is run once for each entry. A finished download does not
    // say which image it brought, so all are tried; a file named for two regions fills both in one
    // pass.
    std::erase_if(m_pendingImages,
                  [this](const PendingImage& pending) { return copyFileToAtlas(pending.first, pending.second); });
}
}
