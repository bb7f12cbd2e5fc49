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

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One moving body among 10,000 anchored parts: the parts joined into the static roots of the
// physics world ("joined") against what a user of stock Bullet builds for the same static
// boxes, one static body of a compound holding them all in the game's step settings ("stock");
// beside it, against our parts each with a static body of its own ("separate"). Measured: one
// logic tick of physics, adding the 10,000 parts, and taking 1,000 or 10,000 out again.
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

    void addAnchoredGrid(int count = kSide * kSide)
    {
        for (int i = 0; i < count; ++i)
            add(ZEPH::Vector3(float(i % kSide) * 2.0f, 0.0f, float(i / kSide) * 2.0f), true);
    }

    QUADRON::PhysicsWorld& physics() { return m_map.getPhysicsWorld(); }
    BenchPart& part(int index) { return *m_parts[index]; }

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

// The order parts leave in: a fixed walk through all of them by a prime stride, so that
// neither the first nor the last child is always the one removed.
int leavingAt(int step, int count) { return int((std::int64_t(step) * 7919) % count); }

// The stock side of the teardown: one static compound of boxes, each its own shape as each part
// has, and the bookkeeping a user keeps to remove by index: a child's place, per box, followed
// when Bullet moves the last child into a freed place.
class StockTeardown
{
public:
    explicit StockTeardown(int count)
        : m_boxes(count, btBoxShape(btVector3(0.5f, 0.5f, 0.5f)))
        , m_childOf(count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_boxes[i].setUserIndex(i);
            m_childOf[i] = i;
            const btVector3 position(float(i % kSide) * 2.0f, 0.0f, float(i / kSide) * 2.0f);
            m_grid.addChildShape(btTransform(btQuaternion::getIdentity(), position), &m_boxes[i]);
        }
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &m_grid);
        m_body = std::make_unique<btRigidBody>(info);
        m_world.world.addRigidBody(m_body.get());
    }

    ~StockTeardown() { m_world.world.removeRigidBody(m_body.get()); }

    void remove(int box)
    {
        const int index = m_childOf[box];
        m_grid.removeChildShapeByIndex(index);
        if (index < m_grid.getNumChildShapes())
            m_childOf[m_grid.getChildShape(index)->getUserIndex()] = index;
        m_world.world.updateSingleAabb(m_body.get());
    }

private:
    PhysicsBench::StockWorld m_world;
    std::vector<btBoxShape> m_boxes;
    std::vector<int> m_childOf;
    btCompoundShape m_grid;
    std::unique_ptr<btRigidBody> m_body;
};

// Seconds per part, read beside the totals: flat across the counts when each removal is O(1).
void countPerPart(benchmark::State& state, int count)
{
    state.counters["per_part"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void removeStock(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto field = std::make_unique<StockTeardown>(count);
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            field->remove(leavingAt(i, count));
        state.PauseTiming();
        field.reset();
        state.ResumeTiming();
    }
    countPerPart(state, count);
}

// The work on a field of joined parts, made untimed and freed untimed unless the work frees it.
template <typename Work>
void onJoinedField(benchmark::State& state, Work work)
{
    const int count = int(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto field = std::make_unique<PartField>(true);
        field->addAnchoredGrid(count);
        state.ResumeTiming();
        work(field, count);
        state.PauseTiming();
        field.reset();
        state.ResumeTiming();
    }
    countPerPart(state, count);
}

// The joined parts leave the world one by one, in the same order.
void removeJoined(benchmark::State& state)
{
    onJoinedField(state, [](std::unique_ptr<PartField>& field, int count) {
        for (int i = 0; i < count; ++i)
            field->part(leavingAt(i, count)).removeFromPhysicsWorld();
    });
}

// The whole unloading of a map's joined parts: each leaves its scene, which takes it out of
// the world, and is freed.
void tearDownJoined(benchmark::State& state)
{
    onJoinedField(state, [](std::unique_ptr<PartField>& field, int) { field.reset(); });
}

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
BENCHMARK(removeStock)->Name("Remove1000Anchored/stock")->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(removeJoined)->Name("Remove1000Anchored/joined")->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(removeStock)->Name("Remove10000Anchored/stock")->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(removeJoined)->Name("Remove10000Anchored/joined")->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(tearDownJoined)->Name("TearDown1000Anchored/joined")->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(tearDownJoined)->Name("TearDown10000Anchored/joined")->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QUADRON::BasePart::registerClass();
    Bench::RatioReporter reporter(
        "Anchored parts joined into static roots / stock Bullet's one static compound of the same boxes (target "
        "for the step: at most 1.0x); OwnBodies: / our parts each with its own static body; Remove: / the same "
        "removals by index from the stock compound (per_part flat from 1,000 to 10,000)",
        "joined", "reference", [](const std::string& name, std::string& group, std::string& kind) {
            if (!Bench::RatioReporter::groupThenKind(name, group, kind))
                return false;
            if (kind == "stock" || kind == "separate")
                kind = "reference";
            return true;
        });
    // Every side steps and removes on the benchmark's own thread; the machine's other work does
    // not count against either.
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
