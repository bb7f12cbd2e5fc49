#include "bench/logic/world/object/EntityBenchMap.h"
#include "bench/support/RatioReporter.h"
#include "engine/math/Box.h"
#include "logic/world/Entity.h"
#include "logic/world/ObjectConfigs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// Two measures against their anchors in the same run.
// The late tick of 1,000 entities that did not move, against a plain loop doing the same work
// on the same entities with none of ours: its own block-cell check against the cells it keeps,
// then the tests that tell an entity stands still and the fields its late tick then resets,
// written out inline with no virtual call.
// The entity-touch check of 200 entities moving in one map (moved untimed between the runs),
// against a plain double loop of the same box overlaps over their boxes.
namespace
{
constexpr int kStill = 1000;
constexpr int kMoving = 200;
constexpr float kTouchReach = 0.04f;

using EntityBench::BenchEntity;
using EntityBench::EntityMap;

// The entities at their places, each late-ticked once and its position recorded, as after a
// world tick.
void populate(EntityMap& world, std::shared_ptr<QUADRON::EntityConfig> config, int count,
              ZEPH::Vector3 (*placeOf)(int))
{
    for (int i = 0; i < count; ++i)
        world.spawn(config, placeOf(i))->updateCollidableUnderfoot();
    for (BenchEntity* entity : world.entities)
    {
        entity->lateTick();
        entity->recordPosition();
    }
}

std::shared_ptr<QUADRON::EntityConfig> entityConfig()
{
    auto config = std::make_shared<QUADRON::EntityConfig>();
    // No move controller: the measure is the entity's own work.
    config->moveNodeMode = -1;
    config->collision = true;
    // Every pair takes the box test: no player filter leaves any out.
    config->needCheckTouch = true;
    return config;
}

ZEPH::Vector3 stillAt(int i) { return ZEPH::Vector3(float(i % 32) * 2.0f + 0.5f, 1.02f, float(i / 32) * 2.0f + 0.5f); }
ZEPH::Vector3 movingAt(int i) { return ZEPH::Vector3(float(i % 16) * 3.0f + 0.5f, 1.02f, float(i / 16) * 3.0f + 0.5f); }

// Both sides of the still measure late-tick the same entities: a world of their own each would
// place them at other addresses, which the caches treat differently.
std::unique_ptr<EntityMap> g_stillWorld;

EntityMap& stillWorld()
{
    if (g_stillWorld == nullptr)
    {
        g_stillWorld = std::make_unique<EntityMap>();
        populate(*g_stillWorld, entityConfig(), kStill, stillAt);
    }
    return *g_stillWorld;
}

void lateTickOurs(benchmark::State& state)
{
    EntityMap& world = stillWorld();
    for (auto _ : state)
        for (BenchEntity* entity : world.entities)
            entity->lateTick();
}

// The block cell a plain engine files an entity under and keeps beside it.
struct PlainCell
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    bool operator==(const PlainCell&) const = default;
};

PlainCell cellOf(const ZEPH::Vector3& position)
{
    return {std::int32_t(std::floor(position.x)), std::int32_t(std::floor(position.y)),
            std::int32_t(std::floor(position.z))};
}

// What a still entity's late tick must do, read straight from its fields; false for an entity
// that has to take the full late tick or be filed under another cell.
bool lateTickStillInline(BenchEntity& entity, const PlainCell& filed)
{
    if (!(cellOf(entity.getPosition()) == filed))
        return false;
    const QUADRON::EntityConfig& settings = *entity.config;
    const bool onMap = entity.getMap() != nullptr;
    const bool statusChecked = onMap && settings.checkMoveStatus;
    if (entity.isMoving || entity.recheckTouch || entity.recheckRegions || settings.checkPartTouchEvent ||
        (onMap && settings.checkEnterEvent) || entity.hasMoved() || (statusChecked && entity.moveStatus != 2) ||
        !(entity.lastCollidableUnderfoot.target == entity.collidableUnderfoot.target))
        return false;
    if (statusChecked)
        entity.fallStartY = entity.onGround ? -1 : std::max(entity.fallStartY, entity.entityBlockPos().y);
    entity.forwardInput = 0.0f;
    entity.strafeInput = 0.0f;
    entity.lastPos = entity.getPosition();
    return true;
}

void lateTickPlain(benchmark::State& state)
{
    EntityMap& world = stillWorld();
    std::vector<PlainCell> cells;
    for (const BenchEntity* entity : world.entities)
        cells.push_back(cellOf(entity->getPosition()));
    for (auto _ : state)
    {
        bool allStill = true;
        for (std::size_t i = 0; i < cells.size(); ++i)
            allStill &= lateTickStillInline(*world.entities[i], cells[i]);
        if (!allStill)
        {
            state.SkipWithError("an entity of the measure did not stand still");
            break;
        }
    }
}

// Out and back along x, boxes refreshed: what the tick leaves for the late tick.
void stepAll(const std::vector<BenchEntity*>& entities, std::int64_t tick)
{
    const ZEPH::Vector3 step(tick % 2 == 0 ? 0.3f : -0.3f, 0.0f, 0.0f);
    for (BenchEntity* entity : entities)
    {
        entity->move(step);
        entity->updateAabb();
    }
}

void entityTouchOurs(benchmark::State& state)
{
    EntityMap world;
    populate(world, entityConfig(), kMoving, movingAt);
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        stepAll(world.entities, tick++);
        state.ResumeTiming();
        for (BenchEntity* entity : world.entities)
            entity->checkEntityTouch();
    }
}

void entityTouchPlain(benchmark::State& state)
{
    EntityMap world;
    populate(world, entityConfig(), kMoving, movingAt);
    std::vector<ZEPH::Box> boxes(world.entities.size());
    std::int64_t tick = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        stepAll(world.entities, tick++);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i] = world.entities[i]->getBoundingBox();
        state.ResumeTiming();
        int overlapping = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i)
        {
            const ZEPH::Vector3 reach(kTouchReach, kTouchReach, kTouchReach);
            const ZEPH::Vector3 low = boxes[i].vMin - reach;
            const ZEPH::Vector3 high = boxes[i].vMax + reach;
            for (std::size_t j = 0; j < boxes.size(); ++j)
            {
                const ZEPH::Box& other = boxes[j];
                overlapping += j != i && low.x <= other.vMax.x && other.vMin.x <= high.x && low.y <= other.vMax.y &&
                               other.vMin.y <= high.y && low.z <= other.vMax.z && other.vMin.z <= high.z;
            }
        }
        benchmark::DoNotOptimize(overlapping);
    }
}
}

BENCHMARK(lateTickPlain)->Name("LateTick1000Still/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(lateTickOurs)->Name("LateTick1000Still/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(entityTouchPlain)->Name("EntityTouch200Moving/plain")->Unit(benchmark::kMicrosecond);
BENCHMARK(entityTouchOurs)->Name("EntityTouch200Moving/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Entity touch checks (targets: the late tick of still entities at most 1.2x the "
                                  "same still checks written inline, the entity-touch check at most 1.5x a plain "
                                  "double loop of box overlaps)",
                                  "ours", "plain");
    // Every timed step runs on this thread: CPU time leaves out what other work takes of the core.
    reporter.compareCpuTime();
    const int result = Bench::runBenchmarks(argc, argv, reporter);
    g_stillWorld.reset();
    return result;
}
