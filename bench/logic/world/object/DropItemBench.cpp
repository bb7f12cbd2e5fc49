/*
 * Runs the same fall twice, once with the game's drop items and once with bare collision objects
 * and a hand-written tick. Both sides take their start positions from one function, and one
 * benchmark iteration is one tick of every item. Positions and countdowns carry over from tick to
 * tick, so the fixed iteration count is part of the workload. Each side reports the last item's
 * final height, which lets the two runs be compared.
 */
#include "bench/logic/world/object/BlockFloorMap.h"
#include "bench/support/RatioReporter.h"
#include "engine/config/WorldConfig.h"
#include "logic/instance/Scene.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/world/DropItem.h"
#include "logic/world/MapInstance.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

// 2,000 drop items falling onto a 48 x 48 floor of blocks from heights spread so that they land
// over the whole run, then resting: every tick of each item, against the same algorithm on plain
// Bullet: a convexSweepTest of the same box by the same displacement on every falling step, over
// 2,304 static unit boxes in a plain collision world, the item moved by the free part of the sweep,
// and a look-up of the block it rests on every eleventh tick.
namespace
{
constexpr int kItems = 2000;
constexpr int kFloorSide = 48;
constexpr int kTicks = 200;
constexpr float kDropSpeed = 0.1f;
constexpr float kSkin = 0.02f;
constexpr std::int32_t kRestTicks = 10;
const btVector3 kItemHalfExtents(0.25f, 0.25f, 0.25f);

// One item to a cell of a 45 x 45 grid, up to 100 steps above the floor.
ZEPH::Vector3 itemStart(int i)
{
    // The integer division picks the row: item 100 starts at x 11.5, y 1.05, z 3.5. The last,
    // 1999, starts at x 20.5, y 10.95, z 45.5, still over the floor.
    return ZEPH::Vector3(float(i % 45) + 1.5f, 1.05f + float(i % 100) * kDropSpeed, float(i / 45) + 1.5f);
}

void ours(benchmark::State& state)
{
    QUADRON::DropItem::registerLuaClass();
    ZEPH::WorldConfig::ReLoad();
    QUADRON::World world("bench");
    // The world tells scripts the game is released when it goes.
    luaL_dostring(world.getLuaState(), "function release_game() end");
    std::unique_ptr<PhysicsTest::BlockMap> map = ObjectBench::makeBlockFloorMap(world, kFloorSide);
    QUADRON::Scene scene(1, map.get(), &world);
    auto config = std::make_shared<QUADRON::DropItemConfig>();
    // Raises the box by its half height, so that an item's position is the middle of its
    // underside. The plain side adds the same 0.25 to its bodies and takes it off again for the
    // counter.
    config->collider = QUADRON::ColliderConfig(QUADRON::ColliderShapes::makeBox(kItemHalfExtents),
                                               btTransform(btQuaternion::getIdentity(), btVector3(0, 0.25f, 0)));
    std::vector<QUADRON::DropItem*> items;
    for (int i = 0; i < kItems; ++i)
    {
        auto* item = new QUADRON::DropItem(&world, i + 1, config);
        item->dropSpeed = kDropSpeed;
        item->setPosition(itemStart(i));
        map->joinObject(item);
        item->setScene(&scene);
        items.push_back(item);
    }
    for (auto _ : state)
    {
        for (QUADRON::DropItem* item : items)
            item->tick();
        benchmark::ClobberMemory();
    }
    state.counters["y"] = items.back()->getPosition().y;
    // Must run while the scene, the map and the world still exist, as all three are locals of this
    // function.
    ObjectBench::leaveWorld(world, items);
}

struct PlainItem
{
    std::unique_ptr<btCollisionObject> body;
    // Ticks to skip before the item acts again. 1 skips every other tick, so 200 ticks hold 100
    // falling steps; 10 makes a resting item act on every eleventh.
    std::int32_t countdown = 1;
    // The floor box of the last hit, -1 for none.
    int restingOn = -1;
};

void plain(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape cube(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btCollisionObject>> boxes;
    std::vector<bool> present;
    for (int x = 0; x < kFloorSide; ++x)
    {
        for (int z = 0; z < kFloorSide; ++z)
        {
            auto box = std::make_unique<btCollisionObject>();
            box->setCollisionShape(&cube);
            box->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x + 0.5f, 0.5f, z + 0.5f)));
            // The box's index in both boxes and present, taken before the push, so that a sweep
            // hit leads straight to its entry.
            box->setUserIndex(int(boxes.size()));
            world.addCollisionObject(box.get(), 2, -1);
            boxes.push_back(std::move(box));
            present.push_back(true);
        }
    }
    btBoxShape itemShape(kItemHalfExtents);
    std::vector<PlainItem> items(kItems);
    for (int i = 0; i < kItems; ++i)
    {
        items[i].body = std::make_unique<btCollisionObject>();
        items[i].body->setCollisionShape(&itemShape);
        const ZEPH::Vector3 start = itemStart(i);
        items[i].body->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y + kItemHalfExtents.y(), start.z)));
        items[i].body->setUserIndex(-1);
        // Group 1 with mask 2 pairs items with the floor only, never with one another.
        world.addCollisionObject(items[i].body.get(), 1, 2);
    }
    const btVector3 step(0.0f, -kDropSpeed, 0.0f);
    const btScalar length = step.length();
    // The sweep looks 0.02 beyond the step of 0.1, so that the floor is noticed before the item
    // comes closer than the skin.
    const btVector3 lengthened = step * ((length + kSkin) / length);
    for (auto _ : state)
    {
        for (PlainItem& item : items)
        {
            if (item.countdown-- != 0)
                continue;
            // An item that hit a box on its last step rests without another sweep for as long as
            // that box is present.
            if (item.restingOn >= 0 && present[std::size_t(item.restingOn)])
            {
                item.countdown = kRestTicks;
                continue;
            }
            item.countdown = 1;
            btTransform from = item.body->getWorldTransform();
            btTransform to = from;
            to.getOrigin() += lengthened;
            btCollisionWorld::ClosestConvexResultCallback sweep(from.getOrigin(), to.getOrigin());
            sweep.m_collisionFilterGroup = 1;
            sweep.m_collisionFilterMask = 2;
            world.convexSweepTest(&itemShape, from, to, sweep);
            btScalar fraction = 1.0f;
            item.restingOn = -1;
            if (sweep.hasHit())
            {
                // Converts the hit back to a distance and stops one skin short. With the floor
                // 0.05 below, the hit is at about 0.417 of 0.12; (0.05 - 0.02) / 0.1 gives 0.3, so
                // the item moves 0.03 and keeps a gap of 0.02. A gap within the skin gives 0 and
                // no movement.
                const btScalar travelled = sweep.m_closestHitFraction * (length + kSkin);
                fraction = travelled > kSkin ? (travelled - kSkin) / length : 0.0f;
                item.restingOn = sweep.m_hitCollisionObject->getUserIndex();
            }
            if (fraction == 0.0f)
                item.countdown = kRestTicks;
            from.getOrigin() += step * fraction;
            item.body->setWorldTransform(from);
            // Setting the transform does not refresh the bounds held by the broadphase, so this is
            // done by hand after each move.
            world.updateSingleAabb(item.body.get());
        }
        benchmark::ClobberMemory();
    }
    state.counters["y"] = items.back().body->getWorldTransform().getOrigin().y() - kItemHalfExtents.y();
    // The world keeps plain pointers to the objects and is destroyed after them, so they have to
    // be taken out first.
    for (const PlainItem& item : items)
        world.removeCollisionObject(item.body.get());
    for (const auto& box : boxes)
        world.removeCollisionObject(box.get());
}
}

// With a count chosen by the library, the share of falling and resting ticks would change from run
// to run.
BENCHMARK(plain)->Name("DropItemsFalling2000/plain")->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(ours)->Name("DropItemsFalling2000/ours")->Iterations(kTicks)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Drop item ticks / plain Bullet sweeps (target: at most 1.5x)", "ours", "plain");
    return Bench::runBenchmarks(argc, argv, reporter);
}
