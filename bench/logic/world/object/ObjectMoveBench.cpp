#include "bench/logic/world/object/BlockFloorMap.h"
#include "bench/support/RatioReporter.h"
#include "engine/config/WorldConfig.h"
#include "logic/instance/Scene.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"
#include "tests/logic/physics/BlockMap.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

// Two measures against plain Bullet in the same run.
// 10,000 objects of one map, each tick moved by move, its box brought up to date and re-filed by
// lateTick, against as many plain Bullet collision objects of the same box in a stock collision
// world, each with the node record, box index and cell hash a user's engine would keep beside it.
// The objects walk back and forth across block cell borders, so half the ticks re-file every object.
// 1,000 objects walking over a 64 x 64 floor of blocks, each tick one moveUntilCollide that
// presses them down onto it, against the same boxes swept by convexSweepTest over 4,096 static
// unit boxes in a plain collision world and moved by the free part of the sweep.
namespace
{
constexpr int kObjects = 10000;
// Both sides replay the same ticks, a whole number of out-and-back rounds: their broadphase trees
// go through the same updates and re-file the same objects, whatever the run's length.
constexpr int kMoveTicks = 100;
constexpr int kMoveRepetitions = 5;

class MovingObject : public QUADRON::Object
{
public:
    MovingObject(QUADRON::World* world, std::int32_t id, std::shared_ptr<QUADRON::ObjectConfig> config = nullptr)
        : Object(std::move(config), world, id)
    {
    }
};

ZEPH::Vector3 startOf(int i) { return ZEPH::Vector3(float(i % 100) * 2.0f + 0.25f, 1.0f, float(i / 100) * 2.0f); }

// Out and back in four ticks, two 0.5 to the right and two to the left: from 0.25 inside a cell the
// second and third steps cross its border.
float stepOf(std::int64_t tick) { return tick % 4 < 2 ? 0.5f : -0.5f; }

void ours(benchmark::State& state)
{
    // Registered as in a game: run alone, the objects would log a missing class every tick.
    QUADRON::Object::registerLuaClass();
    QUADRON::World world("bench");
    // The world tells scripts the game is released when it goes.
    luaL_dostring(world.getLuaState(), "function release_game() end");
    QUADRON::MapInstance map(1, &world);
    QUADRON::Scene scene(1, &map, &world);
    // One class's objects share its configuration and with it their collider shape, as a game's do.
    const auto config = std::make_shared<QUADRON::ObjectConfig>();
    std::vector<QUADRON::Object*> objects;
    for (int i = 0; i < kObjects; ++i)
    {
        auto* object = new MovingObject(&world, i + 1, config);
        object->setPosition(startOf(i));
        map.joinObject(object);
        object->setScene(&scene);
        objects.push_back(object);
    }
    // Filed where they stand, as the reference files its nodes before it starts.
    for (QUADRON::Object* object : objects)
        object->lateTick();
    std::int64_t tick = 0;
    std::int64_t refiled = 0;
    for (auto _ : state)
    {
        const ZEPH::Vector3 step(stepOf(tick++), 0.0f, 0.0f);
        for (QUADRON::Object* object : objects)
        {
            object->move(step);
            object->updateAabb();
            object->lateTick();
            refiled += object->isMovedCell() ? 1 : 0;
        }
        benchmark::ClobberMemory();
    }
    state.counters["refiled"] = double(refiled) / double(tick);
    for (QUADRON::Object* object : objects)
    {
        object->setMapID(0);
        world.removeObject(object);
    }
}

// What a user's own engine keeps beside each body: the node's position and world box, and the
// block cell the box is filed under.
struct PlainNode
{
    ZEPH::Vector3 position;
    btVector3 low;
    btVector3 high;
    std::int64_t cell = 0;
};

std::int64_t cellKey(const ZEPH::Vector3& position)
{
    const auto axis = [](float value) { return std::int64_t(std::floor(value)) & 0x1fffff; };
    return axis(position.x) << 42 | axis(position.y) << 21 | axis(position.z);
}

// The same moves through a stock Bullet collision world of the same broadphase, plus the plain
// work any engine does for a moved object and ours does too: the node's position stored, the
// world box Bullet works out for the broadphase kept for a flat box index, and the object
// re-filed in a cell hash when it crosses a block cell border.
void plain(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    const btVector3 halfExtents(0.495f, 0.9f, 0.495f);
    btBoxShape shape(halfExtents);
    std::vector<std::unique_ptr<btCollisionObject>> bodies;
    std::vector<PlainNode> nodes(kObjects);
    std::unordered_map<std::int64_t, std::vector<int>> cells;
    for (int i = 0; i < kObjects; ++i)
    {
        auto body = std::make_unique<btCollisionObject>();
        body->setCollisionShape(&shape);
        const ZEPH::Vector3 start = startOf(i);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y + 0.9f, start.z)));
        world.addCollisionObject(body.get(), 132, -1);
        bodies.push_back(std::move(body));
        nodes[i].position = start;
        nodes[i].cell = cellKey(start);
        cells[nodes[i].cell].push_back(i);
    }
    std::int64_t tick = 0;
    std::int64_t refiled = 0;
    for (auto _ : state)
    {
        const float step = stepOf(tick++);
        for (int i = 0; i < kObjects; ++i)
        {
            btCollisionObject& body = *bodies[i];
            PlainNode& node = nodes[i];
            btTransform& transform = body.getWorldTransform();
            transform.setOrigin(transform.getOrigin() + btVector3(step, 0.0f, 0.0f));
            node.position.x += step;
            world.updateSingleAabb(&body);
            const btBroadphaseProxy& proxy = *body.getBroadphaseHandle();
            node.low = proxy.m_aabbMin;
            node.high = proxy.m_aabbMax;
            const std::int64_t cell = cellKey(node.position);
            if (cell == node.cell)
                continue;
            std::vector<int>& from = cells[node.cell];
            from.erase(std::find(from.begin(), from.end(), i));
            cells[cell].push_back(i);
            node.cell = cell;
            ++refiled;
        }
        benchmark::ClobberMemory();
    }
    state.counters["refiled"] = double(refiled) / double(tick);
    for (const auto& body : bodies)
        world.removeCollisionObject(body.get());
}

