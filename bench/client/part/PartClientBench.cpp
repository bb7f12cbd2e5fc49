/*
 * Runs one list of random moves through two sweeps and compares their CPU time: the region part's
 * own sweep, and Bullet's convexSweepTest given that part's editor collider. Each benchmark run
 * builds its own EditorWorld before the timed loop, and the fixed random seed gives both sides the
 * same starts and displacements. Each side also counts the moves that hit something, so a
 * difference in behaviour shows beside the difference in time. The region part never moves: the
 * start of a move is passed to the sweep as an offset from where the part stands.
 */
#include "bench/support/BlockFloorWorld.h"
#include "bench/support/RatioReporter.h"
#include "client/part/RegionPartClient.h"
#include "client/scene/SceneClient.h"
#include "engine/config/WorldConfig.h"
#include "logic/instance/Workspace.h"
#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/world/World.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <random>
#include <vector>

// The move test of a region part in an editor world: a 32 x 32 floor of blocks and 1,000 small
// box colliders in a 10 x 10 x 10 lattice above it. Each iteration tests 1,000 moves from
// random starts over the floor, some of them into the floor or a collider. The reference is
// Bullet's own closest convex sweep of the same box over the same world, from the same start
// to the same end.
namespace
{
constexpr int kFloorSide = 32;
constexpr int kLattice = 10;
constexpr int kMoves = 1000;
constexpr float kSkin = QUADRON::EditorCollider::Skin;

struct Move
{
    ZEPH::Vector3 offset;
    ZEPH::Vector3 displacement;
};

// The physics world is handed raw pointers to the colliders, so this struct keeps them alive, and
// its destructor has to unregister them before the vector lets them go.
struct EditorWorld : Bench::BlockFloorWorld
{
    std::unique_ptr<QUADRON::SceneClient> scene;
    std::vector<std::shared_ptr<QUADRON::InstanceCollider>> colliders;
    QUADRON::RegionPartClient* region = nullptr;
    std::vector<Move> moves;

