#include "bench/logic/constraint/PartScene.h"
#include "bench/support/RatioReporter.h"
#include "logic/constraint/FixedConstraint.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "tests/logic/constraint/PlainBulletWorld.h"

#include <benchmark/benchmark.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <memory>

// 1,000 pairs of falling parts, each held by a fixed constraint with one part of the pair not
// colliding (so a Bullet constraint holds it, not a merge), against the same bodies and
// btFixedConstraints in a plain Bullet world with the same gravity, solver settings and
// substeps. Each run measures 200 logic ticks of the physics world.
namespace
{
constexpr int kPairs = 1000;
constexpr int kTicks = 200;

// Our side: the parts in a map's scene, welded pair by pair.
struct WeldedPairs : ConstraintBench::PartScene
{
    WeldedPairs()
    {
        QUADRON::FixedConstraint::registerLuaClass();
        for (int i = 0; i < kPairs; ++i)
        {
            const float x = float(i % 32) * 4.0f;
            const float z = float(i / 32) * 4.0f;
            ConstraintBench::BoxPart* master = addPart(ZEPH::Vector3(x, 50, z), true, false);
            ConstraintBench::BoxPart* slave = addPart(ZEPH::Vector3(x + 1, 50.5f, z), false, false);
            master->setAngleVelocity(ZEPH::Vector3(0, 90, 45));
            auto* weld = keep(new QUADRON::FixedConstraint());
            weld->setSlavePartID(slave->getInstanceID());
            weld->setParent(master);
        }
    }
};

// The reference: copies of our bodies and welds in a plain Bullet world.
struct PlainPairs
{
    ConstraintTest::PlainBulletWorld plain;

    explicit PlainPairs(WeldedPairs& ours) : plain(*ours.physics().getDynamicsWorld())
    {
        btDiscreteDynamicsWorld& source = *ours.physics().getDynamicsWorld();
        for (int i = 0; i < source.getNumConstraints(); ++i)
        {
            btTypedConstraint* held = source.getConstraint(i);
            btRigidBody& a = plain.copyOf(held->getRigidBodyA());
            btRigidBody& b = plain.copyOf(held->getRigidBodyB());
            const btTransform frameInB = b.getWorldTransform().inverse() * a.getWorldTransform();
            plain.add(std::make_unique<btFixedConstraint>(a, b, btTransform::getIdentity(), frameInB), true)
                .setOverrideNumSolverIterations(20);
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
        plain.plain.tick();
    state.counters["constraints"] = double(plain.plain.world.getNumConstraints());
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
