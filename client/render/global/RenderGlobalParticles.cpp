#include "client/render/global/RenderGlobal.h"

#include "client/blockrender/EntityFxManager.h"
#include "client/render/block/ChunkNeighbourhood.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "engine/math/Math.h"

#include <cmath>

namespace QUADRON
{
void RenderGlobal::spawnParticle(const ZEPH::String& name, const ZEPH::Vector3& position, const ZEPH::Vector3&,
                                 Object*)
{
    MapInstanceClient* map = m_pOwner != nullptr ? m_pOwner->curMap : nullptr;
    EntityFxManager* effects = EntityFxManager::Instance();
    if (map == nullptr || effects == nullptr)
        return;
    // "item" shows the source's item model, which nothing makes yet; other names show nothing.
    if (name != "block")
        return;
    const BlockPos at{ZEPH::Math::FloorToInt(position.x), ZEPH::Math::FloorToInt(position.y),
                      ZEPH::Math::FloorToInt(position.z)};
    const ChunkNeighbourhood area(*map, chunkPosOf(at));
    effects->addBlockDestroyEffects(position, static_cast<std::int32_t>(area.getBlockId(at)), 0);
}
}