    EditorWorld() : BlockFloorWorld(kFloorSide)
    {
        world->setEditor(true);
        // What a game's main script sets up first: the writer the scene's parts are handed to
        // scripts with as they go, and the handler the scene asks for its part materials.
        BindingsTest::registerInstanceWriter(world->getLuaState(), world.get());
        luaL_dostring(world->getLuaState(), "function part_operation_event() end");
        scene = std::make_unique<QUADRON::SceneClient>(900, map.get(), world.get());

        QUADRON::PhysicsWorld& physics = map->getPhysicsWorld();
        // One shape serves all 1,000 colliders. btBoxShape takes half extents, so each box is 0.6
        // wide.
        const auto shape = QUADRON::makeAlignedShared<btBoxShape>(btVector3(0.3f, 0.3f, 0.3f));
        for (int i = 0; i < kLattice; ++i)
            for (int j = 0; j < kLattice; ++j)
                for (int k = 0; k < kLattice; ++k)
                {
                    auto collider = QUADRON::makeAlignedShared<QUADRON::InstanceCollider>(nullptr, shape);
                    collider->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
                    physics.addObject(collider.get(), 1, -1);
                    // Across, the centres run from 1.5 to 28.5, within the 32-wide floor; upwards
                    // they run from 2.5 to 16. Neighbours are 2.4 apart across and 0.9 apart in
                    // height, so a unit-sized part can pass between columns but not between
                    // layers.
                    collider->setWorldTransform(btTransform(
                        btQuaternion::getIdentity(), btVector3(1.5f + 3.0f * i, 2.5f + 1.5f * j, 1.5f + 3.0f * k)));
                    // The collider was registered before it got its place. Without this refresh
                    // the broad phase would keep its old bounds, and sweeps near the lattice would
                    // miss it.
                    physics.updateSingleAabb(collider.get());
                    colliders.push_back(std::move(collider));
                }

        QUADRON::RegionPartClient::registerClass();
        region = new QUADRON::RegionPartClient();
        region->setParent(scene->getRoot());
        region->setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
        region->setSize(ZEPH::Vector3(1.0f, 1.0f, 1.0f));

        // A constant seed makes every EditorWorld of the program draw the same moves.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(1.0f, float(kFloorSide) - 1.0f);
        std::uniform_real_distribution<float> height(1.6f, 16.0f);
        // The vertical step is lowered by 1 below, so it runs from -4 to 2 and more moves head for
        // the floor than away from it.
        std::uniform_real_distribution<float> step(-3.0f, 3.0f);
        for (int m = 0; m < kMoves; ++m)
            moves.push_back({ZEPH::Vector3(across(random), height(random), across(random)),
                             ZEPH::Vector3(step(random), step(random) - 1.0f, step(random))});
    }
    // The region goes first, while its scene and world still exist, then the colliders leave the
    // physics world, then the scene is released. The base class, which holds the map and world, is
    // destroyed after this body.
    ~EditorWorld()
    {
        region->destroy();
        world->getSceneManager()->processRemoveList();
        for (const auto& collider : colliders)
            map->getPhysicsWorld().removeObject(collider.get());
        scene.reset();
        world->setEditor(false);
    }
};

void regionMoveTestOurs(benchmark::State& state)
{
    EditorWorld editor;
    int collided = 0;
    for (auto _ : state)
    {
        // Reset on each pass, so the counter reports the hits of one pass over the moves and
        // doesn't grow with the iteration count.
        collided = 0;
        for (const Move& move : editor.moves)
            collided += editor.region->sweep(move.displacement, move.offset).collided ? 1 : 0;
    }
    state.counters["collided"] = collided;
}

void regionMoveTestBullet(benchmark::State& state)
{
    EditorWorld editor;
    btCollisionWorld& world = *editor.map->getPhysicsWorld().getDynamicsWorld();
    const btCollisionObject& collider = *editor.region->getEditorCollider();
    // Valid only while the region's editor collider has a convex shape; convexSweepTest accepts no
    // other kind.
    const auto* shape = static_cast<const btConvexShape*>(collider.getCollisionShape());
    int collided = 0;
    for (auto _ : state)
    {
        collided = 0;
        for (const Move& move : editor.moves)
        {
            btTransform from = collider.getWorldTransform();
            from.getOrigin() += QUADRON::toBullet(move.offset);
            btTransform to = from;
            const float length = move.displacement.length();
            // Lengthens the sweep by the skin without turning it: a displacement of length 2 is
            // scaled by (2 + kSkin) / 2 and ends kSkin further on. The displacement must not be
            // zero, as its length is the divisor.
            to.getOrigin() += QUADRON::toBullet(move.displacement * ((length + kSkin) / length));
            btCollisionWorld::ClosestConvexResultCallback sweep(from.getOrigin(), to.getOrigin());
            // A fresh callback has Bullet's default filter. Taking the collider's own group and
            // mask makes the sweep consider the objects the collider itself would be paired with.
            sweep.m_collisionFilterGroup = collider.getBroadphaseHandle()->m_collisionFilterGroup;
            sweep.m_collisionFilterMask = collider.getBroadphaseHandle()->m_collisionFilterMask;
            world.convexSweepTest(shape, from, to, sweep, 0.0f);
            collided += sweep.hasHit() ? 1 : 0;
        }
    }
    state.counters["collided"] = collided;
}
}

BENCHMARK(regionMoveTestBullet)->Name("RegionMoveTest/bullet")->Unit(benchmark::kMillisecond);
BENCHMARK(regionMoveTestOurs)->Name("RegionMoveTest/ours")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Region part move test among 1,000 colliders and a block floor, against Bullet's "
                                  "closest convex sweep (at most 1.3)",
                                  "ours", "bullet");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
