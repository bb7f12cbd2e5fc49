// 10^6 height queries at random points of a 512 x 512-cell terrain, against a bilinear look-up
// in a plain float array of the same heights. main prints the time ratio (ours / reference).

#include "engine/stream/MemoryDataStream.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainHeightDecode.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int Cells = 512;
// A row of 512 cells needs 513 samples, because each cell reads the sample at both of its ends.
constexpr int Samples = Cells + 1;
constexpr int Queries = 1000000;
constexpr float Grid = 2.0f;

// Half floats of a rolling landscape, and the same heights as floats.
struct Landscape
{
    Landscape() : terrain(nullptr, Cells / 128, Cells / 128, Grid, 128, 0.0f)
    {
        std::vector<std::uint16_t> halves(std::size_t(Samples) * Samples);
        std::mt19937 random(7);
        // These are bit patterns, not heights: 0x3C00 is 1.0 and 0x5800 is 128.0 as half floats.
        // Every pattern between them is a positive finite number.
        std::uniform_int_distribution<int> bits(0x3C00, 0x5800);
        for (std::uint16_t& h : halves)
            h = std::uint16_t(bits(random));
        ZEPH::MemoryDataStream stream(halves.data(), halves.size() * 2, false, true);
        terrain.importData(stream);
        plain.resize(halves.size());
        // Decoded from the same halves with the same 0.0f as the terrain's last argument, so both
        // sides look up the same landscape.
        for (std::size_t i = 0; i < halves.size(); ++i)
            plain[i] = ZEPH::decodeHeight(halves[i], 0.0f);
        std::uniform_real_distribution<float> at(0.0f, Cells * Grid);
        points.resize(Queries);
        for (auto& p : points)
            p = {at(random), at(random)};
    }

    ZEPH::Terrain terrain;
    std::vector<float> plain;
    std::vector<std::pair<float, float>> points;
};

Landscape& landscape()
{
    // Built on the first call and then shared. Both benchmarks fetch it before their loop, so
    // building it is not timed.
    static Landscape made;
    return made;
}

float bilinear(const std::vector<float>& heights, float x, float z)
{
    const float u = x / Grid;
    const float v = z / Grid;
    // Written as a negated test so that a NaN coordinate, which fails every comparison, also
    // returns 0. It must come before the conversions to int, which are undefined for NaN or values
    // out of range.
    if (!(u >= 0.0f && v >= 0.0f && u <= float(Cells) && v <= float(Cells)))
        return 0.0f;
    // On the far edge u is 512, so c is held at 511 and fx becomes 1. That gives the last sample
    // without reading past the row.
    const int c = std::min(int(u), Cells - 1);
    const int r = std::min(int(v), Cells - 1);
    const float fx = u - float(c);
    const float fz = v - float(r);
    const float* row = heights.data() + std::size_t(r) * Samples + std::size_t(c);
    // With x = 3, u is 1.5, so c is 1 and fx is 0.5: halfway between samples 1 and 2 of the row.
    const float top = row[0] + fx * (row[1] - row[0]);
    const float bottom = row[Samples] + fx * (row[Samples + 1] - row[Samples]);
    return top + fz * (bottom - top);
}

void Height_Ours(benchmark::State& state)
{
    Landscape& l = landscape();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const auto& [x, z] : l.points)
            sum += l.terrain.getHeight(ZEPH::Vector3(x, 0.0f, z));
        // Keeps the sum in use, so that the compiler cannot drop the queries.
        benchmark::DoNotOptimize(sum);
    }
}

void Height_Reference(benchmark::State& state)
{
    Landscape& l = landscape();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const auto& [x, z] : l.points)
            sum += bilinear(l.plain, x, z);
        benchmark::DoNotOptimize(sum);
    }
}
}

BENCHMARK(Height_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Height_Reference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("ours / reference time", "Ours", "Reference", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
