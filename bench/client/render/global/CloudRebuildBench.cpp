/*
 * Times two ways of turning one window of a cloud map into quads and has the ratio of their times
 * reported. Both benchmarks share one map folder, filled on first use, and take their windows from
 * the same sequence. The side under test is first checked against the reference over 64 windows,
 * and a mismatch ends it with an error before any timing. The reference goes from cells to faces
 * to quads, each step reading what the steps before left in its members.
 */
#include "bench/support/BenchRootPaths.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"
#include "client/render/cloud/CloudSerializer.h"
#include "client/render/global/CloudGeometry.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/resource/FileResourceManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

// Rebuilding the 32 x 32 block cloud layer from the engine's "clouds.png": the cells, the side
// faces and the layer's quads, against a reference that does the same arithmetic on the raw
// RGBA bytes with no serializer in between. Each rebuild looks at another window of the map.
namespace
{
using QUADRON::CloudGridPoint;
using QUADRON::CloudQuad;
using QUADRON::CloudSideFace;

constexpr std::int32_t Grid = 32;

// The engine's cloud map in a folder that the file resource manager reads from.
struct CloudMapFolder
{
    CloudMapFolder()
    {
        std::filesystem::create_directories(folder / "cache");
        std::filesystem::copy_file(std::filesystem::path(PELORIN_ENGINE_TEXTURE_DIR) / "clouds.png",
                                   folder / "clouds.png", std::filesystem::copy_options::overwrite_existing);
        ZEPH::ImageCodec::registerCodecs();
        roots = std::make_unique<Bench::BenchRootPaths>(ZEPH::String(folder.string().c_str()));
        files = std::make_unique<ZEPH::FileResourceManager>("cloudbench");
        image.reset(ZEPH::Image::loadFromResource("clouds.png"));
    }
    // Members go in the reverse of the order they were made. The folder, declared first, is
    // destroyed after all of them, so the files stay on disk until nothing uses them.
    ~CloudMapFolder()
    {
        image.reset();
        files.reset();
        roots.reset();
    }

    Bench::ScratchFolder folder{"cloud-bench"};
    std::unique_ptr<Bench::BenchRootPaths> roots;
    std::unique_ptr<ZEPH::FileResourceManager> files;
    std::unique_ptr<ZEPH::Image> image;
};

// Built on the first call and kept until exit. Both benchmarks call it ahead of their timed loop,
// so copying and decoding the map is not measured.
CloudMapFolder& mapFolder()
{
    static CloudMapFolder folder;
    return folder;
}

// 7 and 3 share no factor with 256, so the windows repeat only after 256 rebuilds. Rebuild 40
// gives x = 280 % 256 = 24 and z = 120.
CloudGridPoint windowOf(std::int64_t rebuild)
{
    return {std::int32_t(rebuild * 7 % 256), std::int32_t(rebuild * 3 % 256)};
}

// The same rebuild straight from the bytes: alpha 230 of 255 is the first cloud value.
struct ReferenceRebuild
{
    void run(const ZEPH::Image& image, const CloudGridPoint& origin)
    {
        const std::uint8_t* rgba = image.getData();
        const std::uint32_t width = image.getWidth();
        const std::uint32_t height = image.getHeight();
        cells.clear();
        for (std::int32_t i = 0; i < Grid; ++i)
            for (std::int32_t j = 0; j < Grid; ++j)
            {
                // The window wraps at the map's edges: with a width of 256, origin 250 and j = 10
                // read column 4.
                const std::uint32_t x = (std::uint32_t(origin.x) + std::uint32_t(j)) % width;
                const std::uint32_t y = (std::uint32_t(origin.z) + std::uint32_t(i)) % height;
                values[i][j] = rgba[(std::size_t(y) * width + x) * 4 + 3] >= 230 ? 1 : 0;
                if (values[i][j] != 0)
                    cells.push_back({j, i});
            }
        faces.clear();
        // Each cell is compared only with its next neighbour in x and in z, so a shared edge is
        // looked at once. The % Grid wraps the last column and row to the first. The endpoints
        // swap with the side that is filled, which turns the face: cell (0, 0) filled beside an
        // empty one in x gives {1, 0, 1, 1}, the reverse gives {1, 1, 1, 0}.
        for (std::int32_t r = 1; r <= Grid; ++r)
            for (std::int32_t c = 1; c <= Grid; ++c)
            {
                const std::uint8_t cell = values[r - 1][c - 1];
                if (cell != values[r - 1][c % Grid])
                    faces.push_back(cell != 0 ? CloudSideFace{c, r - 1, c, r} : CloudSideFace{c, r, c, r - 1});
                if (cell != values[r % Grid][c - 1])
                    faces.push_back(cell != 0 ? CloudSideFace{c - 1, r, c, r} : CloudSideFace{c, r, c - 1, r});
            }
        quads.clear();
        const float centre = -float(Grid);
        for (const CloudGridPoint& p : cells)
        {
            // A cell is 2 units wide and the layer is centred on 0: cell 0 spans -32 to -30, cell
            // 31 spans 30 to 32.
            const float x0 = float(p.x * 2) + centre, z0 = float(p.z * 2) + centre;
            const float x1 = x0 + 2, z1 = z0 + 2;
            // Bottom and top list their corners in opposite turns, so they face away from each
            // other.
            quads.push_back({{{{x0, 128, z0}, {x1, 128, z0}, {x1, 128, z1}, {x0, 128, z1}}}, 0x99999999u});
            quads.push_back({{{{x0, 132, z0}, {x0, 132, z1}, {x1, 132, z1}, {x1, 132, z0}}}, 0xFFFFFFFFu});
        }
        for (const CloudSideFace& f : faces)
        {
            const float xa = float(f.x1 * 2) + centre, za = float(f.z1 * 2) + centre;
            const float xb = float(f.x2 * 2) + centre, zb = float(f.z2 * 2) + centre;
            quads.push_back({{{{xa, 128, za}, {xb, 128, zb}, {xb, 132, zb}, {xa, 132, za}}}, 0xE6E6E6E6u});
        }
    }

