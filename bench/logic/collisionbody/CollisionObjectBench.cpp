#include "bench/support/RatioReporter.h"
#include "engine/config/WorldConfig.h"
#include "logic/collisionbody/CollisionObject.h"
#include "logic/instance/Scene.h"
#include "tests/logic/physics/BlockMap.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

// 1,000 unit boxes on a 32 x 32 grid, each moved by half a unit every tick, back and forth:
// CollisionObjects following their nodes in their scene's tick (transform sync and bounds
// update) against plain Bullet collision objects in a stock collision world, moved with
// setWorldTransform and updateSingleAabb. The nodes are moved outside the measured time; so
// are the reference's new transforms. Ours stand in an empty (all-air) map that makes and keeps
// its chunks, as a game's map does: the block search each move makes finds air, where the
// stock world has no blocks to search at all.
// Every object has a box shape of its own on both sides: a CollisionObject gives its shape the
// node's world scale at each sync, and a script's setShape makes a new shape per object, so one
// shape shared by many objects would take the scale of whichever synced last. The reference is
// what a user with 1,000 independently scalable parts writes. Both broadphases are Bullet's
// dynamic AABB trees with its default settings; the boxes stay apart, so neither forms a pair.
namespace
{
constexpr int kCount = 1000;
constexpr int kSide = 32;
// Both sides replay the same ticks, back and forth a whole number of times, whatever the run's
// length.
constexpr int kTicks = 1000;
constexpr int kRepetitions = 5;

btVector3 gridPoint(int index, float shift)
{
    return btVector3(float(index % kSide) * 3.0f + shift, 1.0f, float(index / kSide) * 3.0f);
}

void ours(benchmark::State& state)
{
    ZEPH::WorldConfig::ReLoad();
    QUADRON::CollisionObject::registerLuaClass();
    PhysicsTest::BlockMap map(1, nullptr);
    QUADRON::Scene scene(1, &map, nullptr);
    std::vector<std::unique_ptr<QUADRON::CollisionObject>> objects;
    auto shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    for (int i = 0; i < kCount; ++i)
    {
        auto object = std::make_unique<QUADRON::CollisionObject>();
        const btVector3 at = gridPoint(i, 0.0f);
        object->setPosition(ZEPH::Vector3(at.x(), at.y(), at.z()));
        object->setScene(&scene);
        object->setCollisionShape(std::make_shared<btBoxShape>(*shape));
        objects.push_back(std::move(object));
    }
    int tick = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const float shift = (++tick & 1) != 0 ? 0.5f : 0.0f;
        for (int i = 0; i < kCount; ++i)
        {
            const btVector3 at = gridPoint(i, shift);
            objects[i]->setPosition(ZEPH::Vector3(at.x(), at.y(), at.z()));
        }
        state.ResumeTiming();
        scene.tick();
    }
    for (auto& object : objects)
    {
        object->setScene(nullptr);
        object->markRemoved();
    }
}

void stock(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < kCount; ++i)
    {
        auto object = std::make_unique<btCollisionObject>();
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        object->setCollisionShape(shapes.back().get());
        object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), gridPoint(i, 0.0f)));
        world.addCollisionObject(object.get(), 1, -1);
        objects.push_back(std::move(object));
    }
    std::vector<btTransform> targets(kCount);
    int tick = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const float shift = (++tick & 1) != 0 ? 0.5f : 0.0f;
        for (int i = 0; i < kCount; ++i)
            targets[i] = btTransform(btQuaternion::getIdentity(), gridPoint(i, shift));
        state.ResumeTiming();
        for (int i = 0; i < kCount; ++i)
        {
            objects[i]->setWorldTransform(targets[i]);
            world.updateSingleAabb(objects[i].get());
        }
    }
    for (auto& object : objects)
        world.removeCollisionObject(object.get());
}
}

BENCHMARK(stock)
    ->Name("MoveCollisionObjects1000/stock")
    ->Iterations(kTicks)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ours)
    ->Name("MoveCollisionObjects1000/ours")
    ->Iterations(kTicks)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("1,000 collision objects moved a tick / stock Bullet (target: at most 1.2x)", "ours",
                                  "stock");
    return Bench::runInterleavedBenchmarks(argc, argv, reporter);
}