constexpr int kWalkers = 1000;
constexpr int kFloorSide = 64;
// The boxes of the objects' default collider, standing on their positions.
const btVector3 kWalkerHalfExtents(0.495f, 0.9f, 0.495f);
constexpr float kSkin = 0.02f;

ZEPH::Vector3 walkerStart(int i) { return ZEPH::Vector3(float(i % 32) * 2.0f + 0.5f, 1.05f, float(i / 32) * 2.0f + 0.5f); }

// Out and back along x and z, always pressing down.
ZEPH::Vector3 walkOf(std::int64_t tick)
{
    const float sign = tick % 2 == 0 ? 1.0f : -1.0f;
    return ZEPH::Vector3(0.3f * sign, -0.1f, 0.2f * sign);
}

void walkOurs(benchmark::State& state)
{
    QUADRON::Object::registerLuaClass();
    ZEPH::WorldConfig::ReLoad();
    QUADRON::World world("bench");
    world.setBlockConfigManager(std::make_unique<QUADRON::BlockConfigManager>(&world));
    lua_State* L = world.getLuaState();
    luaL_dostring(L, "function release_game() end");
    luaL_dostring(L, "return {}");
    world.getBlockConfigManager()->loadBlockConfig(L, 1, -1, false);
    lua_settop(L, 0);
    PhysicsTest::BlockMap map(1, &world);
    for (int x = 0; x < kFloorSide; ++x)
        for (int z = 0; z < kFloorSide; ++z)
            map.setBlockIdSimple({x, 0, z}, 1);
    QUADRON::Scene scene(1, &map, &world);
    std::vector<QUADRON::Object*> objects;
    for (int i = 0; i < kWalkers; ++i)
    {
        auto* object = new MovingObject(&world, i + 1);
        object->setPosition(walkerStart(i));
        map.joinObject(object);
        object->setScene(&scene);
        objects.push_back(object);
    }
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        const ZEPH::Vector3 step = walkOf(tick++);
        for (QUADRON::Object* object : objects)
        {
            object->moveUntilCollide(step);
            object->updateAabb();
        }
        benchmark::ClobberMemory();
    }
    state.counters["y"] = objects.front()->getPosition().y;
    ObjectBench::leaveWorld(world, objects);
}

