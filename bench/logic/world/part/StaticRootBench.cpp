#include "bench/logic/physics/BoxPileScene.h"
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
#include <string>
#include <vector>

// One moving body among 10,000 anchored parts: the parts joined into the static roots of the
// physics world ("joined") against what a user of stock Bullet builds for the same static
// boxes, one static body of a compound holding them all in the game's step settings ("stock");
// beside it, against our parts each with a static body of its own ("separate"). Measured: one
// logic tick of physics, and adding the 10,000 parts.
namespace
{
constexpr int kSide = 100;
constexpr int kTicks = 200;

using BenchPart = Bench::BenchBoxPart;

// A map with its scene and the parts in it; parts leave and go with it.
class PartField
{
public:
    explicit PartField(bool joined)
        : m_map(1, nullptr)
        , m_scene(1, &m_map, nullptr)
    {
        ZEPH::WorldConfig::ReLoad();
        ZEPH::WorldConfig::Load(joined ? R"({"autoJoinAnchorParts": true, "phyHz": 120, "phyMaxSubTick": 6})"
                                       : R"({"autoJoinAnchorParts": false, "phyHz": 120, "phyMaxSubTick": 6})");
    }

    ~PartField()
    {
        for (BenchPart* part : m_parts)
        {
            part->setScene(nullptr);
            part->markRemoved();
            delete part;
        }
    }

    BenchPart* add(const ZEPH::Vector3& position, bool anchored)
    {
        auto* part = new BenchPart;
        m_parts.push_back(part);
        part->setNetworkOwner(QUADRON::BasePart::NoOwner);
        part->setPosition(position);
        part->setScene(&m_scene);
        part->setUseAnchor(anchored);
        part->buildCollider(true);
        part->addToPhysicsWorld();
        return part;
    }

    void addAnchoredGrid()
    {
        for (int x = 0; x < kSide; ++x)
            for (int z = 0; z < kSide; ++z)
                add(ZEPH::Vector3(float(x) * 2.0f, 0.0f, float(z) * 2.0f), true);
    }

    QUADRON::PhysicsWorld& physics() { return m_map.getPhysicsWorld(); }

private:
    QUADRON::MapInstance m_map;
    QUADRON::Scene m_scene;
    std::vector<BenchPart*> m_parts;
};

// The stock side: the same boxes as children of one static compound, and the same moving box.
class StockField
{
public:
    ~StockField()
    {
        for (const auto& body : m_bodies)
            m_world.world.removeRigidBody(body.get());
    }

    void addAnchoredGrid()
    {
        for (int x = 0; x < kSide; ++x)
            for (int z = 0; z < kSide; ++z)
                m_grid.addChildShape(placed(btVector3(float(x) * 2.0f, 0.0f, float(z) * 2.0f)), &m_box);
        add(0.0f, btVector3(0, 0, 0), &m_grid);
    }

    void addMover()
    {
        btVector3 inertia(0, 0, 0);
        m_box.calculateLocalInertia(1.0f, inertia);
        add(1.0f, btVector3(float(kSide), 3.0f, float(kSide)), &m_box, inertia);
    }

    void tick() { m_world.tick(); }

private:
    static btTransform placed(const btVector3& position) { return btTransform(btQuaternion::getIdentity(), position); }

    void add(float mass, const btVector3& position, btCollisionShape* shape, const btVector3& inertia = {0, 0, 0})
    {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = placed(position);
        m_bodies.push_back(std::make_unique<btRigidBody>(info));
        m_world.world.addRigidBody(m_bodies.back().get());
    }

    PhysicsBench::StockWorld m_world;
    btBoxShape m_box{btVector3(0.5f, 0.5f, 0.5f)};
    btCompoundShape m_grid;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
};

void stepStock(benchmark::State& state)
{
    StockField field;
    field.addAnchoredGrid();
    field.addMover();
    for (auto _ : state)
        field.tick();
}

void addStock(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto field = std::make_unique<StockField>();
        state.ResumeTiming();
        field->addAnchoredGrid();
        state.PauseTiming();
        field.reset();
        state.ResumeTiming();
    }
}

void step(benchmark::State& state, bool joined)
{
    PartField field(joined);
    field.addAnchoredGrid();
    field.add(ZEPH::Vector3(float(kSide), 3.0f, float(kSide)), false);
    for (auto _ : state)
        field.physics().tick();
}

void add(benchmark::State& state, bool joined)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto field = std::make_unique<PartField>(joined);
        state.ResumeTiming();
        field->addAnchoredGrid();
        state.PauseTiming();
        field.reset();
        state.ResumeTiming();
    }
}

void stepJoined(benchmark::State& state) { step(state, true); }
void stepSeparate(benchmark::State& state) { step(state, false); }
void addJoined(benchmark::State& state) { add(state, true); }
void addSeparate(benchmark::State& state) { add(state, false); }
}

BENCHMARK(stepStock)->Name("StepAmong10000Anchored/stock")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(stepJoined)->Name("StepAmong10000Anchored/joined")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(stepSeparate)->Name("StepAmong10000AnchoredOwnBodies/separate")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(stepJoined)->Name("StepAmong10000AnchoredOwnBodies/joined")->Iterations(kTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(addStock)->Name("Add10000Anchored/stock")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(addJoined)->Name("Add10000Anchored/joined")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(addSeparate)->Name("Add10000AnchoredOwnBodies/separate")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(addJoined)->Name("Add10000AnchoredOwnBodies/joined")->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QUADRON::BasePart::registerClass();
    Bench::RatioReporter reporter(
        "Anchored parts joined into static roots / stock Bullet's one static compound of the same boxes (target "
        "for the step: at most 1.0x); OwnBodies: / our parts each with its own static body",
        "joined", "reference", [](const std::string& name, std::string& group, std::string& kind) {
            if (!Bench::RatioReporter::groupThenKind(name, group, kind))
                return false;
            if (kind == "stock" || kind == "separate")
                kind = "reference";
            return true;
        });
    return Bench::runBenchmarks(argc, argv, reporter);
}
