#pragma once

#include "client/textureatlas/AtlasSprite.h"
#include "client/textureatlas/SpriteNameIndex.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class Texture;
}

namespace QUADRON
{
// A named texture holding sprites. The register owns the atlases and searches them in the order
// they were registered. The texture is the atlas's and is released with it.
class TextureAtlas : public ZEPH::AllocatedObject<>
{
public:
    using SpriteIndex = SpriteNameIndex;
    using SpriteTable = std::vector<AtlasSprite, ZEPH::SA<AtlasSprite>>;

    // The bytes of pixels a new atlas of the kind holds.
    static constexpr std::size_t TextureBytes = 0;

    explicit TextureAtlas(const ZEPH::String& name);
    virtual ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Whether count more images of that size would fit.
    virtual bool hasRoom(std::int32_t width, std::int32_t height, std::int32_t count);

    // The sprite's position in the index, or -1.
    std::int32_t getSpriteIndex(const ZEPH::String& name) const;
    // By the name, else by the file name of the name's resource-list alias; null when neither.
    AtlasSprite* getSprite(const ZEPH::String& name);
    // The position getSprite would answer, or -1.
    std::int32_t findSpritePosition(const ZEPH::String& name) const;
    AtlasSprite* getSpriteByIndex(std::int32_t index);

    const ZEPH::String& getName() const { return m_strName; }
    ZEPH::Texture* getTexture() const { return m_pTexture; }
    std::int32_t getSpriteCount() const { return std::int32_t(m_sprites.size()); }
    std::int32_t getWidth() const { return m_nWidth; }
    std::int32_t getHeight() const { return m_nHeight; }

protected:
    ZEPH::String m_strName;
    ZEPH::String m_strSecondName;
    SpriteIndex m_spriteIndex;
    SpriteTable m_sprites;
    ZEPH::Texture* m_pTexture = nullptr;
    std::int32_t m_nUnused = -1;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
};

// The file name of the resource-list alias of a sprite name: the game's lists, then the engine
// media's, else the name itself; '\' counts as '/'.
ZEPH::String spriteAliasFileName(const ZEPH::String& name);
}