void walkPlain(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape cube(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    for (int x = 0; x < kFloorSide; ++x)
    {
        for (int z = 0; z < kFloorSide; ++z)
        {
            auto box = std::make_unique<btCollisionObject>();
            box->setCollisionShape(&cube);
            box->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x + 0.5f, 0.5f, z + 0.5f)));
            world.addCollisionObject(box.get(), 2, -1);
            boxes.push_back(std::move(box));
        }
    }
    btBoxShape walkerShape(kWalkerHalfExtents);
    std::vector<std::unique_ptr<btCollisionObject>> walkers;
    for (int i = 0; i < kWalkers; ++i)
    {
        auto walker = std::make_unique<btCollisionObject>();
        walker->setCollisionShape(&walkerShape);
        const ZEPH::Vector3 start = walkerStart(i);
        walker->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                              btVector3(start.x, start.y + kWalkerHalfExtents.y(), start.z)));
        world.addCollisionObject(walker.get(), 1, -1);
        walkers.push_back(std::move(walker));
    }
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        const ZEPH::Vector3 walk = walkOf(tick++);
        const btVector3 step(walk.x, walk.y, walk.z);
        const btScalar length = step.length();
        const btVector3 lengthened = step * ((length + kSkin) / length);
        for (const auto& walker : walkers)
        {
            btTransform from = walker->getWorldTransform();
            btTransform to = from;
            to.getOrigin() += lengthened;
            btCollisionWorld::ClosestConvexResultCallback sweep(from.getOrigin(), to.getOrigin());
            world.convexSweepTest(&walkerShape, from, to, sweep);
            btScalar fraction = 1.0f;
            if (sweep.hasHit())
            {
                const btScalar travelled = sweep.m_closestHitFraction * (length + kSkin);
                fraction = travelled > kSkin ? (travelled - kSkin) / length : 0.0f;
            }
            from.getOrigin() += step * fraction;
            walker->setWorldTransform(from);
            world.updateSingleAabb(walker.get());
        }
        benchmark::ClobberMemory();
    }
    state.counters["y"] = walkers.front()->getWorldTransform().getOrigin().y() - kWalkerHalfExtents.y();
    for (const auto& walker : walkers)
        world.removeCollisionObject(walker.get());
    for (const auto& box : boxes)
        world.removeCollisionObject(box.get());
}
}

BENCHMARK(walkPlain)->Name("MoveUntilCollide1000/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(walkOurs)->Name("MoveUntilCollide1000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(plain)
    ->Name("MoveObjects10000/plain")
    ->Iterations(kMoveTicks)
    ->Repetitions(kMoveRepetitions)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ours)
    ->Name("MoveObjects10000/ours")
    ->Iterations(kMoveTicks)
    ->Repetitions(kMoveRepetitions)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Objects / plain Bullet objects (targets: move and re-file at most 1.3x, "
                                  "moveUntilCollide at most 1.5x)",
                                  "ours", "plain");
    // Every timed step runs on this thread: CPU time leaves out what other work takes of the core.
    reporter.compareCpuTime();
    return Bench::runInterleavedBenchmarks(argc, argv, reporter);
}
