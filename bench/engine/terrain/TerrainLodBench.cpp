// One full level-of-detail update of a 512 x 512-cell terrain of 16 batches of 128 (selection,
// smoothing, merging and building every batch) for a view at the centre, against the level of
// detail a user would write instead: each batch as a regular grid of every 2^k-th sample
// (geometry mip-mapping), its vertices and 16-bit indices in the same layout written into
// arrays allocated before the timing. Each batch's step is the one whose grid's vertex count is
// nearest what ours built for it, so that both write about as much ("vertices" counts both).
// main prints the time ratio (ours / reference).

#include "engine/stream/MemoryDataStream.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int Cells = 512;
constexpr int Samples = Cells + 1;
constexpr int Batch = 128;

// Rolling hills with a little noise, as half floats.
struct Hills
{
    Hills() : terrain(nullptr, Cells / Batch, Cells / Batch, 1.0f, Batch, 0.0f)
    {
        std::vector<std::uint16_t> halves(std::size_t(Samples) * Samples);
        std::mt19937 random(218);
        std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
        for (int z = 0; z < Samples; ++z)
            for (int x = 0; x < Samples; ++x)
            {
                const float h = 40.0f + 20.0f * std::sin(float(x) / 37.0f) * std::cos(float(z) / 53.0f) + noise(random);
                halves[std::size_t(z) * Samples + std::size_t(x)] = half(h);
            }
        ZEPH::MemoryDataStream stream(halves.data(), halves.size() * 2, false, true);
        terrain.importData(stream);
        terrain.runFirstPass();
    }

    // Positive normal values only, rounded down.
    static std::uint16_t half(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        const std::uint32_t exponent = ((bits >> 23) & 0xFF) - 112;
        return std::uint16_t((exponent << 10) | ((bits >> 13) & 0x3FF));
    }

    ZEPH::Terrain terrain;
};

Hills& hills()
{
    static Hills made;
    return made;
}

void Update_Ours(benchmark::State& state)
{
    Hills& h = hills();
    // Two views 11 units apart: every check is a full update.
    const ZEPH::Vector3 views[2] = {ZEPH::Vector3(256.0f, 40.0f, 256.0f), ZEPH::Vector3(267.0f, 40.0f, 256.0f)};
    int turn = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(h.terrain.checkView(views[turn]));
        turn ^= 1;
    }
    std::uint32_t vertices = 0;
    for (ZEPH::TerrainBatch* batch : h.terrain.getBatches())
    {
        batch->takeGeometry();
        vertices += batch->getVertexCount();
    }
    state.counters["vertices"] = double(vertices);
}

std::uint32_t gridVertices(int step)
{
    return std::uint32_t(Batch / step + 1) * std::uint32_t(Batch / step + 1);
}

// Each batch's grid step for the first view, as a budget of vertices would set them: each batch
// starts at the power of two whose grid's vertex count is nearest what ours built for it, then
// the batch furthest below its count is refined one level until the grids hold at least all
// that ours built.
std::vector<int> referenceSteps(std::uint32_t& vertices)
{
    Hills& h = hills();
    h.terrain.checkView(ZEPH::Vector3(256.0f, 40.0f, 256.0f));
    std::vector<int> steps;
    std::vector<std::uint32_t> wanted;
    std::uint32_t budget = 0;
    vertices = 0;
    for (ZEPH::TerrainBatch* batch : h.terrain.getBatches())
    {
        batch->takeGeometry();
        wanted.push_back(batch->getVertexCount());
        budget += wanted.back();
        const auto miss = [&](int step) { return std::abs(std::int64_t(gridVertices(step)) - std::int64_t(wanted.back())); };
        int step = Batch;
        while (step > 1 && miss(step / 2) <= miss(step))
            step /= 2;
        steps.push_back(step);
        vertices += gridVertices(step);
    }
    while (vertices < budget)
    {
        std::size_t finest = 0;
        double shortest = 0.0;
        for (std::size_t b = 0; b < steps.size(); ++b)
        {
            const double short_ = steps[b] > 1 ? double(wanted[b]) / gridVertices(steps[b]) : 0.0;
            if (short_ > shortest)
            {
                shortest = short_;
                finest = b;
            }
        }
        if (shortest == 0.0)
            break;
        vertices += gridVertices(steps[finest] / 2) - gridVertices(steps[finest]);
        steps[finest] /= 2;
    }
    return steps;
}

void Update_Reference(benchmark::State& state)
{
    std::uint32_t written = 0;
    const std::vector<int> steps = referenceSteps(written);
    const ZEPH::Terrain& terrain = hills().terrain;
    const float* normals = terrain.getSampleNormals();
    // Allocated once for the finest grid: the reference only writes.
    std::unique_ptr<std::uint8_t[]> vertices(new std::uint8_t[std::size_t(Batch + 1) * (Batch + 1) * 44]);
    std::unique_ptr<std::uint16_t[]> indices(new std::uint16_t[std::size_t(Batch) * Batch * 6]);
    for (auto _ : state)
        for (std::size_t b = 0; b < terrain.getBatches().size(); ++b)
        {
            const ZEPH::TerrainBatch* batch = terrain.getBatches()[b];
            const int step = steps[b];
            const int cells = Batch / step;
            const int side = cells + 1;
            std::uint8_t* out = vertices.get();
            for (int j = 0; j < side; ++j)
                for (int i = 0; i < side; ++i)
                {
                    const int x = batch->getStartColumn() + i * step;
                    const int z = batch->getStartRow() + j * step;
                    const float position[3] = {float(x), terrain.getDecodedHeight(x, z), float(z)};
                    const float uv[4] = {float(x) / Cells, float(z) / Cells, 0.0f, 0.0f};
                    std::memcpy(out, position, 12);
                    std::memcpy(out + 12, normals + (std::size_t(z) * Samples + std::size_t(x)) * 3, 12);
                    std::memcpy(out + 24, &batch->getColours()[std::size_t(j * step) * (Batch + 1) + std::size_t(i * step)], 4);
                    std::memcpy(out + 28, uv, 16);
                    out += 44;
                }
            std::uint16_t* index = indices.get();
            for (int j = 0; j < cells; ++j)
                for (int i = 0; i < cells; ++i)
                {
                    const std::uint16_t v = std::uint16_t(j * side + i);
                    const std::uint16_t cell[6] = {v, std::uint16_t(v + side + 1), std::uint16_t(v + side),
                                                   v, std::uint16_t(v + 1), std::uint16_t(v + side + 1)};
                    std::memcpy(index, cell, sizeof cell);
                    index += 6;
                }
            benchmark::DoNotOptimize(vertices.get());
            benchmark::DoNotOptimize(indices.get());
            benchmark::ClobberMemory();
        }
    state.counters["vertices"] = double(written);
}
}

BENCHMARK(Update_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Update_Reference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("ours / reference time", "Ours", "Reference", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
