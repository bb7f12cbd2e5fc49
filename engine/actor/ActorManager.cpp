#include "engine/actor/ActorManager.h"

#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kNoiseTextureUsage = 36;
}

Texture* ActorManager::getNoiseTexture()
{
    if (m_pNoiseTexture != nullptr)
        return m_pNoiseTexture;
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return nullptr;
    m_pNoiseTexture = textures->createTexture("Noise18.png", kNoiseTextureUsage, 0, false, false);
    if (m_pNoiseTexture != nullptr)
        m_pNoiseTexture->load();
    return m_pNoiseTexture;
}
}
