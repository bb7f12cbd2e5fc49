/*
 * Points three static hooks of the terrain code and the client scene at VoxelRenderManager. The
 * callbacks capture nothing and look the manager up on each call, so they keep working after it is
 * destroyed and made again.
 */
#include "client/voxel/VoxelRenderHooks.h"

#include "client/scene/SceneManagerClient.h"
#include "client/voxel/VoxelRenderManager.h"
#include "logic/voxel/terrain/VoxelMeshBlock.h"
#include "logic/voxel/terrain/VoxelTerrain.h"

namespace QUADRON
{
void installVoxelRenderHooks()
{
    VoxelMeshBlock::setRenderableBuilder([](VoxelRenderableSlots& slots, const VoxelMeshBlock& block,
                                            const std::vector<TerrainVertexDataInfo>& vertices, std::int32_t slot) {
        VoxelRenderManager::instance()->createBlockRenderable(slots, block, vertices, slot);
    });
    // Only a new terrain may create the manager. One that goes away uses existing(), so a terrain
    // outliving the manager does not bring it back.
    VoxelTerrain::setLifeListener([](VoxelTerrain& terrain, bool made) {
        if (made)
            VoxelRenderManager::instance()->setTerrain(&terrain);
        else if (VoxelRenderManager* manager = VoxelRenderManager::existing())
            manager->forgetTerrain(&terrain);
    });
    SceneManagerClient::setVoxelQualityListener(
        [](std::int32_t level) { VoxelRenderManager::instance()->onQualityChanged(level); });
}
}
