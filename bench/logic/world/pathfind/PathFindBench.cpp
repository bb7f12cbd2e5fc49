/*
 * Runs the engine's tile search and flood build beside plain reference versions of the same work
 * and reports each pair as a ratio. Both searches take their room and their start and goal pairs
 * from one case, built on first use, while each flood benchmark sets up its own floor of the same
 * size. The counters put beside the times show whether two sides did comparable work. The name of
 * a benchmark ties it to its partner: the part before the slash is shared, and main folds both
 * names of the reference side into one before the reporter compares them.
 */
#include "bench/support/RatioReporter.h"
#include "engine/config/WorldConfig.h"
#include "logic/world/MapInstance.h"
#include "logic/world/PathFind2D.h"
#include "logic/world/TileMapImpl.h"
#include "logic/world/World.h"

#include <benchmark/benchmark.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <queue>
#include <random>
#include <vector>

// The tile-map search on 128 x 128 maps, 30 % blocked, 500 seeded start and goal pairs,
// against a textbook A* of the same cost model (std::priority_queue with lazy deletion); and a
// flood build of maxSpendGrids 64 on a flat floor against what a plain Bullet flood asks of each
// of its tiles: a sphere contact test, and on a free spot the GJK ray down the climb height that
// finds the floor it stands on.
namespace
{
using PosT = QUADRON::TileMap2d::PosT;

constexpr int kSide = 128;
constexpr int kPairs = 500;
constexpr float kFloodRadius = 0.1f;
constexpr float kFloodClimb = 2.0f;
constexpr int kFloodGrids = 64;

// A world and one map in it. The map is given a bare pointer to the world, so the world has to be
// made first and has to outlive the map.
struct BenchMap
{
    std::unique_ptr<QUADRON::World> world;
    std::unique_ptr<QUADRON::MapInstance> map;

    BenchMap()
    {
        ZEPH::WorldConfig::Load("{}");
        world = std::make_unique<QUADRON::World>("bench");
        // The world tells scripts the game is released when it goes.
        luaL_dostring(world->getLuaState(), "function release_game() end");
        map = std::make_unique<QUADRON::MapInstance>(1, world.get());
    }
    ~BenchMap()
    {
        // The map goes before the world it points to. Reverse member order would give the same
        // result; the two resets keep it so if the members are ever reordered.
        map.reset();
        world.reset();
    }
    QUADRON::PathFind2D& finder() { return *map->get2dPathFinder(); }
};

struct SearchCase
{
    BenchMap bench;
    QUADRON::TileMap2d* room = nullptr;
    std::vector<std::pair<PosT, PosT>> pairs;

