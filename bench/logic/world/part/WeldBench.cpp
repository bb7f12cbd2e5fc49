#include "bench/logic/world/part/BenchBoxPart.h"
#include "bench/support/RatioReporter.h"
#include "engine/config/WorldConfig.h"
#include "logic/instance/Scene.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/MapInstance.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

// Welding a row of parts one by one into one body ("ours": each weld merges the next part into
// the first part's joint compound, and the compound's mass and principal frame settle when its
// collider is next read), against building the same compound of box children with its principal
// axes and body directly in Bullet, taking the parts' bodies out of the world and putting the
// compound's in ("bullet").
namespace
{
using WeldedPart = Bench::BenchBoxPart;

ZEPH::Vector3 placeOf(int index) { return ZEPH::Vector3(float(index % 25), 2.0f + float(index / 25), 0.0f); }

// A map with its scene and a row of parts, each with its body in the world.
class PartRow
{
public:
    explicit PartRow(int count)
        : m_map(1, nullptr)
        , m_scene(1, &m_map, nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* part = new WeldedPart;
            m_parts.push_back(part);
            part->setNetworkOwner(QUADRON::BasePart::NoOwner);
            part->setPosition(placeOf(i));
            part->setScene(&m_scene);
            part->buildCollider(true);
            part->addToPhysicsWorld();
        }
    }

    ~PartRow()
    {
        // Members first: a root goes last, after nothing names it.
        for (auto part = m_parts.rbegin(); part != m_parts.rend(); ++part)
        {
            (*part)->setScene(nullptr);
            (*part)->markRemoved();
            delete *part;
        }
    }

    void weldAll()
    {
        for (std::size_t i = 1; i < m_parts.size(); ++i)
            QUADRON::BasePart::merge(m_parts[i], m_parts[0]);
        // Read as the next step or script would: the deferred mass and frame are paid here.
        benchmark::DoNotOptimize(m_parts[0]->getCollider());
    }

private:
    QUADRON::MapInstance m_map;
    QUADRON::Scene m_scene;
    std::vector<WeldedPart*> m_parts;
};

void ours(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto row = std::make_unique<PartRow>(count);
        state.ResumeTiming();
        row->weldAll();
        state.PauseTiming();
        row.reset();
        state.ResumeTiming();
    }
}

void bullet(benchmark::State& state)
{
    const int count = int(state.range(0));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    for (int i = 0; i < count; ++i)
        boxes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    std::vector<btScalar> masses(std::size_t(count), 0.5f);
    btVector3 boxInertia;
    boxes[0]->calculateLocalInertia(0.5f, boxInertia);
    for (auto _ : state)
    {
        // The parts' bodies stand in the world before the welds, as ours do.
        state.PauseTiming();
        std::vector<std::unique_ptr<btRigidBody>> parts;
        for (int i = 0; i < count; ++i)
        {
            const ZEPH::Vector3 place = placeOf(i);
            parts.push_back(std::make_unique<btRigidBody>(0.5f, nullptr, boxes[std::size_t(i)].get(), boxInertia));
            parts.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(place.x, place.y, place.z)));
            world.addRigidBody(parts.back().get());
        }
        state.ResumeTiming();
        btCompoundShape compound(true, count);
        for (int i = 0; i < count; ++i)
        {
            const ZEPH::Vector3 place = placeOf(i);
            compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(place.x, place.y, place.z)),
                                   boxes[std::size_t(i)].get());
            world.removeRigidBody(parts[std::size_t(i)].get());
        }
        btTransform principal;
        btVector3 inertia;
        compound.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        const btTransform toPrincipal = principal.inverse();
        for (int i = 0; i < count; ++i)
            compound.updateChildTransform(i, toPrincipal * compound.getChildTransform(i), false);
        compound.recalculateLocalAabb();
        btRigidBody body(btScalar(count) * 0.5f, nullptr, &compound, inertia);
        body.setWorldTransform(principal);
        world.addRigidBody(&body);
        benchmark::DoNotOptimize(body.getInvMass());
        world.removeRigidBody(&body);
    }
}
}

BENCHMARK(ours)->Name("Weld100/ours")->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(bullet)->Name("Weld100/bullet")->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("Weld500/ours")->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(bullet)->Name("Weld500/bullet")->Arg(500)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QUADRON::BasePart::registerClass();
    ZEPH::WorldConfig::ReLoad();
    Bench::RatioReporter reporter("Parts welded one by one / the same compound built in Bullet (target at 500: at most 4x)",
                                  "ours", "bullet");
    return Bench::runBenchmarks(argc, argv, reporter);
}
