// The octree's frustum cull and small moves against Bullet's dynamic AABB tree (btDbvt) holding
// the same boxes, in one run; main prints each pair's time ratio (ours / Bullet).

#include "engine/math/Box.h"
#include "engine/math/Frustum.h"
#include "engine/math/Matrix4.h"
#include "engine/scene/Octree.h"

#include "bench/engine/scene/BenchBody.h"
#include "bench/engine/scene/DbvtCull.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
using SceneBench::BenchBody;
using BodyOctree = ZEPH::Octree<BenchBody>;

// Also the length of the result buffer and the divisor of the in-view percentage.
constexpr int CullCount = 100000;
constexpr int MoveCount = 10000;
// Bullet's broadphase margin: a leaf is refiled only once its box leaves the widened one.
constexpr float DbvtMargin = 0.05f;

using SceneBench::volumeOf;

// Boxes of 0.5 to 4 units scattered through a cube of 2000 units.
std::vector<ZEPH::Box> scatteredBoxes(int count, std::mt19937& random)
{
    std::uniform_real_distribution<float> position(-1000.0f, 1000.0f);
    std::uniform_real_distribution<float> size(0.5f, 4.0f);
    std::vector<ZEPH::Box> boxes;
    for (int i = 0; i < count; ++i)
    {
        // This is the lowest corner, so a box can stick out of the cube: a minimum of 999 with a
        // size of 4 ends at 1003.
        const ZEPH::Vector3 minimum(position(random), position(random), position(random));
        boxes.emplace_back(minimum, minimum + ZEPH::Vector3(size(random), size(random), size(random)));
    }
    return boxes;
}

// A camera at the centre looking along x whose view holds about 5 % of the cube.
ZEPH::Frustum viewFrustum()
{
    ZEPH::Matrix4 view;
    view.makeLookAt(ZEPH::Vector3::ZERO, ZEPH::Vector3::UNIT_X, ZEPH::Vector3::UNIT_Y);
    ZEPH::Matrix4 projection;
    // 60 degrees, square, reaching 965 units: the far side is 2 x 965 x tan(30°), about 1114
    // units, so the pyramid holds 1114² x 965 / 3, about 0.4 billion of the cube's 8 billion cubic
    // units, or 5 %.
    projection.makePerspectiveFov(3.14159265f / 3.0f, 1.0f, 0.5f, 965.0f);
    // Stretches clip depth from 0..w to -w..w by turning the z column into 2z - w: a depth of 0
    // becomes -w, a depth of w stays w.
    for (int row = 0; row < 4; ++row)
        projection.m[row * 4 + 2] = 2.0f * projection.m[row * 4 + 2] - projection.m[row * 4 + 3];
    ZEPH::Frustum frustum;
    frustum.setFromViewProjection(view * projection);
    return frustum;
}

// One scene serves main's check and both cull benchmarks. Both trees hold pointers into bodies, so
// that vector must not be resized once they are filled. Each cull overwrites out.
struct CullScene
{
    std::vector<ZEPH::Box> boxes;
    std::vector<BenchBody> bodies;
    BodyOctree octree;
    btDbvt dbvt;
    ZEPH::Frustum frustum = viewFrustum();
    SceneBench::DbvtPlanes planes;
    // One slot for every box, because the Bullet cull writes its hits without checking the room
    // left.
    std::vector<BenchBody*> out = std::vector<BenchBody*>(CullCount);

    CullScene()
    {
        // A fixed seed, so repeated runs of one build cull the same boxes.
        std::mt19937 random(70);
        boxes = scatteredBoxes(CullCount, random);
        bodies.resize(CullCount);
        for (int i = 0; i < CullCount; ++i)
        {
            bodies[i].index = i;
            octree.Create(&bodies[i], boxes[i]);
            dbvt.insert(volumeOf(boxes[i]), &bodies[i]);
        }
        // Rebuilds Bullet's tree once all leaves are in, so the reference does not depend on the
        // shape that one-by-one insertion left.
        dbvt.optimizeTopDown();
        // Taken from the very frustum the octree culls with, and converted here so that the
        // conversion is not timed.
        planes.set(frustum.planes);
    }

    ~CullScene() { dbvt.clear(); }
};

// Built on the first call, which main makes before any benchmark runs, so the set-up stays out of
// the timings.
CullScene& cullScene()
{
    static CullScene scene;
    return scene;
}

std::size_t cullWithDbvt(CullScene& scene)
{
    return SceneBench::cullWithDbvt(scene.dbvt, scene.planes, scene.out.data());
}

