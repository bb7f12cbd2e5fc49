/*
 * Turns two named particle requests into effects: "item" breaks pieces off the model the source
 * entity holds, and "block" bursts the block at the position. Other names, and calls without a map
 * or an effect manager, do nothing.
 */
#include "client/render/global/RenderGlobal.h"

#include "client/blockrender/EntityFxManager.h"
#include "client/entity/EntityClient.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectModel.h"
#include "client/render/block/ChunkNeighbourhood.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "engine/math/Math.h"

#include <cmath>

namespace QUADRON
{
void RenderGlobal::spawnParticle(const ZEPH::String& name, const ZEPH::Vector3& position, const ZEPH::Vector3& velocity,
                                 Object* source)
{
    MapInstanceClient* map = m_pOwner != nullptr ? m_pOwner->curMap : nullptr;
    EntityFxManager* effects = EntityFxManager::Instance();
    if (map == nullptr || effects == nullptr)
        return;
    if (name == "item")
    {
        // The pieces show the texture of the model the source holds.
        const auto* holder = dynamic_cast<const EntityClient*>(source);
        ModelManager* models = ModelManager::Instance();
        if (holder == nullptr || models == nullptr)
            return;
        if (const ModelManager::ModelPtr model = models->getModelAt(holder->m_holdModelId, 0))
            effects->addBreakingEffect(position, velocity, model->getTextureName());
        return;
    }
    if (name != "block")
        return;
    // Floor rather than a cast: x = -0.5 lies in block -1, where a cast would give 0.
    const BlockPos at{ZEPH::Math::FloorToInt(position.x), ZEPH::Math::FloorToInt(position.y),
                      ZEPH::Math::FloorToInt(position.z)};
    const ChunkNeighbourhood area(*map, chunkPosOf(at));
    // The id is read from the map during this call, so the block must still be there when its
    // effect is requested. The velocity plays no part in this case.
    effects->addBlockDestroyEffects(position, static_cast<std::int32_t>(area.getBlockId(at)), 0);
}
}
