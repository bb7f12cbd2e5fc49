#include "client/mapstorage/MemoryMapStorage.h"
#include "client/mapstorage/RegionMapStorage.h"
#include "client/mapstorage/RocksDBMapStorage.h"
#include "logic/chunk/ChunkSerializer.h"

#include "bench/engine/script/PairedRuns.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <rocksdb/db.h>
#include <rocksdb/options.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

// A save of 1,000 changed chunks and a read of the same chunks through the client storage of
// each kind (serialising or parsing every record, keeping the table of shared records), against
// writing the same blobs straight through the kind's back end and reading them back from it
// with the same chunk parser. A held read's reference also hands out the live records' parts,
// as the storage does, through weak twins in a locked std::unordered_map.
namespace
{
constexpr int kChunks = 1000;

QUADRON::ChunkPos positionOf(int i)
{
    return {i % 32, i / 32};
}

// A column of ground as a lit map stores it: four sections of stone, dirt and grass with ores,
// sky light in all sixteen sections (full above the ground), block light around the ores, and
// the column table.
QUADRON::RawChunkClient groundRecord(unsigned seed)
{
    std::mt19937 random(seed);
    QUADRON::RawChunkClient record;
    record.clientData = std::make_shared<QUADRON::ChunkClientData>();
    const int ground = 50 + int(random() % 10);
    for (int s = 0; s < 16; ++s)
    {
        auto sky = std::make_shared<QUADRON::SectionLightData>();
        sky->count = 1;
        for (int b = 0; b < 2048; ++b)
        {
            const int level = std::max(0, 15 - std::max(0, ground - (s * 16 + b * 2 / 256)));
            sky->nibbles[b] = std::uint8_t(level << 4 | level);
        }
        record.skyLight[s] = sky;
        if (s >= 4)
            continue;
        auto data = std::make_shared<QUADRON::SectionData>();
        auto blockLight = std::make_shared<QUADRON::SectionLightData>();
        blockLight->count = 1;
        for (int i = 0; i < QUADRON::SectionData::kBlocks; ++i)
        {
            const int y = s * 16 + i / 256;
            int id = y < ground - 4 ? 1 : y < ground ? 3 : y == ground ? 2 : 0;
            if (id == 1 && random() % 50 == 0)
            {
                id = 14 + int(random() % 4);
                blockLight->nibbles[i / 2] = 0x77;
            }
            data->setId(i, id);
            data->count += id != 0;
        }
        record.sections[s] = data;
        record.blockLight1[s] = blockLight;
    }
    for (auto& column : record.clientData->heights)
        column = std::uint16_t(ground + random() % 3);
    return record;
}

struct Fixture
{
    Fixture()
    {
        for (int i = 0; i < kChunks; ++i)
        {
            records.push_back(groundRecord(unsigned(i)));
            QUADRON::ChunkOutputBuffer out;
            QUADRON::ChunkSerializer::writeClientChunk(records.back(), out);
            blobs.emplace_back(reinterpret_cast<const char*>(out.data()), out.size());
            batch.addChunk(positionOf(i), records.back());
        }
    }
    // A fresh folder (an empty database for kind 1) for one benchmark.
    std::string place(const std::string& name, int kind)
    {
        const std::string path = (folder / name).string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        if (kind == 1)
        {
            rocksdb::Options options;
            options.create_if_missing = true;
            rocksdb::DB* db = nullptr;
            rocksdb::DB::Open(options, path, &db);
            delete db;
        }
        return kind == 2 ? path + "#MEMORY#" : path;
    }

    Bench::ScratchFolder folder{"bench-mapstorage"};
    std::vector<QUADRON::RawChunkClient> records;
    std::vector<std::string> blobs;
    QUADRON::ChangeBatch<QUADRON::RawChunkClient> batch;
};

Fixture& fixture()
{
    static Fixture s_fixture;
    return s_fixture;
}

template <int Kind>
std::unique_ptr<QUADRON::MapFile<Kind>> openFile(const std::string& path)
{
    if constexpr (Kind == 1)
        return std::make_unique<QUADRON::MapFile<1>>(path.c_str(), false);
    else
        return std::make_unique<QUADRON::MapFile<Kind>>(path.c_str());
}

template <int Kind>
auto newBatch(QUADRON::MapFile<Kind>& file)
{
    if constexpr (Kind == 0)
        return typename QUADRON::MapFile<0>::WriteBatch(file);
    else
        return typename QUADRON::MapFile<Kind>::WriteBatch();
}

template <int Kind>
void saveOurs(benchmark::State& state)
{
    QUADRON::MapStorageClientImpl<Kind> storage(fixture().place("save-ours", Kind).c_str(), false);
    for (auto _ : state)
        storage.writeChanges(fixture().batch);
    state.SetItemsProcessed(state.iterations() * kChunks);
}

template <int Kind>
void saveReference(benchmark::State& state)
{
    const auto file = openFile<Kind>(fixture().place("save-reference", Kind));
    for (auto _ : state)
    {
        auto batch = newBatch<Kind>(*file);
        for (int i = 0; i < kChunks; ++i)
            batch.putChunk(positionOf(i).key(), fixture().blobs[i].data(), fixture().blobs[i].size());
        file->writeChanges(batch);
    }
    state.SetItemsProcessed(state.iterations() * kChunks);
}

// Records of the fixture's chunks that nobody else holds.
QUADRON::ChangeBatch<QUADRON::RawChunkClient> unheldBatch()
{
    QUADRON::ChangeBatch<QUADRON::RawChunkClient> batch;
    for (int i = 0; i < kChunks; ++i)
    {
        QUADRON::ChunkBuffer buffer = QUADRON::ChunkBuffer::fromString(fixture().blobs[i]);
        QUADRON::ChunkReader reader(buffer);
        QUADRON::RawChunkClient record;
        QUADRON::ChunkSerializer::readClientChunk(record, reader);
        batch.addChunk(positionOf(i), record);
    }
    return batch;
}

// Held: the written records stay alive (as the chunks of a map that was just saved), so every
// read hands out their objects. Else nobody holds them and every read keeps what it parsed
// (a map loading its terrain).
template <int Kind, bool Held>
void readOurs(benchmark::State& state)
{
    QUADRON::MapStorageClientImpl<Kind> storage(fixture().place("read-ours", Kind).c_str(), false);
    storage.writeChanges(Held ? fixture().batch : unheldBatch());
    for (auto _ : state)
        for (int i = 0; i < kChunks; ++i)
        {
            QUADRON::RawChunkClient record;
            storage.readChunk(positionOf(i), record);
            benchmark::DoNotOptimize(record.sections[0].get());
        }
    state.SetItemsProcessed(state.iterations() * kChunks);
}

// The reference's table of the written records' weak twins, when they are held.
class ReferenceTwins
{
public:
    explicit ReferenceTwins(bool held)
    {
        if (held)
            for (int i = 0; i < kChunks; ++i)
                m_twins[positionOf(i).key()].remember(fixture().records[std::size_t(i)]);
    }

