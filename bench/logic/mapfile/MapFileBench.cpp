/*
 * Builds 64 generated chunks once, stores the same blobs in a region folder, as bare zlib payloads
 * and in a RocksDB database, and times loading them back. The "ours" benchmarks go through MapFile
 * and parse each chunk into a record, while the references stop at the inflated or fetched bytes.
 * The shared Fixture does all the writing and closes its stores before any benchmark opens them.
 * Each loop walks the chunks in the same order, so both sides of a pair handle the same data.
 */
#include "logic/chunk/ChunkSerializer.h"
#include "logic/mapfile/RegionMapFile.h"
#include "logic/mapfile/RocksDBKeys.h"
#include "logic/mapfile/RocksDBMapFile.h"

#include "bench/support/RatioReporter.h"
#include "bench/support/ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <rocksdb/db.h>
#include <rocksdb/options.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Chunk loads of full tag-3 blobs (all 16 sections and all 64 light sections present,
// 230,118 bytes): read, inflate and parse from a region file, against inflating the same zlib
// payloads alone; and read and parse from RocksDB, against RocksDB's Get of the same keys.
namespace
{
// Laid out as an 8 by 8 square: chunk i has coordinates (i % 8, i / 8), so chunk 10 is at (2, 1).
// Writers and readers must use the same formula.
constexpr int kChunks = 64;

// Terrain-like columns: stone with ores below, dirt, a grass layer, then air; sky light above
// the ground, block light around the ores.
std::string fullChunkBlob(unsigned seed)
{
    // A fixed seed per chunk, used with plain remainders, yields the same terrain on each run.
    std::mt19937 random(seed);
    QUADRON::RawChunkClient record;
    record.clientData = std::make_shared<QUADRON::ChunkClientData>();
    const int ground = 60 + int(random() % 8);
    for (int s = 0; s < 16; ++s)
    {
        auto data = std::make_shared<QUADRON::SectionData>();
        for (int i = 0; i < QUADRON::SectionData::kBlocks; ++i)
        {
            // A layer holds 256 blocks, so i / 256 is the height inside the section: block 600 of
            // section 3 lies at 48 + 2 = 50.
            const int y = s * 16 + i / 256;
            // With the ground at 64, heights up to 59 get id 1, 60 to 63 get 3, 64 gets 2 and
            // everything above gets 0.
            int id = y < ground - 4 ? 1 : y < ground ? 3 : y == ground ? 2 : 0;
            // About one stone block in fifty becomes an id from 14 to 17.
            if (id == 1 && random() % 50 == 0)
                id = 14 + int(random() % 4);
            data->setId(i, id);
            data->count += id != 0;
        }
        if (data->count == 0)
            data->count = -1; // kept present, as a full blob has every section
        record.sections[s] = data;
        // Four light arrays of 16 sections each, gathered so one loop can fill all 64.
        std::shared_ptr<QUADRON::SectionLightData>* groups[] = {record.skyLight, record.blockLight1,
                                                               record.blockLight2, record.blockLight3};
        for (int g = 0; g < 4; ++g)
        {
            auto light = std::make_shared<QUADRON::SectionLightData>();
            light->count = 1;
            for (int b = 0; b < 2048; ++b)
            {
                // One byte holds the light of two blocks, hence b * 2: byte 300 starts at block
                // 600, in layer 2.
                const int y = s * 16 + (b * 2) / 256;
                // Sky light is 15 down to the ground and loses one per block below it: with the
                // ground at 64, height 60 gets 11 and height 49 gets 0. In the other groups about
                // one byte in 64 gets level 7 and the rest 0.
                const int level = g == 0 ? (y > ground ? 15 : std::max(0, 15 - (ground - y))) : int(random() % 64 == 0) * 7;
                // Puts the same level in both halves of the byte, so 7 becomes 0x77.
                light->nibbles[b] = std::uint8_t(level << 4 | level);
            }
            groups[g][s] = light;
        }
    }
    for (auto& column : record.clientData->heights)
        column = std::uint16_t(ground + random() % 3);
    QUADRON::ChunkOutputBuffer out;
    QUADRON::ChunkSerializer::writeClientChunk(record, out);
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

struct Fixture
{
    Fixture()
    {
        std::filesystem::create_directories(folder / "region");
        for (int i = 0; i < kChunks; ++i)
            blobs.push_back(fullChunkBlob(unsigned(i)));
        {
            // The enclosing block destroys the batch and then the file before the constructor goes
            // on, so no handle from here is left when a benchmark opens the folder.
            QUADRON::MapFile<0> file((folder / "region").string().c_str());
            QUADRON::MapFile<0>::WriteBatch batch(file);
            for (int i = 0; i < kChunks; ++i)
                batch.putChunk(QUADRON::makeChunkKey(i % 8, i / 8), blobs[i].data(), blobs[i].size());
            file.writeChanges(batch);
        }
        for (const std::string& blob : blobs)
        {
            // Holds the buffer's capacity on the way into compress2 and the real compressed size
            // on the way out; the payload is cut to that size below.
            uLongf length = compressBound(uLong(blob.size()));
            std::string payload(length, '\0');
            compress2(reinterpret_cast<Bytef*>(payload.data()), &length,
                      reinterpret_cast<const Bytef*>(blob.data()), uLong(blob.size()), Z_DEFAULT_COMPRESSION);
            payload.resize(length);
            payloads.push_back(payload);
        }
        rocksdb::Options options;
        options.create_if_missing = true;
        options.compression = rocksdb::kZSTD;
        options.bottommost_compression = rocksdb::kZSTD;
        rocksdb::DB* db = nullptr;
        rocksdb::DB::Open(options, (folder / "db").string(), &db);
        for (int i = 0; i < kChunks; ++i)
            db->Put(rocksdb::WriteOptions(), QUADRON::RocksDBKeys::chunkKey(QUADRON::makeChunkKey(i % 8, i / 8)),
                    blobs[i]);
        // Flushing moves the writes from the memtable to table files and the full-range compaction
        // then merges them, so the benchmarks read settled, compressed files.
        db->Flush(rocksdb::FlushOptions());
        db->CompactRange(rocksdb::CompactRangeOptions(), nullptr, nullptr);
        // Closes the database and releases its lock, which lets the benchmarks open it afterwards.
        delete db;
    }

    Bench::ScratchFolder folder{"bench-mapfile"};
    std::vector<std::string> blobs;
    std::vector<std::string> payloads;
};

// Built by the first caller. Benchmarks call it before their loops, so the set-up is not timed.
Fixture& fixture()
{
    static Fixture s_fixture;
    return s_fixture;
}

// The record is local, so the time includes freeing the parsed sections as well as building them.
void parse(QUADRON::ChunkBuffer& buffer)
{
    QUADRON::ChunkReader reader(buffer);
    QUADRON::RawChunkClient record;
    QUADRON::ChunkSerializer::readClientChunk(record, reader);
    benchmark::DoNotOptimize(record.sections[15].get());
}

// Reads and parses the fixture's chunks in turn from one back end.
template <typename MapFileKind>
void loadEachChunk(benchmark::State& state, MapFileKind& file)
{
    int i = 0;
    for (auto _ : state)
    {
        QUADRON::ChunkBuffer buffer = file.readChunk(QUADRON::makeChunkKey(i % 8, i / 8));
        parse(buffer);
        i = (i + 1) % kChunks;
    }
    // Lets the library report chunks per second, as one iteration loads one chunk.
    state.SetItemsProcessed(state.iterations());
}

void regionLoadOurs(benchmark::State& state)
{
    QUADRON::MapFile<0> file((fixture().folder / "region").string().c_str());
    file.readChunk(QUADRON::makeChunkKey(0, 0)); // the region is parsed once, then served from memory
    loadEachChunk(state, file);
}

void regionLoadReference(benchmark::State& state)
{
    const std::vector<std::string>& payloads = fixture().payloads;
    // One MiB is well above the 230,118 bytes of a blob, and reusing it keeps allocation out of
    // the loop.
    std::vector<Bytef> out(std::size_t(1) << 20);
    int i = 0;
    for (auto _ : state)
    {
        // uncompress overwrites this with the inflated size, so the full capacity must be restored
        // before each call.
        uLongf length = uLongf(out.size());
        uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(payloads[i].data()), uLong(payloads[i].size()));
        benchmark::DoNotOptimize(out.data());
        i = (i + 1) % kChunks;
    }
    state.SetItemsProcessed(state.iterations());
}

void rocksLoadOurs(benchmark::State& state)
{
    QUADRON::MapFile<1> file((fixture().folder / "db").string().c_str(), true);
    loadEachChunk(state, file);
}

void rocksLoadReference(benchmark::State& state)
{
    rocksdb::DB* raw = nullptr;
    // Default options suffice for reading because table files record how their blocks were
    // compressed.
    rocksdb::DB::OpenForReadOnly(rocksdb::Options(), (fixture().folder / "db").string(), &raw);
    std::unique_ptr<rocksdb::DB> db(raw);
    // Kept across iterations so that its storage can be reused by the next Get.
    std::string value;
    int i = 0;
    for (auto _ : state)
    {
        db->Get(rocksdb::ReadOptions(), QUADRON::RocksDBKeys::chunkKey(QUADRON::makeChunkKey(i % 8, i / 8)), &value);
        benchmark::DoNotOptimize(value.data());
        i = (i + 1) % kChunks;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(regionLoadReference)->Name("RegionChunkLoad/reference");
BENCHMARK(regionLoadOurs)->Name("RegionChunkLoad/ours");
BENCHMARK(rocksLoadReference)->Name("RocksDBChunkLoad/reference");
BENCHMARK(rocksLoadOurs)->Name("RocksDBChunkLoad/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Chunk load time / zlib inflate or RocksDB Get alone", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
