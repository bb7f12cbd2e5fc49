#include "bench/logic/world/object/BlockFloorMap.h"
#include "bench/support/RatioReporter.h"
#include "client/classes/InstanceClasses.h"
#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/entity/PlayerControl.h"
#include "engine/config/GlobalProperty.h"
#include "engine/config/WorldConfig.h"
#include "logic/instance/Scene.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/PlayerMove.h"
#include "logic/world/World.h"
#include "logic/world/bindings/EntityScriptClass.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/logic/instance/PlainSceneManager.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <vector>

// One player control tick (the turned input, the PlayerMove's tick with the entity's movement,
// what stands underfoot, the bobbing values and the packet decision) for each of 1,000 local
// players walking over a 64 x 64 floor of blocks, against the same entities moved by their
// tryMove with the same wanted move and input.
namespace
{
constexpr int kPlayers = 1000;
constexpr int kFloorSide = 64;
constexpr float kGround = 1.02f;
// The view yaw that turns forward input into the wanted move (0.3, 0, 0.2) of the entity
// movement benchmark, and that input's length.
const float kViewYaw = -56.309932f;
const float kForward = 0.36055513f;

ZEPH::Vector3 playerStart(int i)
{
    return ZEPH::Vector3(float(i % 32) * 2.0f + 0.5f, kGround, float(i / 32) * 2.0f + 0.5f);
}

class ViewHost final : public QUADRON::EntityClientHost
{
public:
    float viewYaw() const override { return yaw; }
    float yaw = kViewYaw;
};

// A client world with a block floor, its players each with a control, out and back by tick.
class PlayerFloor
{
public:
    PlayerFloor()
        : m_world("bench")
    {
        // The players' move controllers are destroyed through the scene manager when they leave.
        m_world.setSceneManager(&m_sceneManager);
        BindingsTest::registerInstanceWriter(m_world.getLuaState(), &m_world);
        luaL_dostring(m_world.getLuaState(), "function mark_remove_instance() end function release_game() end");
        QUADRON::registerInstanceClasses();
        QUADRON::Object::registerLuaClass();
        QUADRON::registerEntityScriptClass();
        QUADRON::PlayerMove::registerClass();
        ZEPH::WorldConfig::ReLoad();
        ZEPH::GlobalProperty::create();
        QUADRON::EntityClientHost::install(&host);
        m_pMap = ObjectBench::makeBlockFloorMap(m_world, kFloorSide);
        m_pScene = std::make_unique<QUADRON::Scene>(1, m_pMap.get(), &m_world);
        auto config = std::make_shared<QUADRON::EntityConfig>();
        config->collision = true;
        for (int i = 0; i < kPlayers; ++i)
        {
            auto* player = new QUADRON::EntityClient(config, &m_world, i + 1);
            player->curHp = 10.0f;
            player->setPosition(playerStart(i));
            m_pMap->joinObject(player);
            player->setScene(m_pScene.get());
            players.push_back(player);
            controls.push_back(std::make_unique<QUADRON::PlayerControl>());
            controls.back()->attach(player);
        }
    }
    ~PlayerFloor()
    {
        ObjectBench::leaveWorld(m_world, players);
        m_sceneManager.processRemoveList();
        m_pScene.reset();
        m_pMap.reset();
        QUADRON::EntityClientHost::install(nullptr);
        ZEPH::GlobalProperty::destroy();
    }

    ViewHost host;
    std::vector<QUADRON::EntityClient*> players;
    std::vector<std::unique_ptr<QUADRON::PlayerControl>> controls;

private:
    QUADRON::World m_world;
    InstanceTest::PlainSceneManager m_sceneManager;
    std::unique_ptr<PhysicsTest::BlockMap> m_pMap;
    std::unique_ptr<QUADRON::Scene> m_pScene;
};

float signOf(std::int64_t tick) { return tick % 2 == 0 ? 1.0f : -1.0f; }

void controlOurs(benchmark::State& state)
{
    PlayerFloor floor;
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        const float forward = kForward * signOf(tick++);
        for (const auto& control : floor.controls)
        {
            control->setMove(forward, 0.0f);
            control->tick();
            control->getEntity()->updateAabb();
        }
        benchmark::ClobberMemory();
    }
    state.counters["z"] = floor.players.front()->getPosition().z;
}

void controlTryMove(benchmark::State& state)
{
    PlayerFloor floor;
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        const float sign = signOf(tick++);
        const ZEPH::Vector3 wish(0.3f * sign, 0.0f, 0.2f * sign);
        const ZEPH::Vector3 input(0.0f, 0.0f, kForward * sign);
        for (QUADRON::EntityClient* player : floor.players)
        {
            player->tryMove(wish, input);
            player->updateAabb();
        }
        benchmark::ClobberMemory();
    }
    state.counters["z"] = floor.players.front()->getPosition().z;
}
}

BENCHMARK(controlTryMove)->Name("PlayerControlTick1000/tryMove")->Unit(benchmark::kMicrosecond);
BENCHMARK(controlOurs)->Name("PlayerControlTick1000/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Player control tick / the entity's tryMove (target: at most 1.1x)", "ours", "tryMove");
    return Bench::runBenchmarks(argc, argv, reporter);
}
