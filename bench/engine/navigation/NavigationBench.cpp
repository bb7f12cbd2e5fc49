// Straight paths and obstacle cycles through ZEPH::Navigation against the same calls made on
// Detour directly, on one tiled mesh; main prints each pair's time ratio (ours / Detour).
#include "engine/navigation/Navigation.h"
#include "engine/navigation/NavigationGeometry.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int kPathPairs = 10000;
constexpr int kObstacleCycles = 100;
// Enough updates for the tile cache to rebuild every tile one box touches.
constexpr int kUpdatesPerChange = 8;

// Adds four vertices of its own for each quad, sharing none with its neighbours. The index order
// 0, 2, 1 and 0, 3, 2 makes both normals point up (+y) when x0 < x1 and z0 < z1; the reverse order
// would turn the ground face down.
void addQuad(ZEPH::NavigationGeometry& geometry, float x0, float z0, float x1, float z1, float y)
{
    const std::int32_t first = geometry.getVertexCount();
    geometry.addVertex({x0, y, z0});
    geometry.addVertex({x1, y, z0});
    geometry.addVertex({x1, y, z1});
    geometry.addVertex({x0, y, z1});
    geometry.addTriangle(first, first + 2, first + 1);
    geometry.addTriangle(first, first + 3, first + 2);
}

// A 48 × 48 floor of unit quads with a row of pillars to walk around.
struct Scene
{
    // Declared before the navigation, which keeps being used after it was given this address, so
    // the geometry is destroyed after it.
    ZEPH::NavigationGeometry geometry;
    ZEPH::Navigation navigation;
    std::vector<ZEPH::Vector3> starts;
    std::vector<ZEPH::Vector3> ends;

    Scene()
    {
        for (float x = 0; x < 48; x += 1)
            for (float z = 0; z < 48; z += 1)
                addQuad(geometry, x, z, x + 1, z + 1, 0);
        // Seven pillars, at z = 4, 10 and so on to 40, each 2 wide and 3 deep. They leave gaps of
        // 3 between them, such as z 7 to 10, for paths to pass through.
        for (float z = 4; z < 44; z += 6)
        {
            // A pillar's top: far above the floor, so the floor under it is not walkable ground.
            addQuad(geometry, 23, z, 25, z + 3, 3);
        }
        // The geometry must be set before the build, and the build done before any benchmark uses
        // the query, tile cache or mesh.
        navigation.setGeometry(&geometry);
        navigation.buildObtaclesMesh();
        // The fixed seed gives the same pairs in every run, and the range keeps the points one
        // unit inside the floor's edges.
        std::mt19937 random(192);
        std::uniform_real_distribution<float> coordinate(1.0f, 47.0f);
        for (int i = 0; i < kPathPairs; ++i)
        {
            starts.push_back({coordinate(random), 0.0f, coordinate(random)});
            ends.push_back({coordinate(random), 0.0f, coordinate(random)});
        }
    }
};

Scene& scene()
{
    // Built on the first call, which each benchmark makes before its timed loop. All four share
    // it, so an obstacle left behind would change the mesh for the others.
    static Scene s_scene;
    return s_scene;
}

void StraightPath_Ours(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
    {
        int total = 0;
        for (int i = 0; i < kPathPairs; ++i)
        {
            const ZEPH::Vector3* points = nullptr;
            int count = 0;
            s.navigation.findStraightPath(s.starts[i], s.ends[i], points, count);
            total += count;
        }
        benchmark::DoNotOptimize(total);
    }
}