    std::uint8_t values[Grid][Grid] = {};
    std::vector<CloudGridPoint> cells;
    std::vector<CloudSideFace> faces;
    std::vector<CloudQuad> quads;
};

// Order counts as well as content, so both sides must emit cells and faces in the same sequence.
// Exact float comparison works because whole numbers this small have exact float values.
bool sameQuads(const std::vector<CloudQuad>& a, const std::vector<CloudQuad>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].colour != b[i].colour || a[i].corners != b[i].corners)
            return false;
    return true;
}

void rebuildOurs(benchmark::State& state)
{
    const ZEPH::Image& image = *mapFolder().image;
    QUADRON::CloudSerializer serializer("clouds.png");
    serializer.setSize({Grid, Grid});
    std::vector<CloudQuad> quads;
    // Both sides must build the same layer, or the comparison means nothing.
    ReferenceRebuild reference;
    for (std::int64_t rebuild = 0; rebuild < 64; ++rebuild)
    {
        serializer.setOrigin(windowOf(rebuild));
        serializer.rebuildCells();
        QUADRON::cloudLayerQuads(serializer, quads);
        reference.run(image, windowOf(rebuild));
        if (!sameQuads(quads, reference.quads))
        {
            state.SkipWithError("the reference builds another layer");
            return;
        }
    }
    std::int64_t rebuild = 0;
    for (auto _ : state)
    {
        serializer.setOrigin(windowOf(rebuild++));
        serializer.rebuildCells();
        QUADRON::cloudLayerQuads(serializer, quads);
        benchmark::DoNotOptimize(quads.data());
    }
}

void rebuildReference(benchmark::State& state)
{
    const ZEPH::Image& image = *mapFolder().image;
    ReferenceRebuild reference;
    std::int64_t rebuild = 0;
    for (auto _ : state)
    {
        reference.run(image, windowOf(rebuild++));
        benchmark::DoNotOptimize(reference.quads.data());
    }
}
}

BENCHMARK(rebuildReference)->Name("CloudRebuild32/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(rebuildOurs)->Name("CloudRebuild32/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of ours / raw-byte rebuild (a 32 x 32 rebuild at most 200 us)", "ours",
                                  "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
