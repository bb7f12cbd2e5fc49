// Reading a 20 MB "part.batch" from disk into the batch table, against a plain read of the same
// file with a 4-byte swap loop over all of its bytes; and the atlas packer placing 1,000 random
// rectangles, against stb_rect_pack placing them in a 2048 x 2048 target.
#include "logic/world/ImagePacket.h"
#include "logic/world/StaticBatchStream.h"
#include "platform/log/LogLevelTable.h"

#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace
{
constexpr int BatchCount = 12;
// Must stay at or below 65,536, or the 16-bit indices written below would wrap round to 0.
constexpr int VerticesPerBatch = 60000;
constexpr int RectCount = 1000;

// Written once, removed at exit.
const std::string& batchFile()
{
    static const struct File
    {
        File()
        {
            QUADRON::StaticBatchTable table;
            std::mt19937 random(203);
            std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
            for (int b = 0; b < BatchCount; ++b)
            {
                // The names batch0 to batch11 are distinct, so the table ends up with BatchCount
                // entries, the number readOurs checks for.
                QUADRON::StaticBatchData& batch = table[ZEPH::String(("batch" + std::to_string(b)).c_str())];
                batch.vertices.resize(VerticesPerBatch);
                for (QUADRON::StaticBatchVertex& vertex : batch.vertices)
                    for (float& value : vertex.position)
                        value = coordinate(random);
                for (int i = 0; i < VerticesPerBatch; ++i)
                    batch.indices.push_back(static_cast<std::uint16_t>(i));
                batch.bounds.setExtents(ZEPH::Vector3(-500, -500, -500), ZEPH::Vector3(500, 500, 500));
            }
            // The unnamed stream closes at the end of this statement, so the whole file is on hand
            // before batchFile returns its path.
            std::ofstream(path, std::ios::binary) << QUADRON::StaticBatchStream::encode(table);
        }
        // Must be declared before path, which is built from it. Both are ready when the
        // constructor's body writes the file.
        Bench::ScratchFolder folder{"bench-static-batch"};
        std::string path = (folder / "bench.batch").string();
    } file;
    return file.path;
}

void readOurs(benchmark::State& state)
{
    // The first call to batchFile also writes the file, so fetching the path here keeps that work
    // out of the timed loop.
    const ZEPH::String path(batchFile().c_str());
    for (auto _ : state)
    {
        // A fresh table for each iteration, so filling it and freeing the previous one are part of
        // the measured time.
        QUADRON::StaticBatchTable table;
        if (!QUADRON::StaticBatchStream(path, ZEPH::String()).readData(table) || table.size() != BatchCount)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(table.begin()->second.vertices.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(batchFile())));
}

void readReference(benchmark::State& state)
{
    const std::string& path = batchFile();
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        // Cuts the buffer to the bytes really read, should that be fewer than the size asked for.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
        // Written as i + 4 <= size so that a file shorter than four bytes skips the loop instead
        // of wrapping below zero. Up to three bytes at the end stay unswapped: of 10 bytes, the
        // words at 0 and 4 are swapped and the last two are left.
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        {
            std::uint32_t word;
            // Copying through word avoids reading the byte buffer as an integer type it does not
            // hold.
            std::memcpy(&word, &bytes[i], 4);
            word = __builtin_bswap32(word);
            std::memcpy(&bytes[i], &word, 4);
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(path)));
}

// Two lists read in step: entry i of both together gives rectangle i.
struct Sizes
{
    std::vector<int> widths;
    std::vector<int> heights;
};

const Sizes& sizes()
{
    static const Sizes made = [] {
        Sizes out;
        std::mt19937 random(1000);
        // Sides average 34, so 1,000 rectangles cover about 1.16 million of the 4.19 million
        // pixels in a 2048 x 2048 target, a little over a quarter.
        std::uniform_int_distribution<int> side(4, 64);
        for (int i = 0; i < RectCount; ++i)
        {
            out.widths.push_back(side(random));
            out.heights.push_back(side(random));
        }
        return out;
    }();
    return made;
}

void packOurs(benchmark::State& state)
{
    const Sizes& all = sizes();
    std::int64_t placed = 0;
    for (auto _ : state)
    {
        QUADRON::RegionPacket packer;
        // Starts empty in each iteration, and placed restarts with it, so the counter tells how
        // many fit in one pass and not the sum of all passes.
        placed = 0;
        for (int i = 0; i < RectCount; ++i)
        {
            std::int32_t x = 0;
            std::int32_t y = 0;
            // Rectangles go in one at a time in list order, without the packer knowing those to
            // come; the reference gets the whole list at once and may sort it first.
            placed += packer.place(all.widths[std::size_t(i)], all.heights[std::size_t(i)], x, y) ? 1 : 0;
        }
        benchmark::DoNotOptimize(packer.regions.data());
    }
    state.counters["placed"] = double(placed);
}

void packReference(benchmark::State& state)
{
    const Sizes& all = sizes();
    std::vector<stbrp_rect> rects(RectCount);
    // One node per pixel of target width; with fewer, stb_rect_pack may round widths up to save
    // nodes.
    std::vector<stbrp_node> nodes(QUADRON::RegionPacket::MaxSize);
    std::int64_t placed = 0;
    for (auto _ : state)
    {
        // Filled anew each time because packing writes positions and was_packed into the
        // rectangles.
        for (int i = 0; i < RectCount; ++i)
            rects[std::size_t(i)] = {i, all.widths[std::size_t(i)], all.heights[std::size_t(i)], 0, 0, 0};
        stbrp_context context;
        stbrp_init_target(&context, QUADRON::RegionPacket::MaxSize, QUADRON::RegionPacket::MaxSize, nodes.data(),
                          int(nodes.size()));
        stbrp_pack_rects(&context, rects.data(), RectCount);
        placed = 0;
        for (const stbrp_rect& rect : rects)
            placed += rect.was_packed ? 1 : 0;
        benchmark::DoNotOptimize(rects.data());
    }
    state.counters["placed"] = double(placed);
}

// The word after the slash must match one of the two names passed to the reporter in main.
BENCHMARK(readOurs)->Name("ReadPartBatch/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(readReference)->Name("ReadPartBatch/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(packOurs)->Name("Pack1000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(packReference)->Name("Pack1000/reference")->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    Platform::LogLevelTable::disableAll();
    Bench::RatioReporter reporter("static batch file read and atlas packing / plain read and stb_rect_pack time",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