    // The record read from the bytes at the chunk's key, taking the held parts.
    template <typename File>
    void read(File& file, int chunk, QUADRON::RawChunkClient& record)
    {
        const QUADRON::ChunkKey key = positionOf(chunk).key();
        QUADRON::ChunkBuffer buffer = file.readChunk(key);
        QUADRON::ChunkReader reader(buffer);
        QUADRON::ChunkSerializer::readClientChunk(record, reader);
        if (m_twins.empty())
            return;
        std::lock_guard lock(m_mutex);
        m_twins[key].share(record);
    }

private:
    std::unordered_map<QUADRON::ChunkKey, QUADRON::RawChunkClientWeak> m_twins;
    std::mutex m_mutex;
};

template <int Kind, bool Held>
void readReference(benchmark::State& state)
{
    const auto file = openFile<Kind>(fixture().place("read-reference", Kind));
    {
        auto batch = newBatch<Kind>(*file);
        for (int i = 0; i < kChunks; ++i)
            batch.putChunk(positionOf(i).key(), fixture().blobs[i].data(), fixture().blobs[i].size());
        file->writeChanges(batch);
    }
    ReferenceTwins twins(Held);
    for (auto _ : state)
        for (int i = 0; i < kChunks; ++i)
        {
            QUADRON::RawChunkClient record;
            twins.read(*file, i, record);
            benchmark::DoNotOptimize(record.sections[0].get());
        }
    state.SetItemsProcessed(state.iterations() * kChunks);
}

// The RocksDB reads take about as long as one slice of a busy machine's scheduling, so separate
// runs of the two sides drift apart with the load: here both read in every iteration, in
// alternating order, each from its own database written the same way and read once untimed
// first, so that both are equally warm.
template <bool Held>
void readPairedRocksDB(benchmark::State& state)
{
    QUADRON::MapStorageClientImpl<1> storage(fixture().place("read-paired-ours", 1).c_str(), false);
    storage.writeChanges(Held ? fixture().batch : unheldBatch());
    const auto file = openFile<1>(fixture().place("read-paired-reference", 1));
    {
        auto batch = newBatch<1>(*file);
        for (int i = 0; i < kChunks; ++i)
            batch.putChunk(positionOf(i).key(), fixture().blobs[i].data(), fixture().blobs[i].size());
        file->writeChanges(batch);
    }
    ReferenceTwins twins(Held);
    const auto readAll = [&](bool ours) {
        for (int i = 0; i < kChunks; ++i)
        {
            QUADRON::RawChunkClient record;
            if (ours)
                storage.readChunk(positionOf(i), record);
            else
                twins.read(*file, i, record);
            benchmark::DoNotOptimize(record.sections[0].get());
        }
    };
    readAll(true);
    readAll(false);
    ScriptBench::timePairedRuns(state, kChunks, "reference", readAll);
    state.SetItemsProcessed(state.iterations() * kChunks * 2);
}

BENCHMARK(saveReference<0>)->Name("RegionSave/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(saveOurs<0>)->Name("RegionSave/ours")->Unit(benchmark::kMillisecond);
BENCHMARK((readReference<0, false>))->Name("RegionRead/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(readOurs<0, false>)->Name("RegionRead/ours")->Unit(benchmark::kMillisecond);
BENCHMARK((readReference<0, true>))->Name("RegionReadHeld/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(readOurs<0, true>)->Name("RegionReadHeld/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(saveReference<1>)->Name("RocksDBSave/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(saveOurs<1>)->Name("RocksDBSave/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(readPairedRocksDB<false>)->Name("RocksDBRead/paired")->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(readPairedRocksDB<true>)->Name("RocksDBReadHeld/paired")->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(saveReference<2>)->Name("MemorySave/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(saveOurs<2>)->Name("MemorySave/ours")->Unit(benchmark::kMillisecond);
BENCHMARK((readReference<2, false>))->Name("MemoryRead/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(readOurs<2, false>)->Name("MemoryRead/ours")->Unit(benchmark::kMillisecond);
BENCHMARK((readReference<2, true>))->Name("MemoryReadHeld/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(readOurs<2, true>)->Name("MemoryReadHeld/ours")->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Client storage time / back end alone (at most 1.25 = at least 0.8x the speed)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
