#include "client/mapstorage/MapStorageClient.h"

#include "tests/client/mapstorage/MapStorageTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace QUADRON
{
// Chunks are created on several threads at once: reads of one storage from four threads, some
// of the same chunks at the same time, each getting the stored content and sharing objects
// with the other readers of the chunk.
class MapStorageThreadTest : public ::testing::TestWithParam<std::int32_t>
{
};

TEST_P(MapStorageThreadTest, FourThreadsReadOneStorage)
{
    constexpr int kChunks = 8;
    constexpr int kRounds = 20;
    TemporaryMapFolder folder{"mapstorage-threads"};
    TestMapManager manager;
    std::string path = folder.file("map");
    if (GetParam() == MapStorage::kKeyValueStore)
        createEmptyDatabase(path);
    if (GetParam() == MapStorage::kMemory)
        path += "#MEMORY#";
    const auto storage = manager.newMapStorage(GetParam(), path.c_str(), false);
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

INSTANTIATE_TEST_SUITE_P(Kinds, MapStorageThreadTest,
                         ::testing::Values(MapStorage::kRegionFiles, MapStorage::kKeyValueStore, MapStorage::kMemory));
}
