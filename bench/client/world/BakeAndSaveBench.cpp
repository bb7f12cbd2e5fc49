/*
 * Times a whole bake of a stored map against a plain read and write of the same chunks, both over
 * storages filled by the same function. Each benchmark fills a storage of its own, so neither sees
 * what the other has written. The bake goes through a map instance that holds the storage and a
 * world shared for the life of the program; the reference calls the storage directly. Both report
 * chunks as items, which makes their rates comparable.
 */
#include "client/mapstorage/MemoryMapStorage.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/WorldClient.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <vector>

// A bake of a map of 2,000 stored chunks whose section visibility waits to be computed (so every
// chunk is read, made its own column data and written back, a batch every 100 chunks) with the
// light calculation left out, against reading the same chunks and writing them back in batches
// of 100 straight through the storage.
namespace
{
constexpr int kChunks = 2000;
constexpr int kBatch = 100;

// Builds chunk i with four sections of blocks and sky light. The contents depend on i alone, so
// both benchmarks start from equal records.
QUADRON::RawChunkClient pendingRecord(int i)
{
    QUADRON::RawChunkClient record;
    for (int s = 0; s < 4; ++s)
    {
        auto data = std::make_shared<QUADRON::SectionData>();
        // Every third block gets an id from 1 to 7, never 0, so each write adds a block. The count
        // below is the number of writes rounded up: 10 blocks would give b = 0, 3, 6, 9 and (10 +
        // 2) / 3 = 4.
        for (int b = 0; b < QUADRON::SectionData::kBlocks; b += 3)
            data->setId(b, 1 + (b + i) % 7);
        data->count = (QUADRON::SectionData::kBlocks + 2) / 3;
        record.sections[s] = data;
        auto sky = std::make_shared<QUADRON::SectionLightData>();
        sky->count = 1;
        // The lit byte moves with the chunk number, and the modulo keeps the index below 2048.
        sky->nibbles[i % 2048] = 0xFF;
        record.skyLight[s] = sky;
    }
    record.clientData = std::make_shared<QUADRON::ChunkClientData>();
    record.clientData->visibility[0] |= 0x40000000;
    return record;
}

std::shared_ptr<QUADRON::MapStorageClientImpl<2>> filledStorage()
{
    auto storage = std::make_shared<QUADRON::MapStorageClientImpl<2>>("bench#MEMORY#", false);
    QUADRON::ChangeBatch<QUADRON::RawChunkClient> batch;
    // A grid of 50 by 40 chunks without duplicates: chunk 1234 lies at (34, 24).
    for (int i = 0; i < kChunks; ++i)
        batch.addChunk({i % 50, i / 50}, pendingRecord(i));
    storage->writeChanges(batch);
    return storage;
}

QUADRON::WorldClient& world()
{
    static QUADRON::WorldClient s_world("bench", "", nullptr);
    // A static initialiser, so the script runs once, right after the world is made. It defines
    // release_game as an empty function.
    static const bool s_quietEnd = luaL_dostring(s_world.getLuaState(), "function release_game() end") == 0;
    (void)s_quietEnd;
    return s_world;
}

void bakeOurs(benchmark::State& state)
{
    auto storage = filledStorage();
    QUADRON::MapInstanceClient map(1, &world(), storage, true, 64);
    for (auto _ : state)
    {
        map.bakeAndSave(true, false);
        // Drops the chunks the bake left in memory, so that the next iteration has to read them
        // from the storage again.
        map.clearChunkCache();
    }
    state.SetItemsProcessed(state.iterations() * kChunks);
}

void bakeReference(benchmark::State& state)
{
    auto storage = filledStorage();
    for (auto _ : state)
    {
        // The positions are collected first and the iterator is gone before the first write, so no
        // iteration runs over a storage that is changing.
        std::vector<QUADRON::ChunkPos> positions;
        for (const auto it = storage->chunkIterator(); it->valid(); it->next())
            positions.push_back(it->key());
        QUADRON::ChangeBatch<QUADRON::RawChunkClient> batch;
        for (const QUADRON::ChunkPos& pos : positions)
        {
            QUADRON::RawChunkClient record;
            storage->readChunk(pos, record);
            batch.addChunk(pos, record);
            if (batch.chunks.size() == kBatch)
            {
                storage->writeChanges(batch);
                batch.chunks.clear();
            }
        }
        // Writes what is left of an unfilled batch. With 2,000 chunks the loop has written 20 full
        // ones and this one is empty; 2,050 would leave 50 here.
        storage->writeChanges(batch);
    }
    state.SetItemsProcessed(state.iterations() * kChunks);
}

BENCHMARK(bakeReference)->Name("BakeAndSave/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(bakeOurs)->Name("BakeAndSave/ours")->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Bake and save time / storage read and write alone (at most 1.25 = at least 0.8x)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
