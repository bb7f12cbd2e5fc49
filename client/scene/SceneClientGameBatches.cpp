/*
 * Turns the static batches stored for the scene's terrain into renders and files each in the
 * octree of its batch set. Both loaders run only outside the editor, with their config switch on
 * and their batch set present, and a scene without a voxel terrain loads nothing. Neither removes
 * renders made earlier.
 */
#include "client/scene/SceneClient.h"

#include "client/scene/StaticBatchRenderer.h"
#include "client/scene/StaticMeshBatchRenderer.h"
#include "engine/config/WorldConfig.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "logic/world/StaticBatchManager.h"
#include "logic/world/World.h"

namespace QUADRON
{
void SceneClient::loadGameBatches()
{
    World* world = getWorld();
    if (world == nullptr || isEditor() || !ZEPH::WorldConfig::get().partGameStaticBatch || !m_pPartBatchSet)
        return;
    // The save pass files the batches under the terrain's map name.
    const auto* terrain = dynamic_cast<const VoxelTerrain*>(getTerrain(false));
    if (terrain == nullptr)
        return;
    // The id is a running number from 0 in iteration order; the map's key plays no part in it.
    std::int32_t batchId = 0;
    for (const auto& [name, batch] : world->getStaticBatchManager().getStaticBatchData(terrain->getTerrainName()))
    {
        StaticBatchRender* render =
            m_pPartBatchSet->addRender(std::make_unique<StaticBatchRender>(batchId++, batch, m_pPartBatchSet.get()));
        m_pPartBatchSet->addToOctree(render, batch.bounds);
    }
}

void SceneClient::loadGameMeshBatches()
{
    World* world = getWorld();
    if (world == nullptr || isEditor() || !ZEPH::WorldConfig::get().meshPartStaticMergeRender || !m_pMeshBatchSet)
        return;
    const auto* terrain = dynamic_cast<const VoxelTerrain*>(getTerrain(false));
    if (terrain == nullptr)
        return;
    for (const auto& batch : world->getStaticBatchManager().getStaticMeshBatchData(terrain->getTerrainName()))
    {
        // Entries can be null and must be passed over before the dereference below.
        if (!batch)
            continue;
        StaticMeshBatchRender* render =
            m_pMeshBatchSet->addRender(std::make_unique<StaticMeshBatchRender>(*batch, m_pMeshBatchSet.get()));
        m_pMeshBatchSet->addToOctree(render, batch->bounds);
    }
}
}
