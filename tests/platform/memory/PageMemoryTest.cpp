/*
 * Checks page allocation from the outside: alignment, zeroed content, writability, partial release
 * and refused sizes. Blocks are written over their full requested length, so a page that is not
 * mapped or not writable would end the test program. The caller keeps the size of a block, because
 * release needs it along with the pointer.
 */
#include "platform/memory/PageMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Platform
{
namespace
{
TEST(PageMemory, PageSizeIsAPowerOfTwo)
{
    const std::uint32_t page = PageMemory::pageSize();
    EXPECT_GE(page, 4096u);
    // A power of two has a single bit set, and subtracting one flips that bit and those below it:
    // 4096 & 4095 is 0, while 6144 & 6143 is 4096.
    EXPECT_EQ(0u, page & (page - 1));
}

TEST(PageMemory, HandsOutZeroedWritablePages)
{
    // One byte past three pages, so the request has to be rounded up to a fourth page.
    const std::uint64_t size = 3 * PageMemory::pageSize() + 1;
    auto* pages = static_cast<unsigned char*>(PageMemory::allocate(size));
    ASSERT_NE(nullptr, pages);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(pages) % PageMemory::pageSize());
    bool zero = true;
    for (std::uint64_t i = 0; i < size; ++i)
        zero = zero && pages[i] == 0;
    EXPECT_TRUE(zero);
    std::memset(pages, 0xFF, size);
    PageMemory::release(pages, size);
}

TEST(PageMemory, AlignsBeyondThePageSize)
{
    // 4 KiB, 64 KiB and 2 MiB: the larger two exceed a 4 KiB page, so page alignment alone would
    // not meet them.
    for (std::uint64_t alignment : {std::uint64_t(4096), std::uint64_t(1) << 16, std::uint64_t(1) << 21})
    {
        SCOPED_TRACE(alignment);
        void* pages = PageMemory::allocateAligned(10000, alignment);
        ASSERT_NE(nullptr, pages);
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(pages) % alignment);
        std::memset(pages, 1, 10000);
        // Release takes the requested 10000 bytes, not the alignment or a rounded size.
        PageMemory::release(pages, 10000);
    }
}

TEST(PageMemory, ReclaimablePagesStayMappedAndKeepWhatIsWrittenAfter)
{
    const std::uint64_t size = 4 * PageMemory::pageSize();
    auto* pages = static_cast<unsigned char*>(PageMemory::allocate(size));
    ASSERT_NE(nullptr, pages);
    std::memset(pages, 0x5A, size);
    PageMemory::markReclaimable(pages, size);
    // Each byte reads as what it was or as zero, until written again.
    bool oldOrZero = true;
    for (std::uint64_t i = 0; i < size; ++i)
        oldOrZero = oldOrZero && (pages[i] == 0x5A || pages[i] == 0);
    EXPECT_TRUE(oldOrZero);
    // Writing puts the pages back in use, so from here the content must hold again.
    std::memset(pages, 0x3C, size);
    bool kept = true;
    for (std::uint64_t i = 0; i < size; ++i)
        kept = kept && pages[i] == 0x3C;
    EXPECT_TRUE(kept);
    PageMemory::markReclaimable(nullptr, size);
    PageMemory::release(pages, size);
}

// A range asked for large pages reads zero and keeps its bytes, carved parts of it given back
// alone; the hint on nothing at all is ignored.
TEST(PageMemory, RangeAskedForLargePagesStaysPlainMemory)
{
    const std::uint64_t region = std::uint64_t(2) << 20;
    auto* pages = static_cast<unsigned char*>(PageMemory::allocateAligned(region, region));
    ASSERT_NE(nullptr, pages);
    PageMemory::preferLargePages(pages, region);
    PageMemory::preferLargePages(nullptr, region);
    EXPECT_EQ(0, pages[0]);
    EXPECT_EQ(0, pages[region - 1]);
    std::memset(pages, 0x6B, region);
    // With 4096-byte pages this is the last 64 KiB of the 2 MiB region. It is a whole number of
    // pages, so it can be given back without touching the bytes before it.
    const std::uint64_t tail = 16 * PageMemory::pageSize();
    PageMemory::release(pages + region - tail, tail);
    EXPECT_EQ(0x6B, pages[0]);
    EXPECT_EQ(0x6B, pages[region - tail - 1]);
    // The tail is already gone, so just the remaining length is released.
    PageMemory::release(pages, region - tail);
}

TEST(PageMemory, RefusalAnswersNull)
{
    EXPECT_EQ(nullptr, PageMemory::allocate(0));
    // 2^62 bytes is more than a process can map, so the system's refusal has to come back as null.
    EXPECT_EQ(nullptr, PageMemory::allocate(std::uint64_t(1) << 62));
    EXPECT_EQ(nullptr, PageMemory::allocateAligned(std::uint64_t(1) << 62, std::uint64_t(1) << 20));
    // Sizes whose rounding to pages would wrap, and none, above the page alignment too.
    for (const std::uint64_t size : {~std::uint64_t(0), ~std::uint64_t(0) - 4096, std::uint64_t(0)})
        EXPECT_EQ(nullptr, PageMemory::allocateAligned(size, std::uint64_t(1) << 20)) << size;
    PageMemory::release(nullptr, 4096);
}
}
}
