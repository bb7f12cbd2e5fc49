#include "client/chunk/ChunkClient.h"
#include "client/chunk/ChunkClientMap.h"
#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "engine/actor/ActorObject.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace QUADRON
{
namespace
{
const ZEPH::Color NeutralLight{1.0f, 1.0f, 1.0f, 1.0f};
const ZEPH::Color NoBlockLight{0.0f, 0.0f, 0.0f, 1.0f};

ZEPH::Color maxOf(const ZEPH::Color& a, const ZEPH::Color& b)
{
    return {std::max(a.r, b.r), std::max(a.g, b.g), std::max(a.b, b.b), std::max(a.a, b.a)};
}

// A frozen entity leaves the objects the world ticks and its actor stops updating; thawed, both
// come back.
void applyFreezing(EntityClient& entity, ZEPH::ActorObject& actor)
{
    const bool frozen = entity.m_freezeValue != 0.0f;
    if (frozen == entity.m_bFrozen)
        return;
    entity.m_bFrozen = frozen;
    actor.m_bFrozen = frozen;
    World* world = entity.getWorld();
    if (world == nullptr)
        return;
    if (frozen)
        world->eraseFromFirstObjectSet(&entity);
    else
        world->addToFirstObjectSet(&entity);
}

// False once a frozen entity's actor has been placed its "staticEntityMaxRenderCount" frames.
bool frozenActorMoves(EntityClient& entity)
{
    if (!entity.m_bFrozen)
        return true;
    if (entity.m_bPlacedOnce && entity.m_nFrozenFrames >= entity.config->staticEntityMaxRenderCount)
        return false;
    ++entity.m_nFrozenFrames;
    return true;
}
}

void EntityRender::changeActorPosition(EntityClient& entity, float partialTick, bool skipRotation)
{
    ZEPH::ActorObject* actor = entity.m_actor;
    if (actor == nullptr)
        return;
    applyFreezing(entity, *actor);
    // An entity the world does not tick has its appearance requests applied by a static tick.
    if (entity.m_bAppearanceChanged && (entity.m_bFrozen || entity.isStaticEntity))
        if (World* world = entity.getWorld())
            world->addToStaticTickOnceSet(&entity);
    ZEPH::Vector3 drawnAt = actor->getPosition();
    if (frozenActorMoves(entity))
    {
        const ZEPH::Vector3 interpolated = entity.getInterpolatedPosition(partialTick);
        const ZEPH::Vector3 behind =
            entity.m_rideOnRenderPosQueue.empty() ? interpolated : entity.m_rideOnRenderPosQueue.front();
        actor->SetPosition(behind);
        actor->SetPositionOffset(interpolated - behind);
        drawnAt = interpolated;
        if (!skipRotation)
            actor->SetOrientation(entity.getRenderRotation(partialTick));
        entity.m_bPlacedOnce = true;
    }
    lightActor(*actor);
    // The queue holds where the actor was drawn in the last frames: a rider shows that far behind.
    const auto queueSize = static_cast<std::size_t>(std::max(entity.m_rideOnRenderPosQueueSize, 0));
    if (!entity.m_bFrozen && queueSize != 0 && entity.rideOnId != 0)
    {
        while (entity.m_rideOnRenderPosQueue.size() >= queueSize)
            entity.m_rideOnRenderPosQueue.pop_front();
        entity.m_rideOnRenderPosQueue.push_back(drawnAt);
    }
}

void EntityRender::lightActor(ZEPH::ActorObject& actor) const
{
    const EntityClientHost& host = EntityClientHost::current();
    MapInstance* map = host.currentMap();
    const auto* lightMap = dynamic_cast<const ChunkClientMap*>(map);
    if (!host.isActorVoxelLightOn() || lightMap == nullptr || lightMap->isMaxLightMode())
    {
        actor.SetVoxelLight(NeutralLight, NoBlockLight);
        return;
    }
    const ZEPH::Vector3& at = actor.getPosition();
    // A script places an entity at any finite position: its cell is held inside the int range,
    // the height low enough that the cells above it are there too.
    const std::int32_t x = ZEPH::Math::FloorToInt(at.x);
    const std::int32_t y = std::min(ZEPH::Math::FloorToInt(at.y), std::numeric_limits<std::int32_t>::max() - 3);
    const std::int32_t z = ZEPH::Math::FloorToInt(at.z);
    // Looked up under the map's chunk lock without creating one, and held while read: the
    // tessellation thread may be adding chunks to the cache meanwhile.
    ChunkHolder held;
    {
        std::lock_guard guard(map->getChunkLock());
        held = map->getChunkCache().getHolder(ChunkPos{x >> 4, z >> 4});
    }
    Chunk* chunk = held.get();
    auto* clientChunk = dynamic_cast<ChunkClient*>(chunk);
    const float skyScale = lightMap->getSkyLightScale();
    ZEPH::Color light = NoBlockLight;
    ZEPH::Color blockLight = NoBlockLight;
    for (const std::int32_t height : {y, y + 1, y + 3})
    {
        ZEPH::Color lightSample = NeutralLight;
        ZEPH::Color blockSample = NoBlockLight;
        if (chunk != nullptr)
        {
            const bool typeMatches = clientChunk != nullptr;
            const bool mapMatches = chunk->getMap() == map;
            if (!typeMatches || !mapMatches)
                ZEPH_LOG_ERROR("[InvalidChunk] chunk:%p, map:%p, type:%s, map:%s", static_cast<void*>(chunk),
                               static_cast<void*>(chunk->getMap()), typeMatches ? "true" : "false",
                               mapMatches ? "true" : "false");
            else
            {
                const PackedBlockPos cell = packBlockPos(x & 15, height, z & 15);
                const float sky = skyScale * static_cast<float>(clientChunk->getSkyLight(cell)) / 15.0f;
                const float red = static_cast<float>(clientChunk->getLightR(cell)) / 15.0f;
                const float green = static_cast<float>(clientChunk->getLightG(cell)) / 15.0f;
                const float blue = static_cast<float>(clientChunk->getLightB(cell)) / 15.0f;
                lightSample = {sky + red + 0.1f, sky + green + 0.1f, sky + blue + 0.1f, 2.0f};
                blockSample = {red, green, blue, 1.0f};
            }
        }
        if (lightSample != NoBlockLight)
            light = maxOf(light, lightSample);
        if (blockSample != NoBlockLight)
            blockLight = maxOf(blockLight, blockSample);
    }
    actor.SetVoxelLight(light, blockLight);
}
}
