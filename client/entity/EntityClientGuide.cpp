/*
 * Looks up the entity that a guide points to and fetches the guide's texture on first use.
 */
#include "client/entity/EntityClient.h"

#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/texture/Texture.h"
#include "logic/world/World.h"

namespace QUADRON
{
EntityClient* EntityClient::guideEntity(std::int32_t id) const
{
    World* world = getWorld();
    // Id 0 stands for no entity.
    if (id == 0 || world == nullptr)
        return nullptr;
    return dynamic_cast<EntityClient*>(world->getEntity(id));
}

ZEPH::Texture* EntityClient::getGuideTexture()
{
    if (m_guideTexture == nullptr)
    {
        const TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
        if (atlases == nullptr)
            return nullptr;
        // A failed lookup leaves the pointer null, so the next call searches again.
        m_guideTexture = atlases->findTextureByName("debug.png");
    }
    if (m_guideTexture != nullptr && !m_guideTexture->isLoaded())
        m_guideTexture->load();
    return m_guideTexture;
}
}
