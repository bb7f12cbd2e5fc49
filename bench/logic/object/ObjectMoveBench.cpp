#include "bench/support/RatioReporter.h"
#include "logic/instance/Scene.h"
#include "logic/map/MapInstance.h"
#include "logic/object/Object.h"
#include "logic/world/World.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// 10,000 objects of one map, each tick moved by move, its box brought up to date and re-filed by
// lateTick, against as many plain Bullet collision objects of the same box in the same kind of
// physics world, moved by setWorldTransform and updateSingleAabb. The objects walk back and forth
// across cell borders, so half the ticks re-file every object.
namespace
{
constexpr int kObjects = 10000;

class MovingObject : public QUADRON::Object
{
public:
    MovingObject(QUADRON::World* world, std::int32_t id)
        : Object(nullptr, world, id)
    {
    }
};

ZEPH::Vector3 startOf(int i) { return ZEPH::Vector3(float(i % 100) * 2.0f + 0.25f, 1.0f, float(i / 100) * 2.0f); }

// Out and back: 0.5 to the right on even ticks, 0.5 to the left on odd ones.
float stepOf(std::int64_t tick) { return tick % 2 == 0 ? 0.5f : -0.5f; }

void ours(benchmark::State& state)
{
    QUADRON::World world("bench");
    QUADRON::MapInstance map(1, &world);
    QUADRON::Scene scene(1, &map, &world);
    std::vector<QUADRON::Object*> objects;
    for (int i = 0; i < kObjects; ++i)
    {
        auto* object = new MovingObject(&world, i + 1);
        object->setPosition(startOf(i));
        map.joinObject(object);
        object->setScene(&scene);
        objects.push_back(object);
    }
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        const ZEPH::Vector3 step(stepOf(tick++), 0.0f, 0.0f);
        for (QUADRON::Object* object : objects)
        {
            object->move(step);
            object->updateAabb();
            object->lateTick();
        }
        benchmark::ClobberMemory();
    }
    for (QUADRON::Object* object : objects)
    {
        object->setMapID(0);
        world.removeObject(object);
    }
}

void plain(benchmark::State& state)
{
    QUADRON::MapInstance map(1, nullptr);
    const auto shape = std::make_shared<btBoxShape>(btVector3(0.495f, 0.9f, 0.495f));
    std::vector<std::unique_ptr<btCollisionObject>> bodies;
    for (int i = 0; i < kObjects; ++i)
    {
        auto body = std::make_unique<btCollisionObject>();
        body->setCollisionShape(shape.get());
        const ZEPH::Vector3 start = startOf(i);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y + 0.9f, start.z)));
        map.getPhysicsWorld().addObject(body.get(), 132, -1);
        bodies.push_back(std::move(body));
    }
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        const btVector3 step(stepOf(tick++), 0.0f, 0.0f);
        for (const auto& body : bodies)
        {
            btTransform transform = body->getWorldTransform();
            transform.setOrigin(transform.getOrigin() + step);
            body->setWorldTransform(transform);
            map.getPhysicsWorld().updateSingleAabb(body.get());
        }
        benchmark::ClobberMemory();
    }
    for (const auto& body : bodies)
        map.getPhysicsWorld().removeObject(body.get());
}
}

BENCHMARK(plain)->Name("MoveObjects10000/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(ours)->Name("MoveObjects10000/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Object move and re-file / plain Bullet objects (target: at most 1.3x)", "ours",
                                  "plain");
    return Bench::runBenchmarks(argc, argv, reporter);
}
