#include "bench/logic/constraint/PartPairWorld.h"
#include "bench/support/RatioReporter.h"
#include "logic/constraint/HingeConstraint.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "tests/logic/constraint/PlainBulletWorld.h"

#include <benchmark/benchmark.h>
#include <BulletDynamics/ConstraintSolver/btHinge2Constraint.h>

#include <map>
#include <memory>

// 100 chains of 10 parts hanging from an anchored first part, each link a hinge about z with
// angle limits, swinging down under gravity, against the same bodies and btHinge2Constraints
// built directly in a plain Bullet world with the same settings and substeps. Each run
// measures 200 logic ticks of the physics world.
namespace
{
constexpr int kChains = 100;
constexpr int kLinks = 10;
constexpr int kTicks = 200;
constexpr float kSpacing = 1.5f;
constexpr float kLimitDegrees = 60.0f;

// Our side: the chains in a map's scene, each hinge built as it enters the scene.
struct HingedChains : ConstraintBench::OurParts
{
    HingedChains() : OurParts(&QUADRON::HingeConstraint::registerLuaClass)
    {
        for (int chain = 0; chain < kChains; ++chain)
        {
            const float x = float(chain % 10) * 20.0f;
            const float z = float(chain / 10) * 3.0f;
            ConstraintBench::BoxPart* previous = addPart(ZEPH::Vector3(x, 50, z), true);
            previous->setUseAnchor(true);
            for (int link = 1; link < kLinks; ++link)
            {
                ConstraintBench::BoxPart* next = addPart(ZEPH::Vector3(x + float(link) * kSpacing, 50, z), true);
                auto* hinge = new QUADRON::HingeConstraint();
                made.push_back(hinge);
                hinge->setSlavePartID(next->getInstanceID());
                // The axis +z through the middle of the gap between the two parts.
                hinge->setMasterLocalPos(ZEPH::Vector3(kSpacing / 2, 0, -0.5f));
                hinge->setSlaveLocalPos(ZEPH::Vector3(-kSpacing / 2, 0, 0.5f));
                hinge->setUseAngleLimit(true);
                hinge->setAngleLowerLimit(-kLimitDegrees);
                hinge->setAngleUpperLimit(kLimitDegrees);
                hinge->setParent(previous);
                previous = next;
            }
        }
    }
};

// The reference: copies of our bodies in a plain Bullet world, each hinge built there directly
// from the same anchor and axes, the slave turned to the zero angle for the construction.
struct PlainChains
{
    ConstraintTest::PlainBulletWorld plain;
    std::map<const btRigidBody*, btRigidBody*> copies;

    explicit PlainChains(HingedChains& ours) : plain(*ours.physics().getDynamicsWorld())
    {
        btDiscreteDynamicsWorld& source = *ours.physics().getDynamicsWorld();
        constexpr btScalar k = QUADRON::HingeConstraint::DegreesToRadians;
        for (int i = 0; i < source.getNumConstraints(); ++i)
        {
            auto* held = static_cast<btHinge2Constraint*>(source.getConstraint(i));
            btRigidBody& a = copyOf(held->getRigidBodyA());
            btRigidBody& b = copyOf(held->getRigidBodyB());
            btVector3 anchor = held->getAnchor();
            btVector3 axis = held->getAxis1();
            btVector3 second = held->getAxis2();
            const btTransform kept = b.getWorldTransform();
            const btMatrix3x3 turn(btQuaternion(axis, 0.01f));
            b.setWorldTransform(
                btTransform(turn * btMatrix3x3(kept.getRotation()), anchor + turn * (kept.getOrigin() - anchor)));
            auto* made = new btHinge2Constraint(a, b, anchor, axis, second);
            plain.adopt(made, true);
            btHinge2Constraint& hinge = *made;
            b.setWorldTransform(kept);
            hinge.setLinearLowerLimit(btVector3(0, 0, 0));
            hinge.setLinearUpperLimit(btVector3(0, 0, 0));
            hinge.setAngularLowerLimit(btVector3(0, 0, -kLimitDegrees * k));
            hinge.setAngularUpperLimit(btVector3(0, 0, kLimitDegrees * k));
            hinge.enableSpring(5, false);
            hinge.enableSpring(2, false);
            hinge.enableMotor(5, false);
            hinge.setOverrideNumSolverIterations(50);
        }
    }

    btRigidBody& copyOf(const btRigidBody& source)
    {
        auto [found, added] = copies.try_emplace(&source, nullptr);
        if (added)
            found->second = &plain.copy(source);
        return *found->second;
    }
};

void ours(benchmark::State& state)
{
    HingedChains chains;
    QUADRON::PhysicsWorld& physics = chains.physics();
    for (auto _ : state)
        physics.tick();
    state.counters["constraints"] = double(physics.getDynamicsWorld()->getNumConstraints());
}

void stock(benchmark::State& state)
{
    HingedChains chains;
    PlainChains plain(chains);
    for (auto _ : state)
        plain.plain.tick();
    state.counters["constraints"] = double(plain.plain.world.getNumConstraints());
}
}

BENCHMARK(stock)->Name("HingeChains100x10/stock")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("HingeChains100x10/ours")->Iterations(kTicks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Physics tick of 100 hinged chains of 10 parts / stock Bullet (target: at most 1.1x)",
                                  "ours", "stock");
    return Bench::runBenchmarks(argc, argv, reporter);
}
