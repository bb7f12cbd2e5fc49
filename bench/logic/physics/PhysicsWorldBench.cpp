#include "bench/logic/physics/BoxPileScene.h"
#include "bench/support/RatioReporter.h"
#include "engine/config/WorldConfig.h"
#include "logic/world/MapInstance.h"

#include <benchmark/benchmark.h>

// Boxes falling onto a static floor at 120 substeps a second, at most 6 a tick: the time of one
// logic tick of our physics world against plain stock Bullet with the same settings on the same
// scene. Each run measures the same 200 ticks (10 simulated seconds: the fall, the settling and
// the sleep), so both sides see the same mix of moving and resting boxes.
namespace
{
constexpr int kTicks = 200;

int awakeBoxes(const PhysicsBench::BoxPile& pile)
{
    int awake = 0;
    for (const auto& box : pile.boxes())
        awake += box->getActivationState() != ISLAND_SLEEPING ? 1 : 0;
    return awake;
}

void ours(benchmark::State& state)
{
    ZEPH::WorldConfig::Load(R"({"phyHz": 120, "phyMaxSubTick": 6})");
    QUADRON::MapInstance map(1, nullptr);
    QUADRON::PhysicsWorld& physics = map.getPhysicsWorld();
    PhysicsBench::BoxPile pile(
        int(state.range(0)), [&](btRigidBody* body) { physics.addRigidBody(body, 1, -1); },
        [&](btRigidBody* body) { physics.removeRigidBody(body); });
    for (auto _ : state)
        physics.tick();
    state.counters["awake"] = double(awakeBoxes(pile));
}

void stock(benchmark::State& state)
{
    PhysicsBench::StockWorld world;
    PhysicsBench::BoxPile pile(
        int(state.range(0)), [&](btRigidBody* body) { world.world.addRigidBody(body); },
        [&](btRigidBody* body) { world.world.removeRigidBody(body); });
    for (auto _ : state)
        world.tick();
    state.counters["awake"] = double(awakeBoxes(pile));
}
}

BENCHMARK(stock)->Name("FallingBoxes1000/stock")->Arg(1000)->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("FallingBoxes1000/ours")->Arg(1000)->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(stock)->Name("FallingBoxes3000/stock")->Arg(3000)->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("FallingBoxes3000/ours")->Arg(3000)->Iterations(kTicks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Physics tick of falling boxes / stock Bullet (target: at most 1.1x)", "ours", "stock");
    return Bench::runBenchmarks(argc, argv, reporter);
}