void CullFrustum_ours(benchmark::State& state)
{
    CullScene& scene = cullScene();
    std::size_t found = 0;
    for (auto _ : state)
    {
        found = scene.octree.CullFrustum(scene.frustum, scene.out.data(), scene.out.size());
        benchmark::DoNotOptimize(found);
    }
    // The view never changes, so the last count stands for all iterations: 5,000 found gives 5.
    state.counters["in_view_percent"] = 100.0 * static_cast<double>(found) / CullCount;
}

void CullFrustum_reference(benchmark::State& state)
{
    CullScene& scene = cullScene();
    std::size_t found = 0;
    for (auto _ : state)
    {
        found = cullWithDbvt(scene);
        benchmark::DoNotOptimize(found);
    }
    state.counters["in_view_percent"] = 100.0 * static_cast<double>(found) / CullCount;
}

// Small steps of every element: a random walk of 0.02 units a step.
struct MoveScene
{
    std::vector<ZEPH::Box> boxes;
    std::vector<ZEPH::Vector3> steps;
    std::vector<BenchBody> bodies = std::vector<BenchBody>(MoveCount);

    MoveScene()
    {
        std::mt19937 random(71);
        boxes = scatteredBoxes(MoveCount, random);
        std::uniform_real_distribution<float> step(-0.02f, 0.02f);
        // Drawn in advance, which keeps the random generator out of the timed loops.
        for (int i = 0; i < 64; ++i)
            steps.emplace_back(step(random), step(random), step(random));
    }

    // Only computes the new box; the caller stores it, or the walk would not add up. Neighbours
    // take different offsets in a round: element 3 in round 62 uses offset 65 % 64 = 1. After 64
    // rounds an element has used each offset once.
    ZEPH::Box stepped(int element, int round) const
    {
        const ZEPH::Vector3 offset = steps[(element + round) % steps.size()];
        return ZEPH::Box(boxes[element].vMin + offset, boxes[element].vMax + offset);
    }
};

// Builds its own scene because the moves alter the boxes; the fixed seed gives the reference the
// same start and the same steps.
void Move_ours(benchmark::State& state)
{
    MoveScene scene;
    BodyOctree octree;
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < MoveCount; ++i)
        ids.push_back(octree.Create(&scene.bodies[i], scene.boxes[i]));
    int round = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < MoveCount; ++i)
        {
            const ZEPH::Box box = scene.stepped(i, round);
            scene.boxes[i] = box;
            octree.Move(ids[i], box);
        }
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * MoveCount);
}

void Move_reference(benchmark::State& state)
{
    MoveScene scene;
    btDbvt dbvt;
    std::vector<btDbvtNode*> leaves;
    for (int i = 0; i < MoveCount; ++i)
        leaves.push_back(dbvt.insert(volumeOf(scene.boxes[i]), &scene.bodies[i]));
    int round = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < MoveCount; ++i)
        {
            const ZEPH::Box box = scene.stepped(i, round);
            scene.boxes[i] = box;
            // A named variable, since Bullet takes the volume by non-const reference and widens it
            // by the margin when it refiles the leaf. Leaves are inserted without a margin; once
            // widened by 0.05, one can take two steps of 0.02 in one direction, and the third, at
            // 0.06, refiles it.
            btDbvtVolume volume = volumeOf(box);
            dbvt.update(leaves[i], volume, DbvtMargin);
        }
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * MoveCount);
    dbvt.clear();
}

// The part after the slash must match the kinds main gives the reporter, and the part before it
// must be the same within a pair.
BENCHMARK(CullFrustum_reference)->Name("CullFrustum/reference")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(CullFrustum_ours)->Name("CullFrustum/ours")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Move_reference)->Name("Move/reference")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Move_ours)->Name("Move/ours")->UseRealTime()->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    // Both answer the same set, or the comparison means nothing.
    CullScene& scene = cullScene();
    const std::size_t ours = scene.octree.CullFrustum(scene.frustum, scene.out.data(), scene.out.size());
    const std::size_t bullet = cullWithDbvt(scene);
    // Compares counts, not the boxes themselves. Exact equality is asked because both culls use
    // planes from the same frustum.
    if (ours != bullet)
    {
        std::fprintf(stderr, "the octree found %zu boxes in view, Bullet %zu\n", ours, bullet);
        return EXIT_FAILURE;
    }
    Bench::RatioReporter reporter("Octree / btDbvt time (CullFrustum at most 1.2, Move at most 1.5)", "ours",
                                  "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
