#include "client/mapstorage/MapStorageKinds.h"

#include "tests/client/mapstorage/MapStorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace QUADRON
{
// One storage of the parameter's kind in a fresh folder, read and written from several threads.
class MapStorageThreadTest : public ::testing::TestWithParam<std::int32_t>
{
protected:
    void SetUp() override
    {
        std::string path = folder.file("map");
        if (GetParam() == MapStorage::kKeyValueStore)
            createEmptyDatabase(path);
        if (GetParam() == MapStorage::kMemory)
            path += "#MEMORY#";
        storage = newMapStorageClient(GetParam(), path.c_str(), false);
    }

    TemporaryMapFolder folder{"mapstorage-threads"};
    std::unique_ptr<MapStorage> storage;
};

// Chunks are created on several threads at once: reads of one storage from four threads, some
// of the same chunks at the same time, each getting the stored content and sharing objects
// with the other readers of the chunk.
TEST_P(MapStorageThreadTest, FourThreadsReadOneStorage)
{
    constexpr int kChunks = 8;
    constexpr int kRounds = 20;
    {
        ChangeBatch<RawChunkClient> batch;
        for (int i = 0; i < kChunks; ++i)
            batch.addChunk({i, -i}, makeTestRecord(i));
        storage->writeChanges(batch);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < kChunks; ++i)
        expected.push_back(blobOfRecord(makeTestRecord(i)));

    // One record of chunk 0 held throughout: every reader must get its very objects.
    RawChunkClient held;
    storage->readChunk({0, 0}, held);

    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (int i = 0; i < kChunks; ++i)
                {
                    const int chunk = (i + t) % kChunks;
                    RawChunkClient record;
                    storage->readChunk({chunk, -chunk}, record);
                    if (blobOfRecord(record) != expected[chunk] || (chunk == 0 && !sameObjects(record, held)))
                        ++wrong;
                }
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Saves on the main thread while three threads read: every read gives one of the records saved
// for the chunk, never a mix, and once the saves are done the last one, sharing its objects.
TEST_P(MapStorageThreadTest, ReadsWhileTheMainThreadSavesGiveWholeRecords)
{
    constexpr int kChunks = 8;
    constexpr int kSaves = 40;
    // Version v of chunk i; seeds apart by 17 put their parts in other sections.
    const auto versionOf = [](int i, int v) { return makeTestRecord(i + 17 * (v % 3)); };
    const auto save = [&](int v, std::vector<RawChunkClient>& records) {
        records.clear();
        ChangeBatch<RawChunkClient> batch;
        for (int i = 0; i < kChunks; ++i)
        {
            records.push_back(versionOf(i, v));
            batch.addChunk({i, i - 3}, records.back());
        }
        storage->writeChanges(batch);
    };
    std::vector<RawChunkClient> held;
    save(0, held);
    std::vector<std::vector<std::string>> blobs(kChunks);
    for (int i = 0; i < kChunks; ++i)
        for (int v = 0; v < 3; ++v)
            blobs[i].push_back(blobOfRecord(versionOf(i, v)));

    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&, t] {
            for (int n = t; !done.load(); ++n)
            {
                const int i = n % kChunks;
                RawChunkClient record;
                storage->readChunk({i, i - 3}, record);
                const std::string blob = blobOfRecord(record);
                if (std::find(blobs[i].begin(), blobs[i].end(), blob) == blobs[i].end())
                    ++wrong;
            }
        });
    for (int v = 1; v <= kSaves; ++v)
    {
        // Every other save keeps its records alive, as chunks still in the game do.
        std::vector<RawChunkClient> records;
        save(v, v % 2 == 0 ? held : records);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    done.store(true);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    for (int i = 0; i < kChunks; ++i)
    {
        RawChunkClient record;
        storage->readChunk({i, i - 3}, record);
        EXPECT_TRUE(sameObjects(record, held[i])) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MapStorageThreadTest,
                         ::testing::Values(MapStorage::kRegionFiles, MapStorage::kKeyValueStore, MapStorage::kMemory));
}
