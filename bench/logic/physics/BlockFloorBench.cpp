#include "bench/logic/physics/BoxPileScene.h"
#include "bench/support/RatioReporter.h"
#include "engine/config/WorldConfig.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/world/BlockColliderManager.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "tests/logic/physics/BlockMap.h"
#include "tests/logic/physics/RandomBlockRays.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <random>
#include <vector>

// A 64 x 64 floor of blocks: our colliders made on demand against the same floor built once
// in stock Bullet as one static compound of 4,096 boxes. A box slides across it (its velocity set every tick,
// wrapping round at the far edge), and 10,000 closest-hit rays fall onto it. Then 2,000 rays
// through a random world of blocks, ours against the same blocks as
// stock Bullet's static compound of boxes.
namespace
{
constexpr int kFloorSide = 64;
constexpr int kSlideTicks = 400;
constexpr int kRays = 10000;
constexpr float kRayLength = 11.0f;

using FloorMap = PhysicsTest::BlockMap;

// The cells of the floor at y 0.
std::vector<QUADRON::BlockPos> floorCells()
{
    std::vector<QUADRON::BlockPos> cells;
    for (int x = 0; x < kFloorSide; ++x)
        for (int z = 0; z < kFloorSide; ++z)
            cells.push_back({x, 0, z});
    return cells;
}

// Our side: a world with block 1 (a unit cube) and a map of such blocks.
struct BlockWorld
{
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<FloorMap> map;

    BlockWorld()
    {
        ZEPH::WorldConfig::Load(R"({"phyHz": 120, "phyMaxSubTick": 6})");
        world = std::make_unique<QUADRON::World>("bench");
        world->setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(world.get()));
        lua_State* L = world->getLuaState();
        // The world tells scripts the game is released when it goes.
        luaL_dostring(L, "function release_game() end");
        luaL_dostring(L, "return {}");
        world->getBlockConfigManager()->loadBlockConfig(L, 1, -1, false);
        lua_settop(L, 0);
        map = std::make_unique<FloorMap>(1, world.get());
    }
    ~BlockWorld()
    {
        map.reset();
        world.reset();
    }
};

// The floor at y 0.
struct BlockFloor : BlockWorld
{
    BlockFloor()
    {
        for (const QUADRON::BlockPos& cell : floorCells())
            map->setBlockIdSimple(cell, 1);
    }
};

// The random world of the exact-ray test with its 2,000 rays.
struct RandomRays
{
    RandomBlockRays::BlockSet blocks = RandomBlockRays::makeBlocks(126);
    std::vector<RandomBlockRays::Ray> rays = RandomBlockRays::makeRays(blocks, 2000, 100, 93);
};

// That world as our blocks.
struct RandomBlocks : BlockWorld, RandomRays
{
    RandomBlocks()
    {
        for (const QUADRON::BlockPos& pos : blocks)
            map->setBlockIdSimple(pos, 1);
    }
};

// The reference: blocks as stock Bullet's user joins static boxes, one static body of a compound
// holding a unit box for each; it leaves the world when it goes.
struct StaticBoxes
{
    btCollisionWorld& world;
    btBoxShape shape{btVector3(0.5f, 0.5f, 0.5f)};
    btCompoundShape compound;
    btCollisionObject body;

    template <typename Cells>
    StaticBoxes(btCollisionWorld& into, const Cells& cells)
        : world(into)
    {
        for (const QUADRON::BlockPos& cell : cells)
            compound.addChildShape(
                btTransform(btQuaternion::getIdentity(), btVector3(cell.x + 0.5f, cell.y + 0.5f, cell.z + 0.5f)),
                &shape);
        body.setCollisionShape(&compound);
        body.setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(&body);
    }
    ~StaticBoxes() { world.removeCollisionObject(&body); }
};

// The sliding box of both sides, moved by the same rule.
class Slider
{
public:
    Slider()
        : m_body(1, nullptr, &m_shape, inertia())
    {
        m_body.setWorldTransform(start());
        m_body.setActivationState(DISABLE_DEACTIVATION);
        m_body.setAngularFactor(btVector3(0, 0, 0));
    }
    btRigidBody* body() { return &m_body; }

    void push()
    {
        btTransform where = m_body.getWorldTransform();
        if (where.getOrigin().x() > kFloorSide - 3 || where.getOrigin().z() > kFloorSide - 3)
            m_body.setWorldTransform(start());
        const btVector3 velocity = m_body.getLinearVelocity();
        m_body.setLinearVelocity(btVector3(6, velocity.y(), 4));
    }

private:
    btVector3 inertia()
    {
        btVector3 local(0, 0, 0);
        m_shape.calculateLocalInertia(1, local);
        return local;
    }
    static btTransform start() { return btTransform(btQuaternion::getIdentity(), btVector3(2, 1.5f, 2)); }

