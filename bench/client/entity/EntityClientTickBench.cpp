// The client entity's logic tick against the logic entity's own tick of the same entities.
//
// BM_ClientEntityTick: one logic tick of 1,000 client entities whose actors are stood in by
// bare engine actors, each walking (so its body turns towards its move) and fading its alpha
// over 20 ticks, against the logic entity's tick (Entity::tick) of the same 1,000. The paired
// runs time both in every iteration; "tick_ms" is our tick of the thousand (target at most 2),
// "ratio" ours over the logic tick's.
//
// BM_EntityRenderFrame: one frame of the entity renderer for 500 entities with stood-in actors
// over lit client chunks: changeActorPosition (freezing, placement, the voxel light of three
// cells) and renderEntity (hiding, colours, actions, head information) of each, against the
// bare placement of the same actors (position, offset and orientation). "frame_ms" is ours
// (target at most 1).

#include "client/classes/InstanceClasses.h"
#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include "bench/engine/script/PairedRuns.h"
#include "tests/client/chunk/ChunkTestMap.h"
#include "tests/client/entity/RecordingActorSource.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <vector>

namespace
{
constexpr int Entities = 1000;
constexpr int FadeTicks = 20;

struct EntityTickWorld
{
    EntityTickWorld()
    {
        QUADRON::registerInstanceClasses();
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = [] {
            auto actors = std::make_unique<EntityClientTest::RecordingActorSource>(
                std::map<std::string, float>{{"idle", -1.0f}, {"walk", 0.8f}});
            return QUADRON::ObjectRenderManager::own(new QUADRON::EntityRender(std::move(actors)));
        };
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::create();
        world = std::make_unique<QUADRON::World>();
        // A game's main script registers the instance writer first: without it every entity
        // event raised a script error while pushing its entity.
        BindingsTest::registerInstanceWriter(world->getLuaState(), world.get());
        // As a game's scripts define them: a client event without its function raised a script
        // error on every entity's appearance change.
        luaL_dostring(world->getLuaState(),
                      "function handle_tick() end function release_game() end function client_event() end");
        auto config = std::make_shared<QUADRON::EntityConfig>();
        config->actorName = "walker.actor";
        for (int i = 0; i < Entities; ++i)
        {
            auto* entity = new QUADRON::EntityClient(config, world.get(), 100 + i);
            entity->setPosition(ZEPH::Vector3(static_cast<float>(i), 0.0f, 0.0f));
            entity->m_prevPosition = ZEPH::Vector3(static_cast<float>(i) - 0.3f, 0.0f, 0.2f);
            entity->isMoving = true;
            entity->setRotationYaw(static_cast<float>(i % 360));
            entities.push_back(entity);
        }
    }
    ~EntityTickWorld()
    {
        for (QUADRON::EntityClient* entity : entities)
            world->removeObject(entity);
        world.reset();
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = nullptr;
    }

    void tickClients()
    {
        for (QUADRON::EntityClient* entity : entities)
        {
            if (entity->m_alphaMode == 0)
                entity->setAlpha(entity->m_alpha < 0.5f ? 1.0f : 0.2f, FadeTicks);
            entity->tick();
        }
    }
    void tickLogic()
    {
        for (QUADRON::EntityClient* entity : entities)
            entity->QUADRON::Entity::tick();
    }

    std::unique_ptr<QUADRON::World> world;
    std::vector<QUADRON::EntityClient*> entities;
};

void BM_ClientEntityTick(benchmark::State& state)
{
    EntityTickWorld ticking;
    ScriptBench::timePairedRuns(state, 1, "logicTick", [&](bool ours) {
        if (ours)
            ticking.tickClients();
        else
            ticking.tickLogic();
    });
    state.counters["tick_ms"] = state.counters["ours_ns"] / 1e6;
}
BENCHMARK(BM_ClientEntityTick)->Unit(benchmark::kMicrosecond);

constexpr int RenderedEntities = 500;

// The voxel light of the bench's map, and a camera amid its entities, all within their sight.
class LitMapHost final : public QUADRON::EntityClientHost
{
public:
    QUADRON::MapInstance* currentMap() const override { return map; }
    ZEPH::Vector3 cameraPosition() const override { return ZEPH::Vector3(32.0f, 10.0f, 28.0f); }
    QUADRON::MapInstance* map = nullptr;
};

void BM_EntityRenderFrame(benchmark::State& state)
{
    EntityTickWorld scene;
    ChunkClientTest::ChunkTestMap map;
    LitMapHost host;
    host.map = &map;
    QUADRON::EntityClientHost::install(&host);
    luaL_dostring(scene.world->getLuaState(), "function entity_event() end");
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 4; ++z)
            map.chunk(x, z).setLight(QUADRON::ChunkClient::LightR, QUADRON::packBlockPos(x, 10, z), 12);
    std::vector<QUADRON::EntityClient*> drawn(scene.entities.begin(), scene.entities.begin() + RenderedEntities);
    for (std::size_t i = 0; i < drawn.size(); ++i)
    {
        drawn[i]->setPosition(ZEPH::Vector3(static_cast<float>(i % 64), 10.0f, static_cast<float>(i / 64 * 8)));
        drawn[i]->m_baseAction = i % 2 == 0 ? "walk" : "idle";
        map.joinObject(drawn[i]);
    }
    QUADRON::EntityRender* render = QUADRON::EntityRender::current();
    ScriptBench::timePairedRuns(state, 1, "placement", [&](bool ours) {
        for (QUADRON::EntityClient* entity : drawn)
        {
            if (ours)
            {
                render->changeActorPosition(*entity, 0.5f, false);
                render->renderEntity(*entity, 0.016f, 0.5f, false);
                continue;
            }
            ZEPH::ActorObject* actor = entity->m_actor;
            const ZEPH::Vector3 at = entity->getInterpolatedPosition(0.5f);
            actor->SetPosition(at);
            actor->SetPositionOffset(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
            actor->SetOrientation(entity->getRenderRotation(0.5f));
        }
    });
    state.counters["frame_ms"] = state.counters["ours_ns"] / 1e6;
    for (QUADRON::EntityClient* entity : drawn)
        entity->setMapID(0);
    QUADRON::EntityClientHost::install(nullptr);
}
BENCHMARK(BM_EntityRenderFrame)->Unit(benchmark::kMicrosecond);
}
