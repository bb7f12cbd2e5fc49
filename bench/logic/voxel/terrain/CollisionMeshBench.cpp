#include "bench/logic/voxel/terrain/SurfaceDeviation.h"
#include "bench/support/RatioReporter.h"
#include "platform/log/LogLevelTable.h"
#include "tests/logic/voxel/terrain/CollisionMeshFixture.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <cmath>
#include <cstdint>
#include <vector>

// The merged collision mesh of a terrain of 8 × 8 blocks of rolling ground from the surface-nets
// mesher, simplified as a terrain save does it
// (weld, threshold 0.001, up to 9,999 passes, outline kept), against meshoptimizer's simplifier
// on the same mesh: its weld by position, its simplification with the border locked, and its
// compaction of the vertices left.
//
// The two bound their error by different measures, so neither's own figure says how far its
// result strays. Ours collapses an edge only while the sum of squared distances from the new point
// to the planes of all the original triangles merged into its two ends stays below the threshold:
// every one of those planes is within sqrt(0.001) = 0.032 units of it. meshoptimizer bounds an
// area-weighted estimate of that distance, relative to the mesh's extent (meshopt_simplifyScale,
// 128 units here), which lets a point stray far from a few small planes. So the compared row
// measures both results by one yardstick, the distance between the simplified and the original
// surface (a sampled two-sided Hausdorff distance: its worst, and its mean over the samples), and
// gives meshoptimizer the target error that keeps the fewest triangles while its worst distance is
// no more than ours: triangles kept at equal worst deviation. The worst is the yardstick because a
// collision mesh is judged by the largest gap a body can rest in or fall through, not the average.
// The other rows show meshoptimizer at equal mean deviation, at our bound in its own measure
// (0.032 / scale) and at 0.001 as it stands (0.13 units), each with the error it says it reached
// beside the deviation it has.
namespace
{
using QUADRON::Testing::TriangleMesh;

constexpr double Threshold = 0.001;

const TriangleMesh& terrain()
{
    static const TriangleMesh mesh = QUADRON::Testing::meshedTerrain(8, 8, QUADRON::Testing::rollingHeight);
    return mesh;
}

TriangleMesh simplifyOurs()
{
    QUADRON::Testing::SimplifierInput input(terrain());
    input.simplifier.weldDuplicates(false);
    input.simplifier.simplifyLossless(true, Threshold, 9999, true);
    return input.result();
}

struct MeshoptResult
{
    TriangleMesh mesh;
    float scale = 0.0f;
    // The error meshoptimizer reports, relative to the scale.
    float reached = 0.0f;
};

MeshoptResult simplifyMeshopt(float relativeError)
{
    const TriangleMesh& mesh = terrain();
    MeshoptResult out;
    const std::size_t indexCount = mesh.indices.size();
    std::vector<unsigned int> indices(mesh.indices.begin(), mesh.indices.end());
    std::vector<unsigned int> remap(mesh.positions.size());
    const std::size_t vertexCount =
        meshopt_generateVertexRemap(remap.data(), indices.data(), indexCount, mesh.positions.data(),
                                    mesh.positions.size(), sizeof(ZEPH::Vector3));
    std::vector<ZEPH::Vector3>& positions = out.mesh.positions;
    positions.resize(vertexCount);
    meshopt_remapIndexBuffer(indices.data(), indices.data(), indexCount, remap.data());
    meshopt_remapVertexBuffer(positions.data(), mesh.positions.data(), mesh.positions.size(), sizeof(ZEPH::Vector3),
                              remap.data());
    out.scale = meshopt_simplifyScale(&positions[0].x, vertexCount, sizeof(ZEPH::Vector3));
    std::vector<unsigned int> simplified(indexCount);
    simplified.resize(meshopt_simplify(simplified.data(), indices.data(), indexCount, &positions[0].x, vertexCount,
                                       sizeof(ZEPH::Vector3), 0, relativeError, meshopt_SimplifyLockBorder,
                                       &out.reached));
    positions.resize(meshopt_optimizeVertexFetch(positions.data(), simplified.data(), simplified.size(),
                                                 positions.data(), vertexCount, sizeof(ZEPH::Vector3)));
    out.mesh.indices.assign(simplified.begin(), simplified.end());
    return out;
}

struct Measured
{
    std::size_t triangles = 0;
    Bench::Deviation deviation;
    // The target error it was made with, in world units.
    double error = 0.0;
};

const Measured& oursMeasured()
{
    static const Measured measured = []
    {
        const TriangleMesh result = simplifyOurs();
        return Measured{result.triangleCount(), Bench::surfaceDeviation(terrain(), result)};
    }();
    return measured;
}

// meshoptimizer at target errors from 0.0005 to 0.2 units, each 1.15 times the one before: its
// deviation does not grow steadily with its target (a target of 0.0011 units strays 0.046, one of
// 0.0014 only 0.030), so the matches below take the fewest triangles over the whole ladder.
const std::vector<Measured>& meshoptLadder()
{
    static const std::vector<Measured> ladder = []
    {
        std::vector<Measured> steps;
        const float scale = simplifyMeshopt(0.0f).scale;
        for (double error = 0.0005; error <= 0.2; error *= 1.15)
        {
            const TriangleMesh result = simplifyMeshopt(static_cast<float>(error) / scale).mesh;
            steps.push_back({result.triangleCount(), Bench::surfaceDeviation(terrain(), result), error});
        }
        return steps;
    }();
    return ladder;
}

// The target error, in world units, of the fewest triangles on the ladder whose worst or mean
// deviation is no more than ours.
double matchedError(bool byWorst)
{
    const Bench::Deviation& limit = oursMeasured().deviation;
    const Measured* best = nullptr;
    for (const Measured& step : meshoptLadder())
        if ((byWorst ? step.deviation.worst <= limit.worst : step.deviation.mean <= limit.mean) &&
            (best == nullptr || step.triangles < best->triangles))
            best = &step;
    return best == nullptr ? 0.0 : best->error;
}

void setDeviationCounters(benchmark::State& state, const Measured& measured)
{
    state.counters["triangles_in"] = static_cast<double>(terrain().triangleCount());
    state.counters["triangles"] = static_cast<double>(measured.triangles);
    state.counters["deviation_max"] = measured.deviation.worst;
    state.counters["deviation_mean"] = measured.deviation.mean;
}

void ours(benchmark::State& state)
{
    for (auto _ : state)
    {
        const TriangleMesh result = simplifyOurs();
        benchmark::DoNotOptimize(result.indices.data());
    }
    setDeviationCounters(state, oursMeasured());
    state.counters["error_bound"] = std::sqrt(Threshold);
}

enum class MeshoptTarget
{
    EqualWorstDeviation,
    EqualMeanDeviation,
    OurBoundRelative,
    Relative0001,
};

void meshoptimizer(benchmark::State& state, MeshoptTarget target)
{
    const float scale = simplifyMeshopt(0.0f).scale;
    float error = static_cast<float>(Threshold);
    if (target == MeshoptTarget::EqualWorstDeviation || target == MeshoptTarget::EqualMeanDeviation)
        error = static_cast<float>(matchedError(target == MeshoptTarget::EqualWorstDeviation)) / scale;
    else if (target == MeshoptTarget::OurBoundRelative)
        error = static_cast<float>(std::sqrt(Threshold)) / scale;
    for (auto _ : state)
    {
        const MeshoptResult result = simplifyMeshopt(error);
        benchmark::DoNotOptimize(result.mesh.indices.data());
    }
    const MeshoptResult result = simplifyMeshopt(error);
    setDeviationCounters(state, {result.mesh.triangleCount(), Bench::surfaceDeviation(terrain(), result.mesh)});
    state.counters["error_bound"] = static_cast<double>(error * scale);
    state.counters["error"] = static_cast<double>(result.reached * scale);
}
}

BENCHMARK_CAPTURE(meshoptimizer, equal_worst_deviation, MeshoptTarget::EqualWorstDeviation)
    ->Name("Terrain8x8/meshoptimizer")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("Terrain8x8/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(meshoptimizer, equal_mean_deviation, MeshoptTarget::EqualMeanDeviation)
    ->Name("Terrain8x8/meshoptimizer_equal_mean_deviation")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(meshoptimizer, our_bound, MeshoptTarget::OurBoundRelative)
    ->Name("Terrain8x8/meshoptimizer_our_bound")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(meshoptimizer, relative, MeshoptTarget::Relative0001)
    ->Name("Terrain8x8/meshoptimizer_relative_0.001")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The pass lines are debug messages, off in a product's log as here.
    Platform::LogLevelTable::setLowestEnabled(Platform::LogLevels::Info);
    Bench::RatioReporter reporter("Collision mesh of 8 x 8 terrain blocks / meshoptimizer at our worst deviation "
                                  "(target: at most 2x, triangles at most 1.2x)",
                                  "ours", "meshoptimizer");
    return Bench::runBenchmarks(argc, argv, reporter);
}
