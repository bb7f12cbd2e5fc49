/*
 * Checks the bookkeeping of VoxelMemoryPool, which keeps returned arrays in lists by size and
 * hands them out again. Arrays in use and idle ones both count towards the total. Too many idle
 * bytes empty the lists, and an array the pool never handed out can still be returned to it. Each
 * case recycles what it still holds before its pool is destroyed.
 */
#include "logic/voxel/VoxelMemoryPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace QUADRON
{
namespace
{
TEST(VoxelMemoryPool, ArraysComeBackByExactSize)
{
    VoxelMemoryPool pool;
    void* small = pool.allocate(4096);
    void* large = pool.allocate(8000);
    EXPECT_EQ(pool.memory_in_use(), 12096u);
    EXPECT_EQ(pool.memory_total(), 12096u);

    pool.recycle(small, 4096);
    pool.recycle(large, 8000);
    EXPECT_EQ(pool.memory_in_use(), 0u);
    EXPECT_EQ(pool.memory_total(), 12096u);
    EXPECT_EQ(pool.allocate(8000), large);
    EXPECT_EQ(pool.allocate(4096), small);
    EXPECT_EQ(pool.idle_array_count(4096), 0u);
    // One byte more is a different size, so a new array is made and the total grows by 4097.
    void* other = pool.allocate(4097);
    EXPECT_NE(other, small);
    EXPECT_EQ(pool.memory_total(), 12096u + 4097u);
    pool.recycle(small, 4096);
    pool.recycle(large, 8000);
    pool.recycle(other, 4097);
}

TEST(VoxelMemoryPool, EachOfManySizesKeepsItsOwnArrays)
{
    VoxelMemoryPool pool;
    // Sizes met one by one, so that the pool's lists grow while earlier ones hold arrays.
    std::vector<std::pair<std::uint64_t, void*>> taken;
    for (std::uint64_t size = 64; size <= 64 * 40; size += 64)
        taken.emplace_back(size, pool.allocate(size));
    // Returned in reverse order, each array must still end up in the list of its own size.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        pool.recycle(it->second, it->first);
    for (const auto& [size, array] : taken)
    {
        EXPECT_EQ(pool.idle_array_count(size), 1u) << size;
        EXPECT_EQ(pool.allocate(size), array) << size;
    }
    EXPECT_EQ(pool.idle_array_count(65), 0u);
    for (const auto& [size, array] : taken)
        pool.recycle(array, size);
}

TEST(VoxelMemoryPool, MoreThanTenMillionIdleBytesEmptyEveryList)
{
    VoxelMemoryPool pool;
    constexpr std::uint64_t size = 1'000'000;
    std::vector<void*> arrays;
    for (int i = 0; i < 11; ++i)
        arrays.push_back(pool.allocate(size));
    // These 4096 idle bytes carry the sum past the ten million that the ten large arrays make.
    void* small = pool.allocate(4096);
    pool.recycle(small, 4096);
    for (int i = 0; i < 10; ++i)
        pool.recycle(arrays[i], size);
    // 10,004,096 idle bytes: over the line, so the lists of both sizes were emptied at once.
    EXPECT_EQ(pool.idle_array_count(size), 0u);
    EXPECT_EQ(pool.idle_array_count(4096), 0u);
    // The eleventh array is still in use, so trimming leaves it alone and it makes up the whole
    // total.
    EXPECT_EQ(pool.memory_in_use(), size);
    EXPECT_EQ(pool.memory_total(), size);

    void* fresh = pool.allocate(4096);
    EXPECT_EQ(pool.memory_total(), size + 4096);
    pool.recycle(fresh, 4096);
    pool.recycle(arrays[10], size);
    EXPECT_EQ(pool.idle_array_count(size), 1u);
}

TEST(VoxelMemoryPool, AnArrayOfAnotherPoolIsAdopted)
{
    VoxelMemoryPool before;
    void* array = before.allocate(64);
    VoxelMemoryPool pool;
    pool.recycle(array, 64);
    // This pool never counted the array as in use, so the count has to stay at 0.
    EXPECT_EQ(pool.memory_in_use(), 0u);
    EXPECT_EQ(pool.memory_total(), 64u);
    EXPECT_EQ(pool.allocate(64), array);
    pool.recycle(array, 64);
}
}
}