    SearchCase()
    {
        // halfZ is 127 * sqrt(3) / 2, about 109.98, so the full depth holds 127 steps of sqrt(3),
        // the distance between rows of hexagons of inner radius 1. halfX comes to 127 - 63.5 =
        // 63.5.
        const float halfZ = float(kSide - 1) / 1.15470053837f;
        const float halfX = float(kSide - 1) - float(kSide - 1) / 2.0f;
        // The leading 1 is the number under which the room is fetched just below and searched in
        // searchOurs.
        bench.finder().buildRoomPathMapRect(1, ZEPH::Vector3(0, 0, 0), halfX, halfZ, 1, 1, false);
        room = bench.finder().getPathMap(1);
        // The standard fixes the sequence of mt19937, so the constant seed gives the same
        // obstacles and pairs on every run and platform.
        std::mt19937 random(128);
        for (int i = 0; i < room->getTileCount(); ++i)
            room->getTiles()[i] = random() % 100 < 30 ? 1 : 0;
        for (int k = 0; k < kPairs; ++k)
        {
            // Two statements, because the order in which function arguments are evaluated is
            // unspecified and could swap start and goal. Blocked tiles are not filtered out, nor
            // are pairs whose two ends are the same tile.
            const PosT a = room->posOf(int(random() % std::uint32_t(room->getTileCount())));
            const PosT b = room->posOf(int(random() % std::uint32_t(room->getTileCount())));
            pairs.emplace_back(a, b);
        }
    }
};

// Built by whichever search benchmark asks first. Both ask before their timed loop, so the
// building is not measured.
SearchCase& searchCase()
{
    static SearchCase made;
    return made;
}

// The textbook search: a queue entry per push, stale entries skipped when taken.
int textbookAStar(const QUADRON::TileMap2d& map, PosT start, PosT goal, std::vector<std::uint16_t>& path)
{
    // Returns the number of steps, 0 when start and goal are one tile and -1 when no way exists.
    // The path runs from the goal back to the tile after the start; for a goal next to the start
    // it holds the goal alone.
    path.clear();
    const int count = map.getTileCount();
    const int s = map.indexOf(start);
    const int t = map.indexOf(goal);
    if (s == t)
        return 0;
    // 0xFFFF means not reached yet. The 16,384 tiles of a 128 x 128 map keep real costs and the
    // 16-bit path entries below it.
    std::vector<std::uint16_t> g(std::size_t(count), 0xFFFF);
    std::vector<std::int32_t> parent(std::size_t(count), -1);
    std::vector<bool> closed(std::size_t(count), false);
    using Entry = std::pair<std::uint16_t, std::int32_t>;
    // std::greater puts the smallest estimate on top; equal estimates are taken by the lower tile
    // index.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    g[std::size_t(s)] = 0;
    open.push({0, s});
    while (!open.empty())
    {
        const std::int32_t c = open.top().second;
        open.pop();
        if (closed[std::size_t(c)])
            continue;
        closed[std::size_t(c)] = true;
        const PosT at = map.posOf(c);
        const auto next = std::uint16_t(g[std::size_t(c)] + 1);
        for (const PosT& offset : QUADRON::TileMap2d::DirectionOffsets)
        {
            const PosT n = at + offset;
            if (!map.contains(n))
                continue;
            const int i = map.indexOf(n);
            // The goal is recognised as soon as it turns up as a neighbour, before the blocked
            // test, so a goal on a blocked tile still counts as reached.
            if (i == t)
            {
                path.push_back(std::uint16_t(t));
                for (std::int32_t k = c; k != s; k = parent[std::size_t(k)])
                    path.push_back(std::uint16_t(k));
                return next;
            }
            // An equally long way is dropped too, so a tile is queued again only when its cost
            // really falls.
            if (closed[std::size_t(i)] || map.getTiles()[i] != 0 || next >= g[std::size_t(i)])
                continue;
            g[std::size_t(i)] = next;
            parent[std::size_t(i)] = c;
            open.push({map.costEstimate(goal - n, next), i});
        }
    }
    return -1;
}

void searchOurs(benchmark::State& state)
{
    SearchCase& made = searchCase();
    QUADRON::PathFind2D::PathRecord record;
    std::int64_t found = 0;
    for (auto _ : state)
        for (const auto& [a, b] : made.pairs)
            found += made.bench.finder().astarSearch(1, a, b, record, 65535, nullptr);
    state.counters["steps"] = double(found) / double(state.iterations());
}

void searchTextbook(benchmark::State& state)
{
    SearchCase& made = searchCase();
    std::vector<std::uint16_t> path;
    std::int64_t found = 0;
    for (auto _ : state)
        for (const auto& [a, b] : made.pairs)
            found += textbookAStar(*made.room, a, b, path);
    // Steps summed over one pass of the pairs, independent of the number of iterations. A pair
    // without a way adds -1: paths of 40 and 60 steps and one failure give 99.
    state.counters["steps"] = double(found) / double(state.iterations());
}

// A flat floor, its top at y = 0, for both sides.
constexpr float kFloorHalf = 100.0f;

void floodOurs(benchmark::State& state)
{
    BenchMap bench;
    btBoxShape floorShape(btVector3(kFloorHalf, 1, kFloorHalf));
    btCollisionObject floor;
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
    bench.map->getPhysicsWorld().addObject(&floor, 1, -1);
    std::int64_t tiles = 0;
    for (auto _ : state)
    {
        auto made = QUADRON::TileMap2d::bfsBuildHexMap(bench.map->getPhysicsWorld(), ZEPH::Vector3(0, 0, 0), 1,
                                                       kFloodRadius, kFloodClimb, kFloodGrids);
        tiles = made->getTileCount();
        benchmark::DoNotOptimize(made);
    }
    state.counters["tiles"] = double(tiles);
    // The floor lives on this stack frame and is destroyed before the map, so it must leave the
    // physics world first.
    bench.map->getPhysicsWorld().removeObject(&floor);
}

// The flood's tiles: the hexagon of radius maxSpendGrids - 1 around the start.
std::vector<btVector3> floodProbeCentres()
{
    std::vector<btVector3> centres;
    const int reach = kFloodGrids - 1;
    // 0.1 * 2 + 0.1 = 0.3: the underside of a sphere of radius 0.1 hangs 0.2 above the floor, so
    // the contact test finds the spot free and the ray follows.
    const float level = 0.1f * kFloodClimb + kFloodRadius;
    // Half of the tested sum is the hexagonal distance: (63, -1) gives 63 + 1 + 62 = 126 and
    // stays, (63, 1) gives 128 and drops out. That leaves 3 * 63 * 64 + 1 = 12,097 centres.
    for (int y = -reach; y <= reach; ++y)
        for (int x = -reach; x <= reach; ++x)
            if (std::abs(x) + std::abs(y) + std::abs(x + y) <= 2 * reach)
                centres.emplace_back(float(2 * x + y) * kFloodRadius, level,
                                     float(y) * 1.7320508f * kFloodRadius);
    return centres;
}

struct FirstContact : btCollisionWorld::ContactResultCallback
{
    bool hit = false;
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // After the first touch every further object is refused, so the test does no more
        // narrow-phase work than a yes or no needs.
        return !hit && ContactResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // A positive distance is a gap between the shapes; zero or less is touching or
        // overlapping.
        if (point.getDistance() <= 0)
            hit = true;
        return 0;
    }
};

