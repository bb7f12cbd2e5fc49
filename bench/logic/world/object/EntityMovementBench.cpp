#include "bench/logic/world/object/EntityBenchMap.h"
#include "bench/support/RatioReporter.h"
#include "engine/config/GlobalProperty.h"
#include "engine/config/WorldConfig.h"
#include "logic/instance/Scene.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/PenetrationSolver.h"
#include "logic/world/World.h"
#include "logic/world/bindings/EntityScriptClass.h"
#include "tests/logic/physics/BlockMap.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <lua.hpp>

#include <memory>
#include <vector>

// Two measures against plain Bullet in the same run.
// 1,000 entities walking over a 64 x 64 floor of blocks, one tryMove each per tick (the motion,
// the ground move with its sweeps and the underfoot test), against four convexSweepTest calls per
// walker of the same box over 4,096 static unit boxes in a plain collision world, moved by the
// free part of the last sweep.
// 500 pairs of entities overlapping by 0.1 (a locally controlled, pushable one with mass beside
// one that only collides), pushed apart by the penetration solver and put back untimed, against
// one contactPairTest per pair of the same boxes in a plain collision world and the sweep that
// moves the first box out, put back untimed as well.
namespace
{
using EntityBench::BenchEntity;
using EntityBench::EntityMap;

constexpr int kWalkers = 1000;
using EntityBench::kFloorSide;
constexpr int kPairs = 500;
const btVector3 kHalfExtents(0.495f, 0.9f, 0.495f);
constexpr float kGround = 1.02f;

ZEPH::Vector3 walkerStart(int i)
{
    return ZEPH::Vector3(float(i % 32) * 2.0f + 0.5f, kGround, float(i / 32) * 2.0f + 0.5f);
}

// Out and back along x and z.
ZEPH::Vector3 wishOf(std::int64_t tick)
{
    const float sign = tick % 2 == 0 ? 1.0f : -1.0f;
    return ZEPH::Vector3(0.3f * sign, 0.0f, 0.2f * sign);
}

std::shared_ptr<QUADRON::EntityConfig> entityConfig(bool pushable)
{
    auto config = std::make_shared<QUADRON::EntityConfig>();
    // No move controller: the measure is the entity's own work.
    config->moveNodeMode = -1;
    config->collision = true;
    config->pushable = pushable;
    return config;
}

void walkOurs(benchmark::State& state)
{
    EntityMap world;
    const auto config = entityConfig(false);
    for (int i = 0; i < kWalkers; ++i)
        world.spawn(config, walkerStart(i));
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        const ZEPH::Vector3 wish = wishOf(tick++);
        for (BenchEntity* walker : world.entities)
        {
            walker->tryMove(wish, ZEPH::Vector3(0.0f, 0.0f, 1.0f));
            walker->updateAabb();
        }
        benchmark::ClobberMemory();
    }
    state.counters["y"] = world.entities.front()->getPosition().y;
}

// The same boxes and floor in a plain collision world.
class PlainFloor
{
public:
    PlainFloor()
        : m_dispatcher(&m_configuration)
        , m_world(&m_dispatcher, &m_broadphase, &m_configuration)
        , m_cube(btVector3(0.5f, 0.5f, 0.5f))
        , shape(kHalfExtents)
    {
        for (int x = 0; x < kFloorSide; ++x)
            for (int z = 0; z < kFloorSide; ++z)
                add(m_cube, btVector3(x + 0.5f, 0.5f, z + 0.5f), 2);
    }

    ~PlainFloor()
    {
        for (const auto& object : m_objects)
            m_world.removeCollisionObject(object.get());
    }

    btCollisionObject* add(btCollisionShape& with, const btVector3& centre, int group)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&with);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        m_world.addCollisionObject(object.get(), group, -1);
        m_objects.push_back(std::move(object));
        return m_objects.back().get();
    }

    btCollisionWorld& world() { return m_world; }

private:
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btCollisionWorld m_world;
    btBoxShape m_cube;
    std::vector<std::unique_ptr<btCollisionObject>> m_objects;

public:
    btBoxShape shape;
};

void walkPlain(benchmark::State& state)
{
    PlainFloor floor;
    std::vector<btCollisionObject*> walkers;
    for (int i = 0; i < kWalkers; ++i)
    {
        const ZEPH::Vector3 start = walkerStart(i);
        walkers.push_back(floor.add(floor.shape, btVector3(start.x, start.y + kHalfExtents.y(), start.z), 1));
    }
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        const ZEPH::Vector3 wish = wishOf(tick++);
        const btVector3 step(wish.x * 0.2f / wish.length(), 0.0f, wish.z * 0.2f / wish.length());
        const btVector3 down(0.0f, -0.17f, 0.0f);
        for (btCollisionObject* walker : walkers)
        {
            btTransform from = walker->getWorldTransform();
            btScalar fraction = 1.0f;
            for (const btVector3& way : {step, down, step, down})
            {
                btTransform to = from;
                to.getOrigin() += way;
                btCollisionWorld::ClosestConvexResultCallback sweep(from.getOrigin(), to.getOrigin());
                floor.world().convexSweepTest(&floor.shape, from, to, sweep);
                fraction = sweep.hasHit() ? sweep.m_closestHitFraction : 1.0f;
            }
            from.getOrigin() += step * fraction;
            walker->setWorldTransform(from);
            floor.world().updateSingleAabb(walker);
        }
        benchmark::ClobberMemory();
    }
}

