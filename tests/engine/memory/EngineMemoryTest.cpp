/*
 * Checks that the engine's allocation functions work on one allocator shared by the whole process.
 */
#include "engine/memory/EngineMemory.h"
#include "engine/memory/MallocBinned.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
TEST(EngineMemory, AllThreadsShareOneGlobalAllocator)
{
    std::vector<MallocBinned*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it. Each thread writes only
    // its own element, so no lock is needed, and the joins come before any read.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = createGlobalMalloc(); });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(nullptr, seen[0]);
    for (MallocBinned* allocator : seen)
        EXPECT_EQ(seen[0], allocator);
}

TEST(EngineMemory, EntryPointsGoThroughTheGlobalAllocator)
{
    MallocBinned& allocator = *createGlobalMalloc();
    void* block = engineMalloc(100);
    ASSERT_NE(nullptr, block);
    std::uint64_t blockSize = 0;
    EXPECT_TRUE(allocator.BlockSizeOf(block, blockSize));
    // Blocks come in fixed sizes: 100 bytes take a block of 112, and 3000 take one of 3264. With
    // alignment 64, a request for 65 bytes is rounded up to 128.
    EXPECT_EQ(112u, blockSize);
    std::memset(block, 9, 100);

    void* grown = engineRealloc(block, 3000);
    ASSERT_NE(nullptr, grown);
    EXPECT_EQ(9, static_cast<char*>(grown)[99]);
    EXPECT_TRUE(allocator.BlockSizeOf(grown, blockSize));
    EXPECT_EQ(3264u, blockSize);

    void* aligned = engineMalloc(65, 64);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(aligned) % 64);
    EXPECT_TRUE(allocator.BlockSizeOf(aligned, blockSize));
    EXPECT_EQ(128u, blockSize);

    engineFree(aligned);
    engineFree(grown);
    engineFree(nullptr);
}
}
}
