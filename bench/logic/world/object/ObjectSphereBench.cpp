#include "bench/support/RatioReporter.h"
#include "logic/world/DropItem.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectSphere.h"
#include "logic/world/World.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <vector>

// One object sphere's updateInside over the 10,000 objects of a map, half plain objects and half
// dropped items on a 100 x 100 grid, the sphere taking plain objects within about a tenth of the
// grid; against a plain loop of the same tests over the same objects: the type code against the
// mask, the squared distance against the enter or the leave radius, and the answer kept per object.
namespace
{
constexpr int kObjects = 10000;
constexpr float kEnter = 35.0f;
constexpr float kLeave = 36.0f;
constexpr std::int32_t kMask = 1;

class PlainObject : public QUADRON::Object
{
public:
    PlainObject(QUADRON::World* world, std::int32_t id) : Object(nullptr, world, id) {}
};

// Registered as in a game, before the world's script state is made.
struct ObjectClassRegistered
{
    ObjectClassRegistered()
    {
        QUADRON::Object::registerLuaClass();
        QUADRON::DropItem::registerLuaClass();
    }
};

struct SphereMap : ObjectClassRegistered
{
    SphereMap()
    {
        // The world tells scripts the game is released when it goes.
        luaL_dostring(world.getLuaState(), "function release_game() end");
        for (int i = 0; i < kObjects; ++i)
        {
            QUADRON::Object* object = i % 2 == 0 ? static_cast<QUADRON::Object*>(new PlainObject(&world, i + 1))
                                                 : new QUADRON::DropItem(&world, i + 1);
            object->setPosition(ZEPH::Vector3(float(i % 100) * 2.0f, 1.0f, float(i / 100) * 2.0f));
            map.joinObject(object);
            objects.push_back(object);
        }
        owner = objects.front();
        owner->setPosition(ZEPH::Vector3(100, 1, 100));
    }
    ~SphereMap()
    {
        for (QUADRON::Object* object : objects)
        {
            map.leaveObject(object);
            world.removeObject(object);
        }
    }

    QUADRON::World world{"bench"};
    QUADRON::MapInstance map{1, &world};
    std::vector<QUADRON::Object*> objects;
    QUADRON::Object* owner = nullptr;
};

void ours(benchmark::State& state)
{
    SphereMap sphereMap;
    sphereMap.owner->createObjectSphere(1, kEnter, kLeave, kMask, ZEPH::Vector3::ZERO);
    QUADRON::ObjectSphere* sphere = sphereMap.owner->getObjectSphere(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(sphere->updateInside());
    state.counters["inside"] = double(sphere->getInside().size());
}

void plain(benchmark::State& state)
{
    SphereMap sphereMap;
    std::vector<char> inside(sphereMap.objects.size(), 0);
    const float enterSq = kEnter * kEnter;
    const float leaveSq = kLeave * kLeave;
    std::int64_t count = 0;
    for (auto _ : state)
    {
        const ZEPH::Vector3 centre = sphereMap.owner->getPosition();
        bool changed = false;
        count = 0;
        for (std::size_t i = 0; i < sphereMap.objects.size(); ++i)
        {
            QUADRON::Object* object = sphereMap.objects[i];
            const std::int32_t type = object->getTypeCode();
            if ((kMask & (1 << (type - 1))) == 0)
                continue;
            const ZEPH::Vector3 d = object->getPosition() - centre;
            const float distanceSq = d.x * d.x + d.y * d.y + d.z * d.z;
            const bool now = distanceSq <= (inside[i] != 0 ? leaveSq : enterSq);
            changed |= now != (inside[i] != 0);
            inside[i] = now ? 1 : 0;
            count += now ? 1 : 0;
        }
        benchmark::DoNotOptimize(changed);
    }
    state.counters["inside"] = double(count);
}
}

BENCHMARK(plain)->Name("SphereUpdateInside10000/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(ours)->Name("SphereUpdateInside10000/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Object sphere / plain loop (target: updateInside at most 1.5x)", "ours", "plain");
    return Bench::runBenchmarks(argc, argv, reporter);
}
