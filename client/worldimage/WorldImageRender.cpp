#include "client/worldimage/WorldImageRender.h"

#include <algorithm>
#include <memory>

namespace QUADRON
{
WorldImageRender::WorldImageRender(WorldImageSpriteSource* sprites) : m_pSprites(sprites)
{
    if (s_pInstance == nullptr)
        s_pInstance = this;
}

WorldImageRender::~WorldImageRender()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

WorldImage* WorldImageRender::addWorldImage(const std::vector<ZEPH::String>& names, const ZEPH::Vector3& position,
                                            float scale, std::int32_t duration)
{
    if (names.empty())
        return nullptr;
    auto image = std::make_unique<WorldImage>();
    for (const ZEPH::String& name : names)
    {
        AtlasSprite* sprite = resolveSprite(name);
        if (sprite == nullptr)
            continue;
        const std::int32_t width = m_pSprites->getPixelWidth(*sprite);
        image->totalWidth += width;
        image->maxWidth = std::max(image->maxWidth, width);
        image->maxHeight = std::max(image->maxHeight, m_pSprites->getPixelHeight(*sprite));
        image->sprites.push_back(sprite);
    }
    image->position = position;
    image->scale = scale;
    image->duration = duration;
    image->scriptHandle = s_nNextScriptHandle++;
    WorldImage* filed = image.get();
    m_records.insert(filed->scriptHandle, std::move(image));
    m_images.push_back(filed);
    return filed;
}

void WorldImageRender::removeExpiredImages()
{
    for (auto it = m_images.begin(); it != m_images.end();)
    {
        if ((*it)->duration != 0)
        {
            ++it;
            continue;
        }
        m_records.erase((*it)->scriptHandle);
        it = m_images.erase(it);
    }
}

WorldImage* WorldImageRender::findByScriptHandle(std::uint32_t handle)
{
    return s_pInstance != nullptr ? s_pInstance->m_records.find(handle) : nullptr;
}

AtlasSprite* WorldImageRender::resolveSprite(const ZEPH::String& name)
{
    const auto cached = m_spriteCache.find(name);
    if (cached != m_spriteCache.end())
        return cached->second;
    AtlasSprite* sprite = m_pSprites != nullptr ? m_pSprites->findSprite(name) : nullptr;
    if (sprite != nullptr)
        m_spriteCache.emplace(name, sprite);
    return sprite;
}
}