    btBoxShape m_shape{btVector3(0.5f, 0.5f, 0.5f)};
    btRigidBody m_body;
};

void slidingOurs(benchmark::State& state)
{
    BlockFloor floor;
    QUADRON::PhysicsWorld& physics = floor.map->getPhysicsWorld();
    Slider slider;
    physics.addRigidBody(slider.body(), 1, -1);
    for (auto _ : state)
    {
        slider.push();
        physics.tick();
    }
    state.counters["colliders"] = double(physics.getBlockColliderManager()->getColliderCount());
    physics.removeRigidBody(slider.body());
}

void slidingStock(benchmark::State& state)
{
    PhysicsBench::StockWorld world;
    const StaticBoxes floor(world.world, floorCells());
    Slider slider;
    world.world.addRigidBody(slider.body());
    for (auto _ : state)
    {
        slider.push();
        world.tick();
    }
    world.world.removeRigidBody(slider.body());
}

std::vector<btVector3> rayStarts()
{
    std::mt19937 random(4096);
    std::uniform_real_distribution<float> across(0.0f, float(kFloorSide));
    std::vector<btVector3> starts;
    for (int i = 0; i < kRays; ++i)
        starts.emplace_back(across(random), 10.0f, across(random));
    return starts;
}

void raysOurs(benchmark::State& state)
{
    BlockFloor floor;
    QUADRON::PhysicsWorld& physics = floor.map->getPhysicsWorld();
    const std::vector<btVector3> starts = rayStarts();
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (const btVector3& start : starts)
        {
            QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
            physics.rayTest(ZEPH::Ray(ZEPH::Vector3(start.x(), start.y(), start.z()), ZEPH::Vector3(0, -1, 0)),
                            kRayLength, ray);
            hits += ray.hit ? 1 : 0;
        }
    }
    state.counters["hits"] = hits;
}

void raysStock(benchmark::State& state)
{
    PhysicsBench::StockWorld world;
    const StaticBoxes floor(world.world, floorCells());
    world.world.updateAabbs();
    const std::vector<btVector3> starts = rayStarts();
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (const btVector3& start : starts)
        {
            const btVector3 end = start - btVector3(0, kRayLength, 0);
            btCollisionWorld::ClosestRayResultCallback ray(start, end);
            world.world.rayTest(start, end, ray);
            hits += ray.hasHit() ? 1 : 0;
        }
    }
    state.counters["hits"] = hits;
}
}

void randomRaysOurs(benchmark::State& state)
{
    RandomBlocks scene;
    QUADRON::PhysicsWorld& physics = scene.map->getPhysicsWorld();
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (const RandomBlockRays::Ray& r : scene.rays)
        {
            QUADRON::ClosestCollisionTest<QUADRON::RayTestCallback> ray;
            physics.rayTest(ZEPH::Ray(QUADRON::fromBullet(r.from), QUADRON::fromBullet(r.direction)), r.length, ray);
            hits += ray.hit ? 1 : 0;
        }
    }
    state.counters["hits"] = hits;
}

// The same rays through stock Bullet's world of the same blocks as its static compound of boxes.
void randomRaysStock(benchmark::State& state)
{
    const RandomRays scene;
    PhysicsBench::StockWorld world;
    const StaticBoxes blocks(world.world, scene.blocks);
    world.world.updateAabbs();
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (const RandomBlockRays::Ray& r : scene.rays)
        {
            const btVector3 end = r.from + r.direction * r.length;
            btCollisionWorld::ClosestRayResultCallback ray(r.from, end);
            world.world.rayTest(r.from, end, ray);
            hits += ray.hasHit() ? 1 : 0;
        }
    }
    state.counters["hits"] = hits;
}

BENCHMARK(slidingStock)->Name("SlidingOverBlocks/stock")->Iterations(kSlideTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(slidingOurs)->Name("SlidingOverBlocks/ours")->Iterations(kSlideTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(raysStock)->Name("ClosestRaysOverBlocks/stock")->Unit(benchmark::kMillisecond);
BENCHMARK(raysOurs)->Name("ClosestRaysOverBlocks/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(randomRaysStock)->Name("RandomBlockRays/stock")->Unit(benchmark::kMillisecond);
BENCHMARK(randomRaysOurs)->Name("RandomBlockRays/ours")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter(
        "Block floor / stock Bullet's static compound of boxes (targets: sliding at most 1.0x, rays at most 1.2x, random rays at most 1.5x)", "ours", "stock");
    return Bench::runBenchmarks(argc, argv, reporter);
}
