#include "bench/logic/constraint/PartPairWorld.h"
#include "tests/logic/constraint/PlainBulletWorld.h"
#include "bench/support/RatioReporter.h"
#include "logic/constraint/FixedConstraint.h"

#include <benchmark/benchmark.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

// 1,000 pairs of falling parts, each held by a fixed constraint with one part of the pair not
// colliding (so a Bullet constraint holds it, not a merge), against the same bodies and
// btFixedConstraints in a plain Bullet world with the same gravity, solver settings and
// substeps. Each run measures 200 logic ticks of the physics world.
namespace
{
constexpr int kPairs = 1000;
constexpr int kTicks = 200;

using ConstraintBench::BoxPart;

// Our side: the parts in a map's scene, welded pair by pair.
struct WeldedPairs : ConstraintBench::OurParts
{
    WeldedPairs() : OurParts(&QUADRON::FixedConstraint::registerLuaClass)
    {
        for (int i = 0; i < kPairs; ++i)
        {
            const float x = float(i % 32) * 4.0f;
            const float z = float(i / 32) * 4.0f;
            BoxPart* master = addPart(ZEPH::Vector3(x, 50, z), true);
            BoxPart* slave = addPart(ZEPH::Vector3(x + 1, 50.5f, z), false);
            master->setAngleVelocity(ZEPH::Vector3(0, 90, 45));
            join<QUADRON::FixedConstraint>(master, slave);
        }
    }
};

// The reference: copies of our bodies and welds in a plain Bullet world.
struct PlainPairs : ConstraintTest::PlainBulletWorld
{
    explicit PlainPairs(WeldedPairs& ours) : PlainBulletWorld(*ours.physics().getDynamicsWorld())
    {
        btDiscreteDynamicsWorld& source = *ours.physics().getDynamicsWorld();
        for (int i = 0; i < source.getNumConstraints(); ++i)
        {
            btTypedConstraint* held = source.getConstraint(i);
            btRigidBody* a = &copy(held->getRigidBodyA());
            btRigidBody* b = &copy(held->getRigidBodyB());
            const btTransform frameInB = b->getWorldTransform().inverse() * a->getWorldTransform();
            auto* weld = new btFixedConstraint(*a, *b, btTransform::getIdentity(), frameInB);
            weld->setOverrideNumSolverIterations(20);
            adopt(weld, true);
        }
    }
};

void ours(benchmark::State& state)
{
    WeldedPairs pairs;
    QUADRON::PhysicsWorld& physics = pairs.physics();
    for (auto _ : state)
        physics.tick();
    state.counters["constraints"] = double(physics.getDynamicsWorld()->getNumConstraints());
}

void stock(benchmark::State& state)
{
    WeldedPairs pairs;
    PlainPairs plain(pairs);
    for (auto _ : state)
        plain.tick();
    state.counters["constraints"] = double(plain.world.getNumConstraints());
}
}

BENCHMARK(stock)->Name("FixedPairs1000/stock")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("FixedPairs1000/ours")->Iterations(kTicks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Physics tick of 1,000 welded pairs / stock Bullet (target: at most 1.1x)", "ours",
                                  "stock");
    return Bench::runBenchmarks(argc, argv, reporter);
}
