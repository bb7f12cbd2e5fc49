#include "bench/support/SideBySideTiming.h"
#include "engine/config/WorldConfig.h"
#include "engine/math/Ray.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/nodes/Bullet.h"
#include "logic/nodes/BulletRayCasts.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/World.h"
#include "tests/logic/instance/PlainSceneManager.h"
#include "tests/logic/physics/BlockMap.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

// The bullets' frame over 2,000 initialised high-speed bullets falling onto a 64 x 64 block
// floor, each move ray-tested, against 2,000 plain ray tests of the same segments into an
// all-hits collector, side by side in each iteration. Each frame starts with the bullets back
// at their start (untimed). Target: at most 1.3.
namespace
{
constexpr std::size_t kBullets = 2000;
constexpr int kFloorSide = 64;
constexpr float kFrameTime = 0.1f;
// Falling 1 a frame from 1.5: every segment ends inside the floor's top layer.
constexpr float kSpeed = 10.0f;

ZEPH::Vector3 startOf(std::size_t i)
{
    return {0.5f + static_cast<float>(i % kFloorSide), 1.5f, 0.5f + static_cast<float>(i / kFloorSide % kFloorSide)};
}

struct BulletFloor
{
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<InstanceTest::PlainSceneManager> sceneManager;
    std::unique_ptr<PhysicsTest::BlockMap> map;
    QUADRON::Scene* scene = nullptr;
    std::vector<QUADRON::Bullet*> bullets;

    BulletFloor()
    {
        QUADRON::Bullet::registerClass();
        ZEPH::WorldConfig::Load("{}");
        world = std::make_unique<QUADRON::World>("bench");
        sceneManager = std::make_unique<InstanceTest::PlainSceneManager>(world.get());
        world->setSceneManager(sceneManager.get());
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
        lua_State* L = world->getLuaState();
        // The world tells scripts the game is released when it goes.
        luaL_dostring(L, "function release_game() end");
        luaL_dostring(L, "return {}");
        world->getBlockConfigManager()->loadBlockConfig(L, 1, -1, false);
        lua_settop(L, 0);
        map = std::make_unique<PhysicsTest::BlockMap>(1, world.get());
        for (int x = 0; x < kFloorSide; ++x)
            for (int z = 0; z < kFloorSide; ++z)
                map->setBlockIdSimple({x, 0, z}, 1);
        scene = map->obtainScene();
        ZEPH::BulletCfg cfg;
        cfg.isHighSpeedBullet = true;
        cfg.velocityValue = kSpeed;
        cfg.initVelocity = ZEPH::Vector3(0, -1, 0);
        for (std::size_t i = 0; i < kBullets; ++i)
        {
            auto* bullet = QUADRON::Bullet::Create();
            bullet->setParent(scene->getRoot());
            cfg.bulletInitPos = startOf(i);
            bullet->initBattleBullet(cfg);
            bullets.push_back(bullet);
        }
    }

    ~BulletFloor()
    {
        for (QUADRON::Bullet* bullet : bullets)
        {
            bullet->setParent(nullptr);
            bullet->markRemoved();
            delete bullet;
        }
        sceneManager->releaseScene(scene);
        map.reset();
        sceneManager.reset();
        world.reset();
    }

    void restart()
    {
        for (std::size_t i = 0; i < bullets.size(); ++i)
            bullets[i]->setLocalPosition(startOf(i));
    }
};

// Each iteration times one frame of ours, then the reference's 2,000 ray tests, so that both
// sides see the same load on a shared machine.
void renderTickVersusRayTests(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    BulletFloor floor;
    QUADRON::PhysicsWorld& physics = *floor.scene->getPhysicsWorld();
    const ZEPH::Vector3 move(0.0f, -kSpeed * kFrameTime, 0.0f);
    const float length = move.length() + 0.1f;
    std::size_t hits = 0;
    Clock::duration oursTime{}, referenceTime{};
    for (auto _ : state)
    {
        state.PauseTiming();
        floor.restart();
        state.ResumeTiming();
        const auto start = Clock::now();
        QUADRON::Bullet::RenderTick(kFrameTime);
        hits += QUADRON::BulletRayCasts::pending().size();
        QUADRON::Bullet::RayCastNotify();
        const auto middle = Clock::now();
        for (std::size_t i = 0; i < kBullets; ++i)
        {
            QUADRON::AllHitsCollisionTest<QUADRON::RayTestCallback> collector;
            collector.m_collisionFilterGroup = -1;
            collector.m_collisionFilterMask = -1;
            physics.rayTest(ZEPH::Ray(startOf(i), move), length, collector);
            hits += collector.results.size();
        }
        referenceTime += Clock::now() - middle;
        oursTime += middle - start;
    }
    benchmark::DoNotOptimize(hits);
    Bench::setSideBySideCounters(state, oursTime, referenceTime, 1);
}

BENCHMARK(renderTickVersusRayTests)->Name("BulletRenderTick2000VersusRayTests")->Unit(benchmark::kMicrosecond);
}
