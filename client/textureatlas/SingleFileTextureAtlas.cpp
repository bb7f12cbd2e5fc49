/*
 * Loads one image file as a texture and describes it with one sprite. The constructor does all the
 * work and stops early without a texture manager or when the texture does not load.
 */
#include "client/textureatlas/SingleFileTextureAtlas.h"

#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

namespace QUADRON
{
SingleFileTextureAtlas::SingleFileTextureAtlas(const ZEPH::String& atlasName, const ZEPH::String& imagePath)
    : TextureAtlas(atlasName)
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (textures == nullptr)
        return;
    m_pTexture = textures->createTexture(imagePath, TextureUsage, ZEPH::Texture::LT_RESOURCE, false, false);
    if (m_pTexture == nullptr || !m_pTexture->load())
        return;
    AtlasSprite sprite;
    sprite.name = imagePath;
    sprite.atlasTexturName = atlasName;
    sprite.width = std::int32_t(m_pTexture->getWidth());
    sprite.height = std::int32_t(m_pTexture->getHeight());
    sprite.sourceWidth = sprite.width;
    sprite.sourceHeight = sprite.height;
    sprite.texture = m_pTexture;
    // Needs the rectangle and the texture set above, since it derives the coordinates from both.
    sprite.caculate();
    m_sprites.push_back(sprite);
    m_spriteIndex[atlasName] = 0;
}
}
