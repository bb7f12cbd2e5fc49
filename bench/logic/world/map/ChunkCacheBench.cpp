/*
 * Times chunk lookups by position against a plain hash table. Each side draws the same seeded
 * positions and fills its container before the timed loop, so the loops differ in the lookup
 * alone. The moving-window case has no reference: one atomic flag hands the map from the thread
 * that builds it to the benchmark thread, and another ends the builder.
 */
#include "bench/logic/world/map/BenchMaps.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

// getChunk hits inside the 64 x 64 window and outside it (through the weak index), against a
// std::unordered_map lookup of the same positions; and a tessellation-like 3 x 3 fetch from a
// second thread while the main thread moves the window.
namespace
{
constexpr int kLookups = 4096;

// Coordinates fall in -32..31 on z and in that range shifted by offset on x: offset 1000 gives x
// 968..1031. The fixed seed repeats the list on every call, and a position may occur more than
// once.
std::vector<QUADRON::ChunkPos> benchPositions(std::int32_t offset)
{
    std::mt19937 random(7);
    std::vector<QUADRON::ChunkPos> positions;
    for (int i = 0; i < kLookups; ++i)
        positions.push_back({offset + static_cast<std::int32_t>(random() % 64) - 32,
                             static_cast<std::int32_t>(random() % 64) - 32});
    return positions;
}

void getChunkOurs(benchmark::State& state, std::int32_t offset)
{
    Bench::QuietMap map;
    const auto positions = benchPositions(offset);
    for (const auto& p : positions)
        map.getChunk(p);
    for (auto _ : state)
        for (const auto& p : positions)
            benchmark::DoNotOptimize(map.getChunk(p));
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void getChunkReference(benchmark::State& state, std::int32_t offset)
{
    std::unordered_map<QUADRON::ChunkKey, std::unique_ptr<Bench::QuietChunk>> chunks;
    const auto positions = benchPositions(offset);
    // A repeated position keeps the chunk inserted first. Every position is in the table
    // afterwards, so the timed loop can use the result of find without testing for end().
    for (const auto& p : positions)
        chunks.try_emplace(p.key(), std::make_unique<Bench::QuietChunk>(p, QUADRON::ChunkSectionData{}));
    for (auto _ : state)
        for (const auto& p : positions)
        {
            auto found = chunks.find(p.key());
            benchmark::DoNotOptimize(found->second.get());
        }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void insideOurs(benchmark::State& state) { getChunkOurs(state, 0); }
void insideReference(benchmark::State& state) { getChunkReference(state, 0); }
void outsideOurs(benchmark::State& state) { getChunkOurs(state, 1000); }
void outsideReference(benchmark::State& state) { getChunkReference(state, 1000); }

// The reader's 3 x 3 fetches per iteration while the map's main thread (the one that built it)
// recentres the window.
void neighbourhoodWhileMoving(benchmark::State& state)
{
    std::unique_ptr<Bench::QuietMap> map;
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    std::thread mainThread([&] {
        map = std::make_unique<Bench::QuietMap>();
        // Set after the map pointer, so a reader that sees true also sees the finished map.
        ready = true;
        std::int32_t step = 0;
        // The centre's x stays for 64 calls, then steps through 0, 1, 2, 3 and back to 0.
        while (!stop.load(std::memory_order_relaxed))
            map->setChunkCentre({(step++ / 64) % 4, 0});
    });
    while (!ready.load())
        std::this_thread::yield();
    std::int32_t x = 0;
    for (auto _ : state)
    {
        x = (x + 1) % 16;
        for (std::int32_t dx = -1; dx <= 1; ++dx)
            for (std::int32_t dz = -1; dz <= 1; ++dz)
                benchmark::DoNotOptimize(map->getChunkHolder({x + dx, dz}).get());
    }
    // The join must come before the return, which destroys the map the other thread calls into.
    stop = true;
    mainThread.join();
    state.SetItemsProcessed(state.iterations() * 9);
}
}

BENCHMARK(insideReference)->Name("GetChunkInsideWindow/reference");
BENCHMARK(insideOurs)->Name("GetChunkInsideWindow/ours");
BENCHMARK(outsideReference)->Name("GetChunkOutsideWindow/reference");
BENCHMARK(outsideOurs)->Name("GetChunkOutsideWindow/ours");
BENCHMARK(neighbourhoodWhileMoving)->Name("Neighbourhood3x3WhileWindowMoves/ours")->UseRealTime();

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("getChunk time / std::unordered_map lookup", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
