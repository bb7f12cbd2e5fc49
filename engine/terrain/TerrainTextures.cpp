// The layer textures of the batches: made by name through the texture manager, each with the
// normal map beside it ("a.png" has "a_n.png") or the engine's flat "defaultnormal.tga".
#include "engine/resource/FileResourceManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kLayerTextureUsage = 36;

// Null when there is no manager, the name is empty or creation fails; callers store that null in
// the slot.
Texture* loadedTexture(const String& name, bool autoLod = false)
{
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr || name.empty())
        return nullptr;
    Texture* texture = textures->createTexture(name, kLayerTextureUsage, Texture::LT_RESOURCE, false, false);
    if (texture == nullptr)
        return nullptr;
    if (autoLod)
        texture->setAutoLod(true);
    texture->load();
    return texture;
}

String normalMapName(const String& layerName)
{
    // Splits at the last dot, so "rock.moss.png" gives "rock.moss_n.png"; a name without a dot
    // gets the flat map.
    const std::size_t dot = layerName.rfind('.');
    const String name = dot == String::npos ? String()
                                            : layerName.substr(0, dot) + "_n." + layerName.substr(dot + 1);
    const FileResourceManager* files = FileResourceManager::Instance();
    // Existence is checked before the name is used, so a layer with no normal map of its own still
    // gets a usable one.
    return !name.empty() && files != nullptr && files->isResourceExist(name, true) ? name : String("defaultnormal.tga");
}
}

void TerrainBatch::remakeLayerTextures(std::int32_t layer)
{
    // References into the array, so the assignments below fill the slots themselves: colour at
    // layer, its normal map LayerCount further on.
    Texture*& texture = m_textures[std::size_t(layer)];
    Texture*& normal = m_textures[std::size_t(LayerCount + layer)];
    TextureManager::giveBack(texture);
    TextureManager::giveBack(normal);
    texture = loadedTexture(m_layerNames[std::size_t(layer)]);
    normal = loadedTexture(normalMapName(m_layerNames[std::size_t(layer)]));
}

void TerrainBatch::loadTextures()
{
    for (std::int32_t layer = 0; layer < LayerCount; ++layer)
    {
        Texture*& texture = m_textures[std::size_t(layer)];
        Texture*& normal = m_textures[std::size_t(LayerCount + layer)];
        // What the slots held goes back before they are overwritten, so loading again does not
        // lose track of the earlier textures.
        TextureManager::giveBack(texture);
        TextureManager::giveBack(normal);
        texture = loadedTexture(m_layerNames[std::size_t(layer)], true);
        normal = loadedTexture(normalMapName(m_layerNames[std::size_t(layer)]));
    }
    m_nDistanceClass = 0;
    m_bTexturesLoaded = true;
}

void TerrainBatch::releaseTextures()
{
    for (Texture*& texture : m_textures)
    {
        TextureManager::giveBack(texture);
        // Cleared through the reference, so that a later load or remake does not give the same
        // texture back twice.
        texture = nullptr;
    }
}

void Terrain::setDefaultTexture(const String& name)
{
    for (TerrainBatch* batch : m_batches)
    {
        // Layer 0 takes the new name whatever it had. The name is set first because
        // remakeLayerTextures reads it.
        batch->setLayerName(0, name);
        batch->remakeLayerTextures(0);
        for (std::int32_t layer = 1; layer < TerrainBatch::LayerCount; ++layer)
        {
            // Higher layers follow only while they still carry the old default; one with a
            // different name keeps its textures.
            if (batch->getLayerName(layer) != m_strDefaultTexture)
                continue;
            batch->setLayerName(layer, name);
            batch->remakeLayerTextures(layer);
        }
    }
    if (m_strMaskTexture == m_strDefaultTexture)
        m_strMaskTexture = name;
    // Replaced last, since the comparisons above need the old name.
    m_strDefaultTexture = name;
}
}
