/*
 * Stresses one VoxelMemoryPool from five threads. Four take, fill, check and return arrays while a
 * fifth keeps pushing the idle bytes over the limit, so lists are emptied while others use them.
 * Once all are joined, the counts must add up.
 */
#include "logic/voxel/VoxelMemoryPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace QUADRON
{
namespace
{
TEST(VoxelMemoryPoolThreads, FourThreadsChurnWhileAFifthTrims)
{
    VoxelMemoryPool pool;
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&pool, t] {
            // Two threads share each size, so they compete for the same list.
            const std::uint64_t size = t % 2 == 0 ? 4096 : 8000;
            for (int round = 0; round < 300; ++round)
            {
                auto* array = static_cast<std::uint8_t*>(pool.allocate(size));
                // Each array is this thread's alone until it goes back.
                std::memset(array, t, size);
                for (std::uint64_t i = 0; i < size; i += 512)
                    ASSERT_EQ(array[i], t);
                pool.recycle(array, size);
            }
        });
    }
    std::thread trimmer([&] {
        // Two of these make 10,000,002 idle bytes, enough to pass the limit by themselves.
        constexpr std::uint64_t big = 5'000'001;
        do
        {
            void* a = pool.allocate(big);
            void* b = pool.allocate(big);
            pool.recycle(a, big);
            pool.recycle(b, big);
        } while (!stop.load());
    });
    for (std::thread& thread : threads)
        thread.join();
    // The trimmer is stopped only after the four are done, so it runs beside them throughout.
    stop = true;
    trimmer.join();
    EXPECT_EQ(pool.memory_in_use(), 0u);
    EXPECT_LE(pool.memory_total(), VoxelMemoryPool::TrimThreshold);
}
}
}
