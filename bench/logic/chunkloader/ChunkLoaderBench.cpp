/*
 * Writes a map of 4096 terrain chunks to a scratch folder once, then measures two ways of loading
 * all of it into a fresh RegionFileMap. The map's createChunk reads a chunk's record and decodes
 * it into sections, and occupied() tells both benchmarks whether the window is full. Preparing the
 * folder and releasing the maps stay outside the measured time.
 */
#include "engine/memory/EngineMemory.h"
#include "logic/chunk/ChunkBuffer.h"
#include "logic/chunk/ChunkKey.h"
#include "logic/chunk/ChunkSerializer.h"
#include "logic/chunkloader/AsyncChunkLoader.h"
#include "logic/mapfile/RegionMapFile.h"
#include "logic/mapfile/SharedRegionReader.h"
#include "logic/world/MapInstance.h"

#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Filling the client's 64 x 64 chunk window from a region-file map: the loader on four
// workers, against the map's own getChunk of every window position on one thread. Each chunk
// holds three full sections of terrain, as the ground of a built map does.
namespace
{
constexpr std::int32_t kSide = 64;

// Accepts its sections without building anything from them and ignores block changes, so the chunk
// itself adds next to nothing to the load time.
class BenchChunk : public QUADRON::Chunk
{
public:
    using Chunk::Chunk;
    bool loadSections(const QUADRON::ChunkSectionData&) override { return true; }
    void onBlockChanged(QUADRON::PackedBlockPos, std::int32_t, std::int32_t) override {}
    void onBlockChangedQuietly(QUADRON::PackedBlockPos) override {}
};

std::string terrainBlob(unsigned seed)
{
    std::mt19937 random(seed);
    QUADRON::ChunkSerializer::Sections sections;
    for (int s = 0; s < 3; ++s)
    {
        auto data = std::make_shared<QUADRON::SectionData>();
        for (int i = 0; i < QUADRON::SectionData::kBlocks; ++i)
        {
            // The lower two sections are id 1 with about one block in 40 set to 14, which keeps
            // the data from being uniform. The third goes by layers of 256 blocks: i = 3071 is
            // layer 11 and gets 3, i = 3072 is layer 12 and gets 2, and from i = 3328 on it is 0.
            const int id = s < 2 ? (random() % 40 == 0 ? 14 : 1) : (i / 256 < 12 ? 3 : i / 256 == 12 ? 2 : 0);
            data->setId(i, id);
            data->count += id != 0;
        }
        sections[s] = data;
    }
    QUADRON::ChunkOutputBuffer out;
    QUADRON::ChunkSerializer::writeSections(sections, out);
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

struct RegionFolder
{
    RegionFolder()
    {
        std::vector<std::string> blobs;
        for (unsigned i = 0; i < 16; ++i)
            blobs.push_back(terrainBlob(i));
        QUADRON::MapFile<0> file(path.string().c_str());
        QUADRON::MapFile<0>::WriteBatch batch(file);
        for (std::int32_t x = -kSide / 2; x < kSide / 2; ++x)
            for (std::int32_t z = -kSide / 2; z < kSide / 2; ++z)
            {
                // Sixteen blobs serve all positions. The mask gives 0 to 15 for negative sums too:
                // x = -1, z = 0 gives -7 & 15 = 9. Neighbours along z differ by 1 and along x by
                // 7, so adjacent chunks never share a blob.
                const std::string& blob = blobs[static_cast<std::size_t>((x * 7 + z) & 15)];
                batch.putChunk(QUADRON::makeChunkKey(x, z), blob.data(), blob.size());
            }
        file.writeChanges(batch);
    }
    // Initialised before the constructor body runs, so the folder is ready when the body opens the
    // map file in it.
    Bench::ScratchFolder path{"bench-loader"};
};

const RegionFolder& regionFolder()
{
    // Made on first use and kept until the program exits, so both benchmarks read the same files.
    static RegionFolder s_folder;
    return s_folder;
}

// A map over the region files, shared by its loading threads as the client's region storage
// shares its file: one lock guards it, and region files are read and records inflated outside it.
class RegionFileMap : public QUADRON::MapInstance
{
public:
    explicit RegionFileMap(QUADRON::World* world)
        : MapInstance(1, world, nullptr, false, kSide), m_file(regionFolder().path.string().c_str())
    {
    }

    std::unique_ptr<QUADRON::Chunk> createChunk(const QUADRON::ChunkPos& pos) override
    {
        QUADRON::ChunkBuffer buffer = m_reader.readChunk(QUADRON::makeChunkKey(pos.x, pos.z));
        QUADRON::ChunkSerializer::Sections sections;
        // An empty buffer skips the decoding and yields a chunk with default sections instead of
        // an error.
        if (!buffer.empty())
        {
            QUADRON::ChunkReader reader(buffer);
            QUADRON::ChunkSerializer::readSections(sections, reader);
        }
        QUADRON::ChunkSectionData data;
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = sections[i];
        return std::make_unique<BenchChunk>(pos, data);
    }
    std::unique_ptr<QUADRON::Chunk> createEmptyChunk(const QUADRON::ChunkPos& pos) override
    {
        return std::make_unique<BenchChunk>(pos, QUADRON::ChunkSectionData{});
    }

private:
    // The reader refers to the lock and the file, so both must stay declared before it: members
    // are built in this order and destroyed in reverse.
    std::mutex m_fileLock;
    QUADRON::MapFile<0> m_file;
    QUADRON::SharedRegionReader m_reader{m_file, m_fileLock};
};

std::size_t occupied(QUADRON::MapInstance& map)
{
    // The loader's workers may be changing the cache while this counts, hence the chunk lock.
    std::lock_guard guard(map.getChunkLock());
    return map.getChunkCache().occupiedSlotCount();
}

void getChunkOnOneThread(benchmark::State& state)
{
    // Called for its side effect: without it, the first map built inside the timed loop would pay
    // for writing the region files.
    regionFolder();
    for (auto _ : state)
    {
        auto map = std::make_unique<RegionFileMap>(nullptr);
        for (std::int32_t x = -kSide / 2; x < kSide / 2; ++x)
            for (std::int32_t z = -kSide / 2; z < kSide / 2; ++z)
                benchmark::DoNotOptimize(map->getChunk({x, z}));
        state.PauseTiming();
        // A full window is 64 * 64 = 4096 slots; a run that filled fewer is reported as an error,
        // not as a fast time.
        if (occupied(*map) != static_cast<std::size_t>(kSide * kSide))
            state.SkipWithError("window not filled");
        map.reset();
        state.ResumeTiming();
    }
}

void loaderOnFourWorkers(benchmark::State& state)
{
    regionFolder();
    for (auto _ : state)
    {
        auto map = std::make_shared<RegionFileMap>(nullptr);
        {
            // The inner scope destroys the loader before timing pauses, so shutting it down counts
            // towards its time.
            QUADRON::AsyncChunkLoader loader(map, 4);
            while (occupied(*map) < static_cast<std::size_t>(kSide * kSide))
            {
                // The window is checked only between ticks, so the result can exceed the true fill
                // time by about one sleep and one tick.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                loader.tick();
            }
        }
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
}
}

// Wall-clock time is what makes the two comparable, as the loader's work is spread over its worker
// threads.
BENCHMARK(getChunkOnOneThread)->Name("FillWindow64/reference")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loaderOnFourWorkers)->Name("FillWindow64/ours")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The heap as the engine's start-up leaves it for the game.
    ZEPH::configureProcessHeap();
    Bench::RatioReporter reporter("loader time / one-thread getChunk time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
