#include "bench/support/RatioReporter.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/World.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <vector>

// One world tick over idle objects in one map (no scripts beyond an empty "handle_tick", no
// map or scene work) against a plain loop over a vector that makes the same calls per
// object: the bounding-box update, the tick, the bounding-box update, the late tick and the
// recording of the previous state.
namespace
{
constexpr int kIdleObjects = 10000;

class IdleObject : public QUADRON::Object
{
public:
    IdleObject(QUADRON::World* world, std::int32_t id, QUADRON::MapInstance* map)
        : Object(nullptr, world, id)
    {
        setMap(map);
    }
    ~IdleObject() override { setMap(nullptr); }

    void tick() override { ++m_nCalls; }
    void lateTick() override { ++m_nCalls; }
    void updateAabb() override { ++m_nCalls; }

private:
    std::int64_t m_nCalls = 0;
};

void ours(benchmark::State& state)
{
    QUADRON::World world("bench");
    luaL_dostring(world.getLuaState(), "function handle_tick(ms) end function release_game() end");
    QUADRON::MapInstance map(1, &world);
    // Each spawns itself into the world, which owns it from then on.
    for (int i = 1; i <= kIdleObjects; ++i)
        new IdleObject(&world, i, &map);
    for (auto _ : state)
        world.tick();
}

void plain(benchmark::State& state)
{
    QUADRON::MapInstance map(1, nullptr);
    std::vector<std::unique_ptr<QUADRON::Object>> owned;
    std::vector<QUADRON::Object*> objects;
    for (int i = 1; i <= kIdleObjects; ++i)
    {
        owned.push_back(std::make_unique<IdleObject>(nullptr, i, &map));
        objects.push_back(owned.back().get());
    }
    for (auto _ : state)
    {
        for (QUADRON::Object* object : objects)
            object->updateAabb();
        for (QUADRON::Object* object : objects)
        {
            object->tick();
            object->updateAabb();
        }
        for (QUADRON::Object* object : objects)
            object->lateTick();
        for (QUADRON::Object* object : objects)
            object->recordPosition();
        benchmark::ClobberMemory();
    }
}
}

BENCHMARK(plain)->Name("IdleObjects10000/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(ours)->Name("IdleObjects10000/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("World tick over idle objects / plain loop (target: at most 1.3x)", "ours", "plain");
    return Bench::runBenchmarks(argc, argv, reporter);
}
