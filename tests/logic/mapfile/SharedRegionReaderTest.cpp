#include "logic/mapfile/SharedRegionReader.h"

#include "logic/chunk/MapError.h"
#include "tests/logic/mapfile/MapFileTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

namespace QUADRON
{
namespace
{
constexpr int kThreads = 4;

// Chunk i of the test lies in one of four regions, blob i differing by index and version.
ChunkKey keyOf(int i)
{
    return makeChunkKey((i % 4) * 32 + i / 4, (i % 2) * -32 - i / 8);
}

std::string blobOf(int i, int version)
{
    return randomBytes(200 + static_cast<std::size_t>(i) * 37, static_cast<unsigned>(i * 10 + version));
}

class SharedRegionReaderTest : public ::testing::Test
{
protected:
    static constexpr int kChunks = 32;

    // Every chunk's record replaced by the version's; the regions are saved only when asked.
    static void change(MapFile<0>& file, int version, bool save)
    {
        MapFile<0>::WriteBatch batch(file);
        for (int i = 0; i < kChunks; ++i)
        {
            const std::string blob = blobOf(i, version);
            batch.putChunk(keyOf(i), blob.data(), blob.size());
        }
        if (save)
        {
            ASSERT_TRUE(file.writeChanges(batch));
        }
    }

    TemporaryMapFolder folder{"shared-region"};
};
}

// Threads that start at once on the same regions, none loaded yet, each read every chunk as
// stored, and a position of no region file reads as empty.
TEST_F(SharedRegionReaderTest, ThreadsLoadingTheSameRegionsAtOnceReadEveryChunkAsStored)
{
    {
        MapFile<0> writer(folder.path().string().c_str());
        change(writer, 0, true);
    }
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        MapFile<0> file(folder.path().string().c_str());
        std::mutex lock;
        SharedRegionReader reader(file, lock);
        std::atomic<int> ready{0};
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                ++ready;
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                for (int n = 0; n < kChunks; ++n)
                {
                    const int i = (n + t * 5) % kChunks;
                    if (bytesOfBuffer(reader.readChunk(keyOf(i))) != blobOf(i, 0))
                        ++wrong;
                }
                if (!reader.readChunk(makeChunkKey(9000, 9000)).empty())
                    ++wrong;
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}

// Records replaced under the lock while other threads read them: a read gives the record stored
// before the change or after it, whole, and once the changes are done only the last one.
TEST_F(SharedRegionReaderTest, ChangesWhileOthersReadLeaveEveryReadWhole)
{
    MapFile<0> file(folder.path().string().c_str());
    std::mutex lock;
    SharedRegionReader reader(file, lock);
    constexpr int kChanges = 300;
    std::atomic<int> changed{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    {
        std::lock_guard held(lock);
        change(file, 0, false);
    }
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int n = 0; changed.load() < kChanges; ++n)
            {
                const int i = (n + t * 7) % kChunks;
                const int before = changed.load();
                const std::string read = bytesOfBuffer(reader.readChunk(keyOf(i)));
                const int after = changed.load();
                bool known = false;
                for (int version = before; version <= after + 1 && !known; ++version)
                    known = read == blobOf(i, version);
                if (!known)
                    ++wrong;
            }
        });
    for (int version = 1; version <= kChanges; ++version)
    {
        {
            std::lock_guard held(lock);
            change(file, version, false);
        }
        changed.store(version);
        std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    for (int i = 0; i < kChunks; ++i)
        EXPECT_EQ(bytesOfBuffer(reader.readChunk(keyOf(i))), blobOf(i, kChanges)) << i;
}

// A damaged record raises as the file's own read does, and leaves the lock free and the other
// chunks of its region readable.
TEST_F(SharedRegionReaderTest, ADamagedRecordRaisesAndLeavesTheLockFree)
{
    const std::string good = blobOf(1, 0);
    const std::string damaged = blobOf(2, 0);
    {
        MapFile<0> writer(folder.path().string().c_str());
        MapFile<0>::WriteBatch batch(writer);
        batch.putChunk(makeChunkKey(0, 0), damaged.data(), damaged.size());
        batch.putChunk(makeChunkKey(0, 1), good.data(), good.size());
        ASSERT_TRUE(writer.writeChanges(batch));
    }
    // The first record starts right after the two header sectors: a byte inside its stream
    // flipped, past the length word and the compression byte.
    {
        std::fstream region(folder.file("r.0.0.mca"), std::ios::in | std::ios::out | std::ios::binary);
        region.seekg(8192 + 5 + 40);
        const char byte = static_cast<char>(region.get());
        region.seekp(8192 + 5 + 40);
        region.put(static_cast<char>(byte ^ 0x5A));
    }
    MapFile<0> file(folder.path().string().c_str());
    std::mutex lock;
    SharedRegionReader reader(file, lock);
    EXPECT_THROW(reader.readChunk(makeChunkKey(0, 0)), MapInvalidFormat);
    ASSERT_TRUE(lock.try_lock());
    lock.unlock();
    EXPECT_EQ(bytesOfBuffer(reader.readChunk(makeChunkKey(0, 1))), good);
}
}
