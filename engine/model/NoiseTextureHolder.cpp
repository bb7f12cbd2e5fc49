/*
 * Publishes the most recently constructed holder as the current one and creates its texture on
 * first request.
 */
#include "engine/model/NoiseTextureHolder.h"

#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstdint>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kNoiseTextureUsage = 36;
}

NoiseTextureHolder::NoiseTextureHolder() { s_pCurrent = this; }

NoiseTextureHolder::~NoiseTextureHolder()
{
    // A newer holder may have taken the slot; clearing it unconditionally would hide that one.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

Texture* NoiseTextureHolder::getNoiseTexture()
{
    if (m_pNoiseTexture != nullptr)
        return m_pNoiseTexture;
    TextureManager* textures = TextureManager::Instance();
    // Nothing is stored here, so a later call tries again.
    if (textures == nullptr)
        return nullptr;
    m_pNoiseTexture = textures->createTexture("Noise18.png", kNoiseTextureUsage, 0, false, false);
    if (m_pNoiseTexture != nullptr)
        m_pNoiseTexture->load();
    return m_pNoiseTexture;
}
}
