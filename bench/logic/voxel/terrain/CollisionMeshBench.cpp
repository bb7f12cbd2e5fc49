#include "bench/support/RatioReporter.h"
#include "platform/log/LogLevelTable.h"
#include "tests/logic/voxel/terrain/CollisionMeshFixture.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <cmath>
#include <vector>

// The merged collision mesh of a terrain of 8 × 8 blocks of rolling ground from the surface-nets
// mesher, simplified as a terrain save does it
// (weld, threshold 0.001, up to 9,999 passes, outline kept), against meshoptimizer's simplifier
// on the same mesh: its weld by position, its simplification with the border locked, and its
// compaction of the vertices left.
//
// The two bound their error differently. Ours collapses an edge only while the sum of squared
// distances from the new point to the planes of the original triangles merged into its two ends
// stays below the threshold, so no plane moves more than sqrt(0.001) = 0.032 units: an absolute
// bound in world units. meshoptimizer's own measure is relative: a distance as a fraction of the
// mesh's extent (meshopt_simplifyScale, 128 units here). The reference row gives meshoptimizer
// the same absolute bound in its own measure, 0.032 / scale, and reports the error it says it
// reached, in world units; the relative row passes 0.001 as it stands, which allows 0.13 units,
// four times ours.
namespace
{
using QUADRON::Testing::TriangleMesh;

constexpr double Threshold = 0.001;

const TriangleMesh& terrain()
{
    static const TriangleMesh mesh = QUADRON::Testing::meshedTerrain(8, 8, QUADRON::Testing::rollingHeight);
    return mesh;
}

void ours(benchmark::State& state)
{
    std::size_t triangles = 0;
    for (auto _ : state)
    {
        QUADRON::Testing::SimplifierInput input(terrain());
        input.simplifier.weldDuplicates(false);
        input.simplifier.simplifyLossless(true, Threshold, 9999, true);
        const TriangleMesh result = input.result();
        triangles = result.triangleCount();
        benchmark::DoNotOptimize(result.indices.data());
    }
    state.counters["triangles_in"] = static_cast<double>(terrain().triangleCount());
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["error_bound"] = std::sqrt(Threshold);
}

void meshoptimizer(benchmark::State& state, bool relativeAsOurs)
{
    const TriangleMesh& mesh = terrain();
    std::size_t triangles = 0;
    float scale = 0.0f;
    float reached = 0.0f;
    for (auto _ : state)
    {
        const std::size_t indexCount = mesh.indices.size();
        std::vector<unsigned int> indices(mesh.indices.begin(), mesh.indices.end());
        std::vector<unsigned int> remap(mesh.positions.size());
        const std::size_t vertexCount = meshopt_generateVertexRemap(remap.data(), indices.data(), indexCount,
                                                                    mesh.positions.data(), mesh.positions.size(),
                                                                    sizeof(ZEPH::Vector3));
        std::vector<ZEPH::Vector3> positions(vertexCount);
        meshopt_remapIndexBuffer(indices.data(), indices.data(), indexCount, remap.data());
        meshopt_remapVertexBuffer(positions.data(), mesh.positions.data(), mesh.positions.size(),
                                  sizeof(ZEPH::Vector3), remap.data());
        scale = meshopt_simplifyScale(&positions[0].x, vertexCount, sizeof(ZEPH::Vector3));
        const float error =
            relativeAsOurs ? static_cast<float>(Threshold) : static_cast<float>(std::sqrt(Threshold)) / scale;
        std::vector<unsigned int> simplified(indexCount);
        simplified.resize(meshopt_simplify(simplified.data(), indices.data(), indexCount, &positions[0].x,
                                           vertexCount, sizeof(ZEPH::Vector3), 0, error,
                                           meshopt_SimplifyLockBorder, &reached));
        positions.resize(meshopt_optimizeVertexFetch(positions.data(), simplified.data(), simplified.size(),
                                                     positions.data(), vertexCount, sizeof(ZEPH::Vector3)));
        triangles = simplified.size() / 3;
        benchmark::DoNotOptimize(simplified.data());
    }
    state.counters["triangles_in"] = static_cast<double>(mesh.triangleCount());
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["error"] = static_cast<double>(reached * scale);
    state.counters["error_bound"] = relativeAsOurs ? Threshold * scale : std::sqrt(Threshold);
}
}

BENCHMARK_CAPTURE(meshoptimizer, same_bound, false)->Name("Terrain8x8/meshoptimizer")->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("Terrain8x8/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(meshoptimizer, relative, true)
    ->Name("Terrain8x8/meshoptimizer_relative_0.001")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The pass lines are debug messages, off in a product's log as here.
    Platform::LogLevelTable::setLowestEnabled(Platform::LogLevels::Info);
    Bench::RatioReporter reporter(
        "Collision mesh of 8 x 8 terrain blocks / meshoptimizer (target: at most 2x, triangles at most 1.2x)",
        "ours", "meshoptimizer");
    return Bench::runBenchmarks(argc, argv, reporter);
}
