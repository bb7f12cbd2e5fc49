/*
 * Builds the texture array for the scene's part materials, shares the one pointer with the static
 * batch set and the part batch renderer, and gives it back on release. A null m_pPartTextureArray
 * means there is nothing to release.
 */
#include "client/scene/PartMaterialMapping.h"
#include "client/scene/SceneClient.h"
#include "client/scene/StaticBatchRenderer.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/root/Root.h"
#include "engine/texture/TextureManager.h"

namespace QUADRON
{
void SceneClient::createPartTextureArray()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const std::int32_t glesVersion = root != nullptr ? root->getClientSettings().glesVersion : 2;
    m_pPartTextureArray = PartMaterialMapping::createTextureArray(m_materialMappings, glesVersion);
    if (m_pPartTextureArray == nullptr)
        return;
    // The static batches' high path samples the same layers.
    if (m_pPartBatchSet)
        m_pPartBatchSet->setPartTextureArray(m_pPartTextureArray);
    if (ZEPH::PartBatchRenderer* parts = ZEPH::PartBatchRenderer::Instance())
        parts->setMaterialLayerTexture(m_pPartTextureArray);
}

void SceneClient::releasePartTextureArray()
{
    if (m_pPartTextureArray == nullptr)
        return;
    // The part batch renderer outlives the scene: it must not keep the array.
    ZEPH::PartBatchRenderer* parts = ZEPH::PartBatchRenderer::Instance();
    // Cleared only while the renderer still holds this array, so that one set by another scene
    // stays.
    if (parts != nullptr && parts->getMaterialLayerTexture() == m_pPartTextureArray)
        parts->setMaterialLayerTexture(nullptr);
    // Given back after the renderer has let go, never while it could still draw with it.
    ZEPH::TextureManager::giveBack(m_pPartTextureArray);
    m_pPartTextureArray = nullptr;
}
}
