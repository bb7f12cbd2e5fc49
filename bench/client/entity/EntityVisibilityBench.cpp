// The client entity's visibility test of a frame against the distance test a caller would write.
//
// BM_EntityVisibility: isVisible of 5,000 client entities spread over 200 units around the main
// camera, a third of them players, in a map whose settings limit both kinds, against the squared
// distance to the camera tested against each entity's view distance (the larger of its own and
// its configuration's) and the map's limit for its kind, read once a frame, written here over
// the same entities as a caller would with the same limits; the two must count the same.
// "ratio" is ours over the distance test (target at most 2).

#include "client/classes/InstanceClasses.h"
#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include "bench/engine/script/PairedRuns.h"
#include "tests/client/entity/RecordingActorSource.h"
#include "tests/logic/physics/BlockMap.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int Entities = 5000;

class CameraHost final : public QUADRON::EntityClientHost
{
public:
    ZEPH::Vector3 cameraPosition() const override { return camera; }
    ZEPH::Vector3 camera{100.0f, 10.0f, 100.0f};
};

void BM_EntityVisibility(benchmark::State& state)
{
    QUADRON::registerInstanceClasses();
    QUADRON::ObjectRenderManager::rendererCreators().entityRender = [] {
        auto actors = std::make_unique<EntityClientTest::RecordingActorSource>(std::map<std::string, float>{});
        return QUADRON::ObjectRenderManager::own(new QUADRON::EntityRender(std::move(actors)));
    };
    ZEPH::Singleton<QUADRON::ObjectRenderManager>::create();
    CameraHost host;
    QUADRON::EntityClientHost::install(&host);
    auto world = std::make_unique<QUADRON::World>();
    lua_State* L = world->getLuaState();
    luaL_dostring(L, "function handle_tick() end function release_game() end");
    auto map = std::make_unique<PhysicsTest::BlockMap>(1, world.get());
    luaL_dostring(L, "return {mapViewDisCfg = {player = 90, monster = 60}}");
    map->readViewDistanceConfig(L, -1);
    lua_settop(L, 0);
    auto config = std::make_shared<QUADRON::EntityConfig>();
    config->actorName = "walker.actor";
    config->viewDistance = 80;
    std::vector<QUADRON::EntityClient*> entities;
    for (int i = 0; i < Entities; ++i)
    {
        auto* entity = new QUADRON::EntityClient(config, world.get(), 100 + i);
        entity->setPosition(ZEPH::Vector3(static_cast<float>(i * 37 % 200), 10.0f, static_cast<float>(i * 53 % 200)));
        entity->setPlayerFlag(i % 3 == 0);
        map->joinObject(entity);
        entities.push_back(entity);
    }

    int shown = 0;
    int shownByDistance = 0;
    ScriptBench::timePairedRuns(state, 1, "distanceTest", [&](bool ours) {
        int count = 0;
        if (ours)
            for (const QUADRON::EntityClient* entity : entities)
                count += entity->isVisible() ? 1 : 0;
        else
        {
            const ZEPH::Vector3 camera = host.cameraPosition();
            const float playerLimit = map->getViewDistance(QUADRON::MapInstance::PlayerView);
            const float monsterLimit = map->getViewDistance(QUADRON::MapInstance::MonsterView);
            for (const QUADRON::EntityClient* entity : entities)
            {
                const float viewDistance = static_cast<float>(entity->QUADRON::Object::getViewDistance());
                const float limit = std::min(viewDistance, entity->isPlayer() ? playerLimit : monsterLimit);
                count += entity->getPosition().squaredDistance(camera) <= limit * limit ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(count);
        (ours ? shown : shownByDistance) = count;
    });
    if (shown != shownByDistance)
        state.SkipWithError("ours and the distance test count different entities");
    state.counters["shown"] = shown;
    state.counters["frame_us"] = state.counters["ours_ns"] / 1e3;

    for (QUADRON::EntityClient* entity : entities)
    {
        map->leaveObject(entity);
        entity->setMap(nullptr);
        world->removeObject(entity);
    }
    map.reset();
    world.reset();
    QUADRON::EntityClientHost::install(nullptr);
    ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
    QUADRON::ObjectRenderManager::rendererCreators().entityRender = nullptr;
}
BENCHMARK(BM_EntityVisibility)->Unit(benchmark::kMicrosecond);
}
