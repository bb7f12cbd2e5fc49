/*
 * Looks up sprites by name for every kind of atlas and releases the atlas's texture. A name
 * becomes a position through the index, first as given and then by its alias's file name, and the
 * position becomes a pointer into the sprite table. This base class fills neither the index nor
 * the table.
 */
#include "client/textureatlas/TextureAtlas.h"

#include "engine/resource/FileResourceManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/util/StringUtil.h"

namespace QUADRON
{
TextureAtlas::TextureAtlas(const ZEPH::String& name)
    : m_strName(name)
{
}

TextureAtlas::~TextureAtlas()
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (m_pTexture != nullptr && textures != nullptr)
        textures->releaseResource(m_pTexture, false);
    m_pTexture = nullptr;
    m_spriteIndex.clear();
}

// A kind that does not override this is never taken to have room.
bool TextureAtlas::hasRoom(std::int32_t, std::int32_t, std::int32_t) { return false; }

std::int32_t TextureAtlas::getSpriteIndex(const ZEPH::String& name) const { return m_spriteIndex.find(name); }

std::int32_t TextureAtlas::findSpritePosition(const ZEPH::String& name) const
{
    std::int32_t position = getSpriteIndex(name);
    if (position < 0)
        position = getSpriteIndex(spriteAliasFileName(name));
    // The index can hold a position the table does not have yet: a name new to its operator[]
    // starts at 0, which with an empty table gives -1 here.
    return position >= 0 && position < getSpriteCount() ? position : -1;
}

AtlasSprite* TextureAtlas::getSprite(const ZEPH::String& name) { return getSpriteByIndex(findSpritePosition(name)); }

AtlasSprite* TextureAtlas::getSpriteByIndex(std::int32_t index)
{
    return index >= 0 && index < getSpriteCount() ? &m_sprites[std::size_t(index)] : nullptr;
}

ZEPH::String spriteAliasFileName(const ZEPH::String& name)
{
    ZEPH::String alias = name;
    if (const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance())
    {
        const auto inGame = files->getGameList().find(name);
        const auto inMedia = files->getMediaList().find(name);
        if (inGame != files->getGameList().end())
            alias = inGame->second;
        else if (inMedia != files->getMediaList().end())
            alias = inMedia->second;
    }
    alias = ZEPH::StringUtil::ReplaceChar(alias, '\\', '/');
    const std::size_t slash = alias.rfind('/');
    // "ui\icons/a.png" has become "ui/icons/a.png" by now and gives "a.png"; a name with no slash
    // is returned whole.
    return slash == ZEPH::String::npos ? alias : alias.substr(slash + 1);
}
}
