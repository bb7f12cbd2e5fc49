// The merged copies of a 1,500-vertex skinned sub-mesh for 20 members, against a plain loop that
// converts the same bytes.
#include "tests/engine/actor/MergeActorRenderTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
using namespace MergeActorRenderTestSupport;
// Times initVertexData on one render object that is built before the clock starts, and beside it a
// hand-written loop that makes twenty copies of the same vertices and indices. Twenty times 1,500
// is 30,000 vertices, which a 16-bit index can still reach.
constexpr std::uint32_t kVertices = 1500;
constexpr int kCopies = 20;

void BM_MergeActorInitVertexData(benchmark::State& state)
{
    auto mesh = skinMesh({kVertices});
    RecordingRender<ZEPH::SkinVertexInfo> render(mesh.get(), nullptr, kCopies);
    for (auto _ : state)
    {
        render.initVertexData();
        benchmark::DoNotOptimize(render.getSubMeshInfos().data());
    }
}
BENCHMARK(BM_MergeActorInitVertexData);

void BM_PlainCopyLoopReference(benchmark::State& state)
{
    auto mesh = skinMesh({kVertices});
    const ZEPH::SubMesh& subMesh = *mesh->getSubMesh(0);
    const std::uint32_t indices = subMesh.getIndexCount();
    for (auto _ : state)
    {
        // Both outputs are allocated inside the timed loop, so the reference pays for memory on
        // every pass.
        std::vector<ZEPH::SkinVertexInfo> vertices(std::size_t(kVertices) * kCopies);
        std::vector<std::uint16_t> out(std::size_t(indices) * kCopies);
        const auto* source = reinterpret_cast<const std::uint16_t*>(subMesh.indexData());
        for (int j = 0; j < kCopies; ++j)
        {
            for (std::uint32_t v = 0; v < kVertices; ++v)
            {
                // A source vertex is 48 bytes: 32 copied as they stand, 4 of bone indices and 12
                // of weights. The copy's number is set apart from these, as the source has none.
                const std::uint8_t* in = subMesh.vertexData() + std::size_t(v) * 48;
                ZEPH::SkinVertexInfo& to = vertices[std::size_t(j) * kVertices + v];
                std::memcpy(&to, in, 32);
                to.instance = float(j);
                std::memcpy(to.boneIndices, in + 32, 4);
                std::memcpy(to.boneWeights, in + 36, 12);
            }
            // Each copy's indices are moved past the vertices of the copies before it: index 5 in
            // copy 2 becomes 3005.
            for (std::uint32_t k = 0; k < indices; ++k)
                out[std::size_t(j) * indices + k] = std::uint16_t(source[k] + kVertices * std::uint32_t(j));
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainCopyLoopReference);
}
