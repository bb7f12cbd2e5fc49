#include "bench/logic/world/part/BenchBoxPart.h"
#include "bench/support/RatioReporter.h"
#include "engine/config/WorldConfig.h"
#include "logic/constraint/FixedConstraint.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"
#include "tests/logic/instance/PlainSceneManager.h"

#include <benchmark/benchmark.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

// 1,000 pairs of falling parts, each held by a fixed constraint with one part of the pair not
// colliding (so a Bullet constraint holds it, not a merge), against the same bodies and
// btFixedConstraints in a plain Bullet world with the same gravity, solver settings and
// substeps. Each run measures 200 logic ticks of the physics world.
namespace
{
constexpr int kPairs = 1000;
constexpr int kTicks = 200;

using BoxPart = Bench::BenchUnitBoxPart;

// Our side: the parts in a map's scene, welded pair by pair.
struct WeldedPairs
{
    InstanceTest::PlainSceneManager sceneManager;
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::MapInstance> map;
    QUADRON::Scene* scene = nullptr;
    std::vector<QUADRON::Instance*> made;

    WeldedPairs()
    {
        ZEPH::WorldConfig::Load(R"({"phyHz": 120, "phyMaxSubTick": 6})");
        QUADRON::BasePart::registerClass();
        QUADRON::FixedConstraint::registerLuaClass();
        world = std::make_unique<QUADRON::World>("bench");
        world->setSceneManager(&sceneManager);
        map = std::make_unique<QUADRON::MapInstance>(1, world.get());
        scene = map->obtainScene();
        for (int i = 0; i < kPairs; ++i)
        {
            const float x = float(i % 32) * 4.0f;
            const float z = float(i / 32) * 4.0f;
            BoxPart* master = addPart(ZEPH::Vector3(x, 50, z), true);
            BoxPart* slave = addPart(ZEPH::Vector3(x + 1, 50.5f, z), false);
            master->setAngleVelocity(ZEPH::Vector3(0, 90, 45));
            auto* weld = new QUADRON::FixedConstraint();
            made.push_back(weld);
            weld->setSlavePartID(slave->getInstanceID());
            weld->setParent(master);
        }
    }

    ~WeldedPairs()
    {
        for (QUADRON::Instance* instance : made)
            instance->destroy();
        sceneManager.processRemoveList();
        sceneManager.releaseScene(scene);
        map.reset();
        world.reset();
    }

    BoxPart* addPart(const ZEPH::Vector3& position, bool collides)
    {
        auto* part = new BoxPart();
        made.push_back(part);
        part->setPosition(position);
        part->setParent(scene->getRoot());
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setUseCollide(collides);
        part->buildCollider(true);
        part->addToPhysicsWorld();
        return part;
    }

    QUADRON::PhysicsWorld& physics() { return map->getPhysicsWorld(); }
};

// The reference: copies of our bodies and welds in a plain Bullet world.
struct PlainPairs
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btFixedConstraint>> welds;

    explicit PlainPairs(WeldedPairs& ours)
    {
        btDiscreteDynamicsWorld& source = *ours.physics().getDynamicsWorld();
        world.setGravity(source.getGravity());
        world.getSolverInfo() = source.getSolverInfo();
        for (int i = 0; i < source.getNumConstraints(); ++i)
        {
            btTypedConstraint* held = source.getConstraint(i);
            btRigidBody* a = copyOf(held->getRigidBodyA());
            btRigidBody* b = copyOf(held->getRigidBodyB());
            const btTransform frameInB = b->getWorldTransform().inverse() * a->getWorldTransform();
            welds.push_back(std::make_unique<btFixedConstraint>(*a, *b, btTransform::getIdentity(), frameInB));
            welds.back()->setOverrideNumSolverIterations(20);
            world.addConstraint(welds.back().get(), true);
        }
    }

    ~PlainPairs()
    {
        for (const auto& weld : welds)
            world.removeConstraint(weld.get());
        for (const auto& body : bodies)
            world.removeRigidBody(body.get());
    }

    btRigidBody* copyOf(const btRigidBody& source)
    {
        const btScalar mass = source.getInvMass() != 0 ? 1 / source.getInvMass() : 0;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, const_cast<btCollisionShape*>(source.getCollisionShape()),
                                                      source.getLocalInertia());
        info.m_startWorldTransform = source.getWorldTransform();
        info.m_linearDamping = source.getLinearDamping();
        info.m_angularDamping = source.getAngularDamping();
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies.back().get();
        body->setLinearFactor(source.getLinearFactor());
        body->setAngularFactor(source.getAngularFactor());
        body->setAngularVelocity(source.getAngularVelocity());
        world.addRigidBody(body, source.getBroadphaseHandle()->m_collisionFilterGroup,
                           source.getBroadphaseHandle()->m_collisionFilterMask);
        body->setGravity(source.getGravity());
        return body;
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
    const QUADRON::PhysicsWorld::StepParameters step = QUADRON::PhysicsWorld::stepParameters();
    for (auto _ : state)
        plain.world.stepSimulation(QUADRON::PhysicsWorld::TickSeconds, step.substepLimit, step.fixedStep);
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
