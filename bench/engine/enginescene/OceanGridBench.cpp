// The largest ocean grid (half count 127, 65,025 vertices) over a sloped 256 x 256-cell
// terrain, against a plain loop that writes the same vertices, depths and indices into fresh
// arrays. main prints the time ratio (ours / reference).

#include "engine/enginescene/OceanRender.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/terrain/Terrain.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// Times OceanRender::buildGrid and a hand-written loop over one shared terrain, with the same
// origin and half count, so the two differ just in how the grid is made. The terrain is built on
// the first call of slope() and then kept. main hands the reporter the words Ours and Reference,
// which end the two benchmark names, so names and words must change together.
constexpr int Cells = 256;
constexpr std::uint32_t Half = 127;
const ZEPH::Vector3 Origin(128.0f, 5.0f, 128.0f);

struct Slope
{
    // Cells / 128 gives 2 each way; the division drops a remainder, so Cells has to stay a
    // multiple of 128.
    Slope() : terrain(nullptr, Cells / 128, Cells / 128, 1.0f, 128, 0.0f)
    {
        // Half floats from 1 (0x3C00) rising along x.
        std::vector<std::uint16_t> halves(std::size_t(Cells + 1) * (Cells + 1));
        // A row has 257 samples, one more than its cells. Each step adds 8 to the half float's
        // bits, so a row ends at 0x3C00 + 256 * 8 = 0x4400, which is 4.0 and still below Origin.y.
        for (std::size_t i = 0; i < halves.size(); ++i)
            halves[i] = std::uint16_t(0x3C00 + (i % (Cells + 1)) * 8);
        ZEPH::MemoryDataStream stream(halves.data(), halves.size() * 2, false, true);
        terrain.importData(stream);
    }
    ZEPH::Terrain terrain;
};

Slope& slope()
{
    static Slope made;
    return made;
}

void OceanGrid_Ours(benchmark::State& state)
{
    ZEPH::OceanRender render;
    for (auto _ : state)
    {
        render.buildGrid(Origin, Half, &slope().terrain);
        benchmark::DoNotOptimize(render.getVertices().data());
    }
}

void OceanGrid_Reference(benchmark::State& state)
{
    const ZEPH::Terrain& terrain = slope().terrain;
    const std::uint32_t c = 2 * Half;
    const std::uint32_t n = c + 1;
    const float extent = float(Cells);
    for (auto _ : state)
    {
        // n is 255, so the last index is 65,024 and fits 16 bits. A half count of 128 would need
        // 257 * 257 = 66,049 vertices, and the index cast would wrap.
        std::vector<ZEPH::OceanRender::Vertex> vertices(n * n);
        std::vector<std::uint16_t> indices(c * c * 6);
        for (std::uint32_t r = 0; r < n; ++r)
            for (std::uint32_t i = 0; i < n; ++i)
            {
                // x runs from 0 - 127 + 128 = 1 to 255, and z likewise, so each vertex passes the
                // bounds test and gets a terrain depth.
                const float x = float(i) - float(Half) + Origin.x;
                const float z = float(r) - float(Half) + Origin.z;
                float depth = 10.0f;
                if (x > 0.0f && z > 0.0f && x < extent && z < extent)
                {
                    const float t = terrain.getHeight(ZEPH::Vector3(x, Origin.y, z));
                    depth = t <= Origin.y ? Origin.y - t : 0.0f;
                }
                vertices[r * n + i] = {x, Origin.y, z, depth};
            }
        std::uint16_t* out = indices.data();
        for (std::uint32_t r = 1; r <= c; ++r)
            for (std::uint32_t j = 1; j <= c; ++j)
            {
                // m is the quad's far corner and a the opposite one: r = 1, j = 1 gives m = 256, a
                // = 0 and the triangles 0, 1, 256 and 0, 256, 255.
                const std::uint32_t m = r * n + j;
                const std::uint32_t a = m - n - 1;
                for (const std::uint32_t v : {a, a + 1, m, a, m, m - 1})
                    *out++ = std::uint16_t(v);
            }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
}
}

BENCHMARK(OceanGrid_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(OceanGrid_Reference)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("ours / reference time", "Ours", "Reference", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