void StraightPath_Detour(benchmark::State& state)
{
    Scene& s = scene();
    // The query and filter are the navigation's own, so both sides search the same mesh under the
    // same rules.
    dtNavMeshQuery& query = *s.navigation.getQuery();
    const dtQueryFilter& filter = s.navigation.getFilter();
    // Half sizes: the nearest polygon is looked for in a box of 4 x 8 x 4 around the point.
    const float extents[3] = {2, 4, 2};
    dtPolyRef corridor[256];
    float straight[256 * 3];
    unsigned char flags[256];
    dtPolyRef refs[256];
    for (auto _ : state)
    {
        int total = 0;
        for (int i = 0; i < kPathPairs; ++i)
        {
            // Passes the vector as three floats, which relies on x, y and z lying next to each
            // other in that order.
            const float* start = &s.starts[i].x;
            const float* end = &s.ends[i].x;
            dtPolyRef startRef = 0;
            dtPolyRef endRef = 0;
            query.findNearestPoly(start, extents, &filter, &startRef, nullptr);
            query.findNearestPoly(end, extents, &filter, &endRef, nullptr);
            // Reference 0 means no polygon was found near the point, so the pair adds nothing to
            // the total.
            if (startRef == 0 || endRef == 0)
                continue;
            int corridorCount = 0;
            query.findPath(startRef, endRef, start, end, &filter, corridor, &corridorCount, 256);
            if (corridorCount == 0)
                continue;
            float target[3] = {end[0], end[1], end[2]};
            // When the end can't be reached, findPath returns a corridor that stops at another
            // polygon. The target is then pulled onto that last polygon, so the straight path ends
            // inside the corridor.
            if (corridor[corridorCount - 1] != endRef)
                query.closestPointOnPoly(corridor[corridorCount - 1], end, target, nullptr);
            int count = 0;
            query.findStraightPath(start, target, corridor, corridorCount, straight, flags, refs, &count, 256);
            total += count;
        }
        benchmark::DoNotOptimize(total);
    }
}

void ObstacleCycle_Ours(benchmark::State& state)
{
    ZEPH::Navigation& navigation = scene().navigation;
    for (auto _ : state)
    {
        for (int i = 0; i < kObstacleCycles; ++i)
        {
            dtObstacleRef reference = 0;
            // The box moves 0.2 along x each cycle, from 10.0 to 29.8, so the cycles don't all
            // rebuild the same place.
            navigation.addObstacle({10.0f + 0.2f * static_cast<float>(i), 0.5f, 20.0f}, {0.5f, 0.5f, 1.0f}, 0.4f,
                                   reference);
            // Adding only queues a request; the updates carry it out. Running them before the
            // removal makes each cycle pay for both rebuilds, 16 updates in all, and leaves the
            // mesh without the obstacle.
            for (int u = 0; u < kUpdatesPerChange; ++u)
                navigation.update();
            navigation.removeObstacle(reference);
            for (int u = 0; u < kUpdatesPerChange; ++u)
                navigation.update();
        }
    }
}

void ObstacleCycle_Detour(benchmark::State& state)
{
    ZEPH::Navigation& navigation = scene().navigation;
    dtTileCache& cache = *navigation.getTileCache();
    dtNavMesh* mesh = navigation.getNavMesh();
    const ZEPH::NavigationSettings& settings = navigation.getSettings();
    const float reach = 2.0f * settings.cellHeight;
    for (auto _ : state)
    {
        for (int i = 0; i < kObstacleCycles; ++i)
        {
            // The centre drops by half of reach and the half height grows by the same, so the top
            // stays at 1.0 and the bottom goes down to -reach. With a cell height of 0.2, reach is
            // 0.4 and the box spans -0.4 to 1.0.
            const float centre[3] = {10.0f + 0.2f * static_cast<float>(i), 0.5f - reach * 0.5f, 20.0f};
            // The sides grow by the agent's radius because paths describe the agent's centre,
            // which has to keep that distance from the box.
            const float half[3] = {0.5f + settings.agentRadius, 0.5f + reach * 0.5f, 1.0f + settings.agentRadius};
            dtObstacleRef reference = 0;
            cache.addBoxObstacle(centre, half, 0.4f, &reference);
            for (int u = 0; u < kUpdatesPerChange; ++u)
                cache.update(0.0f, mesh);
            cache.removeObstacle(reference);
            for (int u = 0; u < kUpdatesPerChange; ++u)
                cache.update(0.0f, mesh);
        }
    }
}

// One iteration covers all 10,000 pairs, so 1 ms shown here means 100 ns per path. For the
// obstacle rows, with 100 cycles, 1 ms means 10 microseconds per cycle.
BENCHMARK(StraightPath_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(StraightPath_Detour)->Unit(benchmark::kMillisecond);
BENCHMARK(ObstacleCycle_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(ObstacleCycle_Detour)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("ours / Detour time", "Ours", "Detour", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
