/*
 * Checks that containers using SA take their storage from the engine's global allocator, by
 * passing their data pointers to ownedByEngineAllocator(). Reuse of a freed block, 64-byte
 * alignment and a count too large to allocate are checked as well.
 */
#include "engine/memory/MallocBinned.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace ZEPH
{
namespace
{
bool ownedByEngineAllocator(const void* pointer)
{
    std::uint64_t blockSize = 0;
    return createGlobalMalloc()->BlockSizeOf(const_cast<void*>(pointer), blockSize);
}

TEST(SA, HoldsNothingButItsVirtualDestructor)
{
    // The size of one pointer leaves room for the vtable pointer and no state, so allocators of
    // different element types can compare equal.
    EXPECT_EQ(sizeof(void*), sizeof(SA<int>));
    EXPECT_TRUE(SA<int>() == SA<double>());
}

TEST(SA, VectorGrowsInTheEngineAllocator)
{
    std::vector<int, SA<int>> numbers;
    for (int i = 0; i < 10000; ++i)
        numbers.push_back(i);
    EXPECT_TRUE(ownedByEngineAllocator(numbers.data()));
    long long sum = 0;
    for (int value : numbers)
        sum += value;
    // 0 + 1 + ... + 9999 = 9999 * 10000 / 2 = 49995000, so no element was lost while the vector
    // grew.
    EXPECT_EQ(49995000, sum);
}

TEST(SA, FreedStorageGoesBackToItsClass)
{
    const void* storage = nullptr;
    {
        std::vector<int, SA<int>> numbers(100);
        storage = numbers.data();
    }
    // The same count asks for the same byte size, so the block freed at the end of the scope above
    // is handed out again.
    std::vector<int, SA<int>> next(100);
    EXPECT_EQ(storage, next.data());
}

TEST(SA, MapNodesComeFromTheEngineAllocator)
{
    using Map = std::map<int, String, std::less<int>, SA<std::pair<const int, String>>>;
    Map names;
    for (int i = 0; i < 500; ++i)
        names[i] = String("a name long enough to leave the small-string buffer ") + String(std::to_string(i).c_str());
    EXPECT_TRUE(ownedByEngineAllocator(names[42].data()));
    EXPECT_EQ("a name long enough to leave the small-string buffer 499", names[499]);
    Map copy = names;
    names.clear();
    EXPECT_EQ(500u, copy.size());
    EXPECT_EQ("a name long enough to leave the small-string buffer 7", copy[7]);
}

TEST(SA, OverAlignedElementsKeepTheirAlignment)
{
    struct alignas(64) Line
    {
        char bytes[64];
    };
    std::vector<Line, SA<Line>> lines(3);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(lines.data()) % 64);
}

TEST(SA, ImpossibleCountThrows)
{
    SA<std::uint64_t> allocator;
    // SIZE_MAX / 4 elements of 8 bytes come to about twice SIZE_MAX, more than a byte count can
    // hold.
    EXPECT_THROW(static_cast<void>(allocator.allocate(SIZE_MAX / 4)), std::bad_array_new_length);
}
}
}
