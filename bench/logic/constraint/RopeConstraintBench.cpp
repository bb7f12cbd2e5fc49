/*
 * Times the physics tick of many roped pairs and, for comparison, of the same bodies joined by
 * Bullet's point joints. RopedPairs builds the scene; PlainPairs walks the constraints of that
 * scene's physics world and rebuilds each one in a world of its own. Both benchmarks do their
 * building before the timed loop, and stock() never ticks the roped scene it copies from.
 */
#include "bench/logic/constraint/PartPairWorld.h"
#include "tests/logic/constraint/PlainBulletWorld.h"
#include "bench/support/RatioReporter.h"
#include "logic/constraint/DistanceConstraint.h"
#include "logic/constraint/RopeConstraint.h"

#include <benchmark/benchmark.h>

// 500 pairs of falling parts, each held by a taut rope, against the same bodies held by
// btPoint2PointConstraints at the rope's pivots, with the rope's solver iterations, in a plain
// Bullet world. Each run measures 200 logic ticks of the physics world.
namespace
{
using ConstraintBench::BoxPart;

constexpr int kPairs = 500;
constexpr int kTicks = 200;

struct RopedPairs : ConstraintBench::OurParts
{
    RopedPairs() : OurParts(&QUADRON::RopeConstraint::registerLuaClass)
    {
        for (int i = 0; i < kPairs; ++i)
        {
            // Rows of 25 pairs, 6 apart both ways: pair 26 stands at x = 6, z = 6.
            const float x = float(i % 25) * 6.0f;
            const float z = float(i / 25) * 6.0f;
            BoxPart* master = addPart(ZEPH::Vector3(x, 50, z), false);
            // The centres start sqrt(2 * 2 + 0.5 * 0.5), about 2.06, apart, which is more than the
            // length of 1.5 set below.
            BoxPart* slave = addPart(ZEPH::Vector3(x + 2, 50.5f, z), false);
            master->setAngleVelocity(ZEPH::Vector3(0, 90, 45));
            slave->setLineVelocity(ZEPH::Vector3(2, 0, 1));
            auto* rope = join<QUADRON::RopeConstraint>(master, slave);
            rope->setLength(1.5f);
            // join() has already put the rope into the scene, before its length was set, so it is
            // built again with the new length.
            rope->rebuildConstrain();
        }
    }
};

// The reference: copies of our bodies, each pair held at the rope's pivots.
struct PlainPairs : ConstraintTest::PlainBulletWorld
{
    explicit PlainPairs(RopedPairs& ours) : PlainBulletWorld(*ours.physics().getDynamicsWorld())
    {
        btDiscreteDynamicsWorld& source = *ours.physics().getDynamicsWorld();
        for (int i = 0; i < source.getNumConstraints(); ++i)
        {
            // The cast is unchecked and relies on RopedPairs putting nothing but ropes into this
            // world.
            auto* rope = static_cast<QUADRON::DistanceConstraint*>(source.getConstraint(i));
            // Each part belongs to exactly one pair, so no body is met twice and no table of
            // copies is needed.
            btRigidBody* a = &copy(rope->getRigidBodyA());
            btRigidBody* b = &copy(rope->getRigidBodyB());
            auto* held = new btPoint2PointConstraint(*a, *b, rope->getPivotInA(), rope->getPivotInB());
            // A new Bullet constraint has no override and would take the solver's own count, which
            // could leave the two sides doing different amounts of work.
            held->setOverrideNumSolverIterations(rope->getOverrideNumSolverIterations());
            adopt(held, true);
        }
    }
};

void ours(benchmark::State& state)
{
    RopedPairs pairs;
    QUADRON::PhysicsWorld& physics = pairs.physics();
    for (auto _ : state)
        physics.tick();
    state.counters["constraints"] = double(physics.getDynamicsWorld()->getNumConstraints());
}

void stock(benchmark::State& state)
{
    RopedPairs pairs;
    PlainPairs plain(pairs);
    for (auto _ : state)
        plain.tick();
    state.counters["constraints"] = double(plain.world.getNumConstraints());
}
}

// The count is fixed because the pairs move on with each tick: both sides then cover the same
// stretch of the fall.
BENCHMARK(stock)->Name("RopePairs500/stock")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("RopePairs500/ours")->Iterations(kTicks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Physics tick of 500 roped pairs / stock Bullet point joints (target: at most 1.1x)",
                                  "ours", "stock");
    return Bench::runBenchmarks(argc, argv, reporter);
}
