#include "client/scene/StaticMeshBatchRender.h"

#include "client/textureatlas/ImagePixelsRGBA.h"
#include "engine/image/Image.h"
#include "engine/image/PixelBox.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/Buffer.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "logic/world/StaticMeshBatchData.h"

#include <memory>
#include <string>

namespace QUADRON
{
namespace
{
// The number of the last atlas made in the process.
std::int32_t s_nAtlasCount = 0;

void copyColour(float (&to)[4], const ZEPH::Color& from)
{
    to[0] = from.r;
    to[1] = from.g;
    to[2] = from.b;
    to[3] = from.a;
}
}

StaticMeshBatchRender::StaticMeshBatchRender(const StaticMeshBatchData& data) : m_pData(&data)
{
    if (data.vertices.empty())
        return;
    m_bHasGeometry = true;
    m_worldBox = data.bounds;
    const StaticMeshBatchKey& key = data.key;
    m_values.useBloom = key.bloom;
    copyColour(m_values.customColor, key.customColor);
    copyColour(m_values.multiCalColor, key.multiCalColor);
    m_values.useTextureAlpha = key.useTextureAlpha != 0 ? 1.0f : 0.0f;
    m_values.discardAlpha = key.discardAlpha;

    const ImagePacket& atlas = data.atlas;
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (atlas.imageNames.empty() || textures == nullptr || atlas.width <= 0 || atlas.height <= 0)
        return;
    const std::string name = "StaticMeshBatchDiffuseTexture_" + std::to_string(++s_nAtlasCount);
    ZEPH::Buffer none;
    m_pAtlasTexture = textures->createManual(name.c_str(), ZEPH::Texture::TT_2D, ZEPH::PF_RGBA8_UNORM, AtlasUsage,
                                             static_cast<std::uint32_t>(atlas.width),
                                             static_cast<std::uint32_t>(atlas.height), 1, 1, none, true);
    if (m_pAtlasTexture == nullptr)
        return;
    for (std::size_t i = 0; i < atlas.imageNames.size(); ++i)
    {
        const auto region = static_cast<std::int32_t>(i);
        if (!copyFileToAtlas(atlas.imageNames[i], region))
        {
            download(atlas.imageNames[i]);
            m_pendingImages.emplace_back(atlas.imageNames[i], region);
        }
    }
}

StaticMeshBatchRender::~StaticMeshBatchRender() { ZEPH::TextureManager::giveBack(m_pAtlasTexture); }

bool StaticMeshBatchRender::copyFileToAtlas(const ZEPH::String& name, std::int32_t regionIndex)
{
    ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    std::unique_ptr<ZEPH::DataStream> stream = files != nullptr ? files->openResource(name) : nullptr;
    if (!stream)
        return false;
    std::unique_ptr<ZEPH::Image> image(ZEPH::Image::loadFromDataStream(std::move(stream), name));
    if (image)
        copyImageToAtlas(*image, regionIndex);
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
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > atlas.width ||
        rect.y + rect.height > atlas.height)
    {
        ZEPH_LOG_ERROR("StaticMeshBatchRender::copyImageToAtlas region %d lies outside the atlas", regionIndex);
        return false;
    }
    const auto width = static_cast<std::uint32_t>(rect.width);
    const auto height = static_cast<std::uint32_t>(rect.height);
    if ((image.getWidth() != width || image.getHeight() != height) && !image.resize(width, height))
        return false;
    const std::uint8_t* pixels = imagePixelsRGBAInPlace(image);
    std::vector<std::uint8_t> converted;
    if (pixels == nullptr)
    {
        converted = imagePixelsRGBAGreyAware(image);
        if (converted.empty())
            return false;
        pixels = converted.data();
    }
    ZEPH::PixelBox box(width, height, 1, ZEPH::PF_RGBA8_UNORM);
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
    std::erase_if(m_pendingImages,
                  [this](const PendingImage& pending) { return copyFileToAtlas(pending.first, pending.second); });
}
}
