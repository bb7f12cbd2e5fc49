#include "bench/support/RatioReporter.h"
#include "platform/log/LogLevelTable.h"
#include "tests/logic/voxel/terrain/CollisionMeshFixture.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <vector>

// The merged collision mesh of a terrain of 8 × 8 blocks of rolling ground from the surface-nets
// mesher, simplified as a terrain save does it
// (weld, threshold 0.001, up to 9,999 passes, outline kept), against meshoptimizer's simplifier
// on the same mesh: its weld by position, its simplification to a target error of 0.001 with the
// border locked, and its compaction of the vertices left.
namespace
{
using QUADRON::Testing::TriangleMesh;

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
        input.simplifier.simplifyLossless(true, 0.001, 9999, true);
        const TriangleMesh result = input.result();
        triangles = result.triangleCount();
        benchmark::DoNotOptimize(result.indices.data());
    }
    state.counters["triangles_in"] = static_cast<double>(terrain().triangleCount());
    state.counters["triangles"] = static_cast<double>(triangles);
}

// meshoptimizer's target error is relative to the mesh's extent (0.001 of this terrain's 128
// units allows 0.13 units of error); the absolute run scales it down to 0.001 units, for a view
// of its triangle count at an error bound as strict as a lossless simplifier's.
void meshoptimizer(benchmark::State& state, bool absoluteError)
{
    const TriangleMesh& mesh = terrain();
    std::size_t triangles = 0;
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
        const float error =
            absoluteError ? 0.001f / meshopt_simplifyScale(&positions[0].x, vertexCount, sizeof(ZEPH::Vector3))
                          : 0.001f;
        std::vector<unsigned int> simplified(indexCount);
        simplified.resize(meshopt_simplify(simplified.data(), indices.data(), indexCount, &positions[0].x,
                                           vertexCount, sizeof(ZEPH::Vector3), 0, error,
                                           meshopt_SimplifyLockBorder, nullptr));
        positions.resize(meshopt_optimizeVertexFetch(positions.data(), simplified.data(), simplified.size(),
                                                     positions.data(), vertexCount, sizeof(ZEPH::Vector3)));
        triangles = simplified.size() / 3;
        benchmark::DoNotOptimize(simplified.data());
    }
    state.counters["triangles_in"] = static_cast<double>(mesh.triangleCount());
    state.counters["triangles"] = static_cast<double>(triangles);
}
}

BENCHMARK_CAPTURE(meshoptimizer, relative, false)->Name("Terrain8x8/meshoptimizer")->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("Terrain8x8/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(meshoptimizer, absolute, true)
    ->Name("Terrain8x8/meshoptimizer_absolute_error")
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
