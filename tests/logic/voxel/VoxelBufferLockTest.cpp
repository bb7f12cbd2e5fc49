/*
 * Checks that a thread wanting a VoxelBuffer's lock exclusively is not starved by threads that
 * keep retaking it shared. Four readers loop on the shared lock and bump two atomic counters while
 * inside. The writer takes the lock, samples the counters around a pause and hands the result
 * through a promise to the main thread, which waits for it with a time limit.
 */
#include "logic/voxel/VoxelBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace QUADRON
{
namespace
{
// Saves share a buffer's lock in a loop; the mesher's exclusive take must still get through,
// and while it waits and holds, no new reader gets in.
TEST(VoxelBufferLock, AWaitingWriterGetsInPastLoopingReadersAndHoldsThemBack)
{
    VoxelBuffer buffer;
    std::atomic<bool> stop{false};
    std::atomic<int> readersInside{0};
    std::atomic<long> readerEntries{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
    {
        readers.emplace_back([&] {
            while (!stop.load())
            {
                std::shared_lock lock(buffer.get_lock());
                readersInside.fetch_add(1);
                readerEntries.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                readersInside.fetch_sub(1);
            }
        });
    }
    // A hundred entries prove the readers are already looping when the writer starts to compete.
    while (readerEntries.load() < 100)
        std::this_thread::yield();

    std::promise<std::pair<int, long>> seen;
    std::thread writer([&] {
        std::unique_lock lock(buffer.get_lock());
        const int inside = readersInside.load();
        const long entries = readerEntries.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        seen.set_value({inside, readerEntries.load() - entries});
    });
    std::future<std::pair<int, long>> result = seen.get_future();
    const bool finished = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The readers must stop before the writer is joined: a starved writer then gets the lock, and
    // the case fails instead of hanging.
    stop = true;
    writer.join();
    for (std::thread& reader : readers)
        reader.join();
    ASSERT_TRUE(finished) << "the writer starved";
    EXPECT_EQ(result.get(), std::make_pair(0, 0L));
}
}
}