void floodStockContacts(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btBoxShape floorShape(btVector3(kFloorHalf, 1, kFloorHalf));
    btCollisionObject floor;
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
    world.addCollisionObject(&floor);
    btSphereShape sphere(kFloodRadius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    const std::vector<btVector3> centres = floodProbeCentres();
    std::int64_t touching = 0;
    std::int64_t standing = 0;
    for (auto _ : state)
        for (const btVector3& centre : centres)
        {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
            FirstContact callback;
            callback.m_closestDistanceThreshold = 0;
            world.contactTest(&probe, callback);
            touching += callback.hit ? 1 : 0;
            if (callback.hit)
                continue;
            const btVector3 below = centre - btVector3(0, kFloodClimb, 0);
            btCollisionWorld::ClosestRayResultCallback floorRay(centre, below);
            // Without this flag Bullet casts rays at convex shapes with its sub-simplex caster,
            // which is a different amount of work.
            floorRay.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            world.rayTest(centre, below, floorRay);
            standing += floorRay.hasHit() ? 1 : 0;
        }
    state.counters["tests"] = double(centres.size());
    // Equal to "tests" when every probe was free and found the floor under it.
    state.counters["standing"] = double(standing) / double(state.iterations());
    benchmark::DoNotOptimize(touching);
}
}

BENCHMARK(searchTextbook)->Name("AStar128x128/textbook")->Unit(benchmark::kMillisecond);
BENCHMARK(searchOurs)->Name("AStar128x128/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(floodStockContacts)->Name("FloodBuild64/stock")->Unit(benchmark::kMillisecond);
BENCHMARK(floodOurs)->Name("FloodBuild64/ours")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter(
        "2-D path finding / reference (targets: search at most 1.5x the textbook A*, flood at most 1.3x the "
        "plain Bullet probes of its tiles)",
        "ours", "reference",
        [](const std::string& name, std::string& group, std::string& kind) {
            if (!Bench::RatioReporter::groupThenKind(name, group, kind))
                return false;
            if (kind == "textbook" || kind == "stock")
                kind = "reference";
            return true;
        });
    return Bench::runBenchmarks(argc, argv, reporter);
}