ZEPH::Vector3 pairStart(int i) { return ZEPH::Vector3(float(i % 25) * 2.5f + 0.5f, 3.0f, float(i / 25) * 2.5f + 0.5f); }

// The pair's second entity stands this far beside the first: 0.1 overlap.
constexpr float kBeside = 0.89f;

void solveOurs(benchmark::State& state)
{
    EntityMap world;
    const auto player = entityConfig(true);
    const auto other = entityConfig(false);
    std::vector<BenchEntity*> pushed;
    for (int i = 0; i < kPairs; ++i)
    {
        BenchEntity* local = world.spawn(player, pairStart(i));
        local->control = true;
        local->setColliderMass(1.0f);
        local->refreshPhysicsMembership();
        world.spawn(other, pairStart(i) + ZEPH::Vector3(kBeside, 0.0f, 0.0f));
        pushed.push_back(local);
    }
    world.map().getPhysicsWorld().getDynamicsWorld()->computeOverlappingPairs();
    float pushedX = 0.0f;
    for (auto _ : state)
    {
        QUADRON::PenetrationSolver::ApplyOffsets(&world.map());
        state.PauseTiming();
        pushedX = pushed.front()->getPosition().x;
        for (int i = 0; i < kPairs; ++i)
        {
            pushed[static_cast<std::size_t>(i)]->move(pairStart(i) - pushed[static_cast<std::size_t>(i)]->getPosition());
            pushed[static_cast<std::size_t>(i)]->updateAabb();
        }
        state.ResumeTiming();
    }
    state.counters["x"] = pushedX;
}

// The contact callback a plain caller writes: the deepest point and its normal.
struct DeepestContact : btCollisionWorld::ContactResultCallback
{
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        if (point.getDistance() < distance)
        {
            distance = point.getDistance();
            normalOnB = point.m_normalWorldOnB;
        }
        return 0;
    }
    btScalar distance = 1.0f;
    btVector3 normalOnB{0, 0, 0};
};

// The nearest hit of a sweep of one object, which never meets itself.
struct ClosestNotSelf : btCollisionWorld::ClosestConvexResultCallback
{
    ClosestNotSelf(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to)
        , m_pSelf(self)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return proxy->m_clientObject != m_pSelf && ClosestConvexResultCallback::needsCollision(proxy);
    }

private:
    const btCollisionObject* m_pSelf;
};

// What the solver does with plain Bullet: one contact test a pair, then the first box swept out
// of the overlap by the depth and the margin and moved by the free part, its box refreshed.
void solvePlain(benchmark::State& state)
{
    PlainFloor floor;
    std::vector<std::pair<btCollisionObject*, btCollisionObject*>> pairs;
    std::vector<btTransform> starts;
    for (int i = 0; i < kPairs; ++i)
    {
        const ZEPH::Vector3 start = pairStart(i);
        const btVector3 centre(start.x, start.y + kHalfExtents.y(), start.z);
        pairs.emplace_back(floor.add(floor.shape, centre, 1), floor.add(floor.shape, centre + btVector3(kBeside, 0, 0), 1));
        starts.push_back(pairs.back().first->getWorldTransform());
    }
    constexpr btScalar margin = 0.02f;
    btScalar pushedX = 0.0f;
    for (auto _ : state)
    {
        for (const auto& [a, b] : pairs)
        {
            DeepestContact contact;
            contact.m_closestDistanceThreshold = margin;
            floor.world().contactPairTest(a, b, contact);
            if (contact.distance >= margin)
                continue;
            const btVector3 push = contact.normalOnB * (margin - contact.distance);
            btTransform from = a->getWorldTransform();
            btTransform to = from;
            to.getOrigin() += push;
            ClosestNotSelf sweep(a, from.getOrigin(), to.getOrigin());
            floor.world().convexSweepTest(&floor.shape, from, to, sweep);
            from.getOrigin() += push * (sweep.hasHit() ? sweep.m_closestHitFraction : 1.0f);
            a->setWorldTransform(from);
            floor.world().updateSingleAabb(a);
        }
        state.PauseTiming();
        pushedX = pairs.front().first->getWorldTransform().getOrigin().x();
        for (int i = 0; i < kPairs; ++i)
        {
            pairs[static_cast<std::size_t>(i)].first->setWorldTransform(starts[static_cast<std::size_t>(i)]);
            floor.world().updateSingleAabb(pairs[static_cast<std::size_t>(i)].first);
        }
        state.ResumeTiming();
    }
    state.counters["x"] = pushedX;
}
}

BENCHMARK(walkPlain)->Name("TryMove1000/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(walkOurs)->Name("TryMove1000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(solvePlain)->Name("PenetrationSolver500/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(solveOurs)->Name("PenetrationSolver500/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Entity movement / plain Bullet (targets: tryMove at most 1.5x four sweeps, "
                                  "the solver at most 1.3x one contactPairTest a pair and the sweep out)",
                                  "ours", "plain");
    // Every timed step runs on this thread: CPU time leaves out what other work takes of the core.
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
