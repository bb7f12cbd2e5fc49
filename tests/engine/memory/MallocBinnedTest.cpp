#include "engine/memory/EngineMemory.h"
#include "engine/memory/MallocBinned.h"
#include "engine/memory/SanitizerPoisoning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
using Binned = ZEPH::MallocBinned;

constexpr std::uint64_t FourGiB = std::uint64_t(1) << 32;
constexpr std::uint32_t Page = 4096;

std::uintptr_t address(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// Each test gets an allocator of its own so that pools and the cache start empty.
class MallocBinned : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(4096u, Page) << "the expected sizes below assume 4 KiB pages";
        m_allocator = std::make_unique<Binned>(Page, FourGiB);
    }

    std::unique_ptr<Binned> m_allocator;
};

TEST_F(MallocBinned, HandsOutTheBlockOfTheRoundedRequest)
{
    struct Case
    {
        std::uint64_t size;
        std::uint32_t alignment;
        std::uint64_t blockSize;
        std::uint32_t addressMultiple;
    };
    const Case cases[] = {
        {0, 0, 16, 16},
        {1, 0, 16, 16},
        {16, 0, 16, 16},
        {17, 0, 32, 16},
        {33, 0, 48, 16},
        {1024, 0, 1024, 16},
        {1025, 0, 1152, 16},
        {4000, 0, 4096, 16},
        {4097, 0, 4672, 16},
        {21824, 0, 21824, 16},
        {21825, 0, 32768, 16},
        {32752, 0, 32768, 16},
        // Alignments below 16 count as 16.
        {5, 1, 16, 16},
        {20, 8, 32, 16},
        {20, 15, 32, 16},
        // Larger alignments round the size up to a multiple of themselves.
        {65, 64, 128, 64},
        {1, 64, 64, 64},
        // Above 1024 bytes every class lies on multiples of 64: a line-aligned object takes the
        // class of its size.
        {1088, 64, 1152, 64},
        {4800, 64, 5440, 64},
        {4000, 4096, 4096, 4096},
        {10000, 4096, 16384, 4096},
        // From 32768 bytes on: whole pages, the block as large as the rounded request.
        {32753, 0, 32768, Page},
        {32768, 0, 32768, Page},
        {40000, 0, 40000, Page},
        {1u << 20, 0, 1u << 20, Page},
        {100, 65536, 65536, 65536},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << " alignment " << c.alignment);
        void* block = m_allocator->Malloc(c.size, c.alignment);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, address(block) % c.addressMultiple);
        std::uint64_t blockSize = 0;
        EXPECT_TRUE(m_allocator->BlockSizeOf(block, blockSize));
        EXPECT_EQ(c.blockSize, blockSize);
        std::memset(block, 0xA5, c.size);
        m_allocator->Free(block);
    }
}

TEST_F(MallocBinned, LineAlignedRequestTakesTheBlockOfItsSize)
{
    // A block no larger than the unaligned request's: alignment costs no memory up to the pools' end.
    for (std::uint64_t size = 1; size < Binned::PooledSizeLimit; size += 61)
    {
        SCOPED_TRACE(size);
        void* plain = m_allocator->Malloc(size, 0);
        void* aligned = m_allocator->Malloc(size, 64);
        ASSERT_NE(nullptr, plain);
        ASSERT_NE(nullptr, aligned);
        EXPECT_EQ(0u, address(aligned) % 64);
        std::uint64_t plainSize = 0;
        std::uint64_t alignedSize = 0;
        EXPECT_TRUE(m_allocator->BlockSizeOf(plain, plainSize));
        EXPECT_TRUE(m_allocator->BlockSizeOf(aligned, alignedSize));
        EXPECT_LE(alignedSize, std::max<std::uint64_t>(plainSize, (size + 63) & ~std::uint64_t(63)));
        m_allocator->Free(plain);
        m_allocator->Free(aligned);
    }
}

TEST_F(MallocBinned, LargeBlockTakesWholePages)
{
    void* block = m_allocator->Malloc(40000, 0);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, address(block) % Page);
    m_allocator->Free(block);
    // The freed pages land in the cache, so its size shows what the system gave.
    EXPECT_EQ(1u, m_allocator->cachedBlockCount());
    EXPECT_EQ(40960u, m_allocator->cachedByteCount());
}

TEST_F(MallocBinned, BlocksOfOneClassNeverOverlap)
{
    // 21824-byte blocks come three to a pool, so this crosses pools and exhausts them.
    std::vector<char*> blocks;
    for (int i = 0; i < 10; ++i)
    {
        blocks.push_back(static_cast<char*>(m_allocator->Malloc(20000, 0)));
        ASSERT_NE(nullptr, blocks.back());
        std::memset(blocks.back(), i, 20000);
    }
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            if (i != j)
            {
                EXPECT_TRUE(blocks[i] + 21824 <= blocks[j] || blocks[j] + 21824 <= blocks[i]);
            }
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(char(i), blocks[i][0]);
        EXPECT_EQ(char(i), blocks[i][19999]);
        m_allocator->Free(blocks[i]);
    }
}

// Fresh pools are carved side by side from 2 MiB-aligned regions: thirty-two pools of 16 pages
// fill the first region exactly, so large pages can cover them.
TEST_F(MallocBinned, FreshPoolsLieSideBySideInOneAlignedRegion)
{
    // 21824-byte blocks come three to a pool of 16 pages.
    std::vector<void*> blocks;
    std::vector<std::uintptr_t> regions;
    for (int i = 0; i < 32 * 3; ++i)
    {
        blocks.push_back(m_allocator->Malloc(20000, 0));
        ASSERT_NE(nullptr, blocks.back());
        regions.push_back(address(blocks.back()) >> 21);
    }
    EXPECT_EQ(96, std::count(regions.begin(), regions.end(), regions.front()));
    for (void* block : blocks)
        m_allocator->Free(block);
}

// Pools of many sizes, some smaller than 64 KiB, run past the ends of several regions: no two
// blocks share a byte, each answers its own size, and all of them go back.
TEST_F(MallocBinned, PoolsOfMixedSizesAcrossRegionEndsStayApart)
{
    struct Held
    {
        unsigned char* block;
        std::uint64_t size;
        unsigned char fill;
    };
    std::vector<Held> held;
    const std::uint64_t sizes[] = {5000, 9000, 12000, 16500, 20000, 24000, 30000};
    for (int round = 0; round < 40; ++round)
        for (const std::uint64_t size : sizes)
        {
            auto* block = static_cast<unsigned char*>(m_allocator->Malloc(size, 0));
            ASSERT_NE(nullptr, block);
            const auto fill = static_cast<unsigned char>(held.size() * 7 + 1);
            std::memset(block, fill, size);
            held.push_back({block, size, fill});
        }
    for (const Held& h : held)
    {
        std::uint64_t blockSize = 0;
        ASSERT_TRUE(m_allocator->BlockSizeOf(h.block + h.size - 1, blockSize));
        EXPECT_GE(blockSize, h.size);
        EXPECT_EQ(h.fill, h.block[0]);
        EXPECT_EQ(h.fill, h.block[h.size - 1]);
    }
    for (const Held& h : held)
        m_allocator->Free(h.block);
    m_allocator->flushThreadCache();
    EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
    EXPECT_TRUE(m_allocator->CheckHeap());
}

namespace
{
// 4096-byte blocks, sixteen to a pool, fill pools side by side over the given number of large
// pages; answered in the order handed out.
std::vector<void*> fillPoolLargePages(Binned& allocator, std::uint32_t largePages)
{
    const std::uint32_t pools = largePages * std::uint32_t(Binned::LargePageSize / 65536);
    std::vector<void*> blocks;
    for (std::uint32_t i = 0; i < pools * 16; ++i)
        blocks.push_back(allocator.Malloc(4096, 0));
    return blocks;
}

void freeBlocksAndFlush(Binned& allocator, const std::vector<void*>& blocks)
{
    for (void* block : blocks)
        allocator.Free(block);
    allocator.flushThreadCache();
}
}

// Emptied pools are kept; their memory goes back only a whole large page at a time, once no
// pool in it is used: a large page with one pool in use keeps its free pools resident.
TEST_F(MallocBinned, FreePoolsGoBackOneWholeLargePageAtATime)
{
    // A large page and a half of pools: the second large page is carved only in part.
    std::vector<void*> blocks = fillPoolLargePages(*m_allocator, 1);
    for (int i = 0; i < 16 * 16; ++i)
        blocks.push_back(m_allocator->Malloc(4096, 0));
    const auto [low, high] = std::minmax_element(blocks.begin(), blocks.end());
    ASSERT_EQ((address(*low) >> 21) + 1, address(*high) >> 21) << "the pools span two large pages";
    void* const keep = *high;
    std::vector<void*> rest = blocks;
    rest.erase(std::find(rest.begin(), rest.end(), keep));

    freeBlocksAndFlush(*m_allocator, rest);
    EXPECT_EQ(47u * 65536, m_allocator->freePoolByteCount());
    EXPECT_EQ(15u * 65536, m_allocator->residentFreePoolByteCount()) << "only the partly used large page stays";
    EXPECT_TRUE(m_allocator->CheckHeap());
    freeBlocksAndFlush(*m_allocator, {keep});
    EXPECT_EQ(48u * 65536, m_allocator->freePoolByteCount());
    EXPECT_EQ(0u, m_allocator->residentFreePoolByteCount());
    EXPECT_TRUE(m_allocator->CheckHeap());

    // The same pools are made again over both large pages, every byte of them usable.
    std::vector<void*> again;
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        again.push_back(m_allocator->Malloc(4096, 0));
        std::memset(again.back(), 0x3C, 4096);
    }
    EXPECT_EQ(0u, m_allocator->freePoolByteCount());
    auto poolsOf = [](std::vector<void*> held)
    {
        for (void*& block : held)
            block = reinterpret_cast<void*>(address(block) & ~std::uintptr_t(65535));
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        return held;
    };
    EXPECT_EQ(poolsOf(blocks), poolsOf(again));
    EXPECT_TRUE(std::all_of(again.begin(), again.end(), [](void* b) { return static_cast<unsigned char*>(b)[4095] == 0x3C; }));
    freeBlocksAndFlush(*m_allocator, again);
    EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
    EXPECT_TRUE(m_allocator->CheckHeap());
}

// Free pools kept resident in large pages still in use are bounded: beyond the bound each goes
// back alone.
TEST_F(MallocBinned, ResidentFreePoolsStayWithinTheirBound)
{
    constexpr std::uint32_t LargePages = Binned::FreePoolResidentByteLimit / Binned::LargePageSize + 4;
    std::vector<void*> blocks = fillPoolLargePages(*m_allocator, LargePages);
    // One block in use in every large page.
    std::vector<void*> kept;
    std::vector<void*> rest;
    std::vector<std::uintptr_t> seen;
    for (void* block : blocks)
    {
        const std::uintptr_t largePage = address(block) >> 21;
        const bool first = std::find(seen.begin(), seen.end(), largePage) == seen.end();
        if (first)
            seen.push_back(largePage);
        (first ? kept : rest).push_back(block);
    }
    ASSERT_EQ(LargePages, kept.size());
    freeBlocksAndFlush(*m_allocator, rest);
    EXPECT_EQ(Binned::FreePoolResidentByteLimit, m_allocator->residentFreePoolByteCount());
    EXPECT_EQ((LargePages * 32u - LargePages) * 65536u, m_allocator->freePoolByteCount());
    EXPECT_TRUE(m_allocator->CheckHeap());
    freeBlocksAndFlush(*m_allocator, kept);
    EXPECT_EQ(0u, m_allocator->residentFreePoolByteCount());
    EXPECT_EQ(LargePages * 32u * 65536u, m_allocator->freePoolByteCount());
    EXPECT_TRUE(m_allocator->CheckHeap());
}

TEST_F(MallocBinned, FreedBlockIsHandedOutAgain)
{
    void* keep = m_allocator->Malloc(100, 0);
    void* first = m_allocator->Malloc(100, 0);
    m_allocator->Free(first);
    EXPECT_EQ(first, m_allocator->Malloc(100, 0));
    EXPECT_EQ(0u, m_allocator->freePoolByteCount()) << "a pool with a block in use stays";
    m_allocator->Free(first);
    m_allocator->Free(keep);
}

// Over-aligned blocks the threads keep come back from the thread's cache as plain ones do,
// still aligned: an object made and freed again does not walk its pool to the next block.
TEST_F(MallocBinned, FreedOverAlignedBlockIsHandedOutAgain)
{
    struct Case
    {
        std::uint64_t size;
        std::uint32_t alignment;
    };
    const Case cases[] = {{1088, 64}, {100, 128}, {4000, 4096}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << " alignment " << c.alignment);
        void* keep = m_allocator->Malloc(c.size, c.alignment);
        void* first = m_allocator->Malloc(c.size, c.alignment);
        ASSERT_NE(nullptr, first);
        m_allocator->Free(first);
        void* again = m_allocator->Malloc(c.size, c.alignment);
        EXPECT_EQ(first, again);
        EXPECT_EQ(0u, address(again) % c.alignment);
        m_allocator->Free(again);
        m_allocator->Free(keep);
    }
}

TEST_F(MallocBinned, EmptiedPoolIsKeptAndReused)
{
    void* first = m_allocator->Malloc(2000, 0);
    m_allocator->Free(first);
    m_allocator->flushThreadCache();
    EXPECT_EQ(65536u, m_allocator->freePoolByteCount());
    EXPECT_EQ(0u, m_allocator->cachedBlockCount()) << "pools are not large blocks";

    // The class's next pool is the kept pages: the same first block, and none is kept.
    void* again = m_allocator->Malloc(2000, 0);
    EXPECT_EQ(first, again);
    EXPECT_EQ(0u, m_allocator->freePoolByteCount());
    m_allocator->Free(again);
}

// Actors and effects made and destroyed by the hundred empty more pools at once than the
// resident part of the cache holds: the rest are kept too, and come back as the same pages.
TEST_F(MallocBinned, BlocksFreedBeyondTheResidentLimitAreKeptAndReused)
{
    constexpr std::uint32_t Blocks = 2 * Binned::CacheResidentByteLimit / 65536;
    std::vector<void*> blocks;
    for (std::uint32_t i = 0; i < Blocks; ++i)
        blocks.push_back(m_allocator->Malloc(65536, 0));
    for (void* block : blocks)
        std::memset(block, 0x77, 65536);
    for (void* block : blocks)
        m_allocator->Free(block);
    EXPECT_EQ(Blocks, m_allocator->cachedBlockCount());
    EXPECT_EQ(std::uint64_t(Blocks) * 65536u, m_allocator->cachedByteCount());

    std::vector<void*> again;
    for (std::uint32_t i = 0; i < Blocks; ++i)
    {
        again.push_back(m_allocator->Malloc(65536, 0));
        std::memset(again.back(), 0x11, 65536);
    }
    EXPECT_EQ(0u, m_allocator->cachedBlockCount());
    std::sort(blocks.begin(), blocks.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(blocks, again);
    for (void* block : again)
        m_allocator->Free(block);
}

TEST_F(MallocBinned, CacheTakesBackBlocksOfAtMost64KiB)
{
    void* large = m_allocator->Malloc(65537, 0);
    m_allocator->Free(large);
    EXPECT_EQ(0u, m_allocator->cachedBlockCount());

    void* exact = m_allocator->Malloc(65536, 0);
    m_allocator->Free(exact);
    EXPECT_EQ(1u, m_allocator->cachedBlockCount());
    EXPECT_EQ(65536u, m_allocator->cachedByteCount());
}

TEST_F(MallocBinned, LargerBlocksHaveACacheOfTheirOwn)
{
    struct Case
    {
        std::uint64_t size;
        bool kept;
    };
    const Case cases[] = {
        {65537, true},
        {300000, true},
        {ZEPH::LargeBlockCache::BlockLimit, true},
        {ZEPH::LargeBlockCache::BlockLimit + 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "size " << c.size);
        const auto allocator = std::make_unique<Binned>(Page, FourGiB);
        void* block = allocator->Malloc(c.size, 0);
        ASSERT_NE(nullptr, block);
        std::memset(block, 0x5A, c.size);
        allocator->Free(block);
        EXPECT_EQ(0u, allocator->cachedBlockCount());
        EXPECT_EQ(c.kept ? 1u : 0u, allocator->cachedLargeBlockCount());
        EXPECT_EQ(c.kept ? (c.size + Page - 1) / Page * Page : 0u, allocator->cachedLargeByteCount());
        if (!c.kept)
            continue;
        void* again = allocator->Malloc(c.size, 0);
        EXPECT_EQ(block, again);
        EXPECT_EQ(0u, allocator->cachedLargeBlockCount());
        allocator->Free(again);
    }
}

TEST_F(MallocBinned, LargeBlockCacheGivesBackItsOldestBeyondItsBounds)
{
    struct Case
    {
        std::uint64_t size;
        std::uint32_t freed;
        std::uint32_t kept;
    };
    using Large = ZEPH::LargeBlockCache;
    const Case cases[] = {
        {131072, Large::Capacity + 2, Large::Capacity},
        {Large::BlockLimit, 5, static_cast<std::uint32_t>(Large::ByteLimit / Large::BlockLimit)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "size " << c.size);
        const auto allocator = std::make_unique<Binned>(Page, FourGiB);
        std::vector<void*> blocks;
        for (std::uint32_t i = 0; i < c.freed; ++i)
            blocks.push_back(allocator->Malloc(c.size, 0));
        for (void* block : blocks)
            allocator->Free(block);
        EXPECT_EQ(c.kept, allocator->cachedLargeBlockCount());
        EXPECT_EQ(c.kept * c.size, allocator->cachedLargeByteCount());

        // The kept blocks are the ones freed last, handed out newest first.
        for (std::uint32_t i = c.freed; i-- > c.freed - c.kept;)
        {
            void* again = allocator->Malloc(c.size, 0);
            EXPECT_EQ(blocks[i], again) << i;
            allocator->Free(again);
            EXPECT_EQ(blocks[i], allocator->Malloc(c.size, 0));
        }
        EXPECT_EQ(0u, allocator->cachedLargeBlockCount());
        for (std::uint32_t i = c.freed - c.kept; i < c.freed; ++i)
            allocator->Free(blocks[i]);
    }
}

// Every size class path hands out zero bytes, also when the block was written and freed before:
// small blocks, page pools, a large block taken back from the cache and one too large for it.
TEST_F(MallocBinned, ZeroedBlocksReadZeroAfterTheirBytesWereUsed)
{
    const auto allZero = [](const void* block, std::uint64_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(block);
        return std::all_of(bytes, bytes + size, [](std::uint8_t byte) { return byte == 0; });
    };
    for (const std::uint64_t size : {std::uint64_t(24), std::uint64_t(3000), std::uint64_t(6000),
                                     std::uint64_t(40000), std::uint64_t(65536), std::uint64_t(300000)})
    {
        SCOPED_TRACE(size);
        for (int round = 0; round < 2; ++round)
        {
            void* block = m_allocator->MallocZeroed(size, 0);
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(allZero(block, size));
            std::memset(block, 0xA5, size);
            m_allocator->Free(block);
        }
    }
    // A written 64 KiB block taken back from the cache is cleared.
    void* cached = m_allocator->Malloc(65536, 0);
    std::memset(cached, 0x5A, 65536);
    m_allocator->Free(cached);
    void* again = m_allocator->MallocZeroed(65536, 0);
    EXPECT_EQ(again, cached);
    EXPECT_TRUE(allZero(again, 65536));
    m_allocator->Free(again);
}

TEST_F(MallocBinned, CachedBlockIsReusedOnlyWithinFourThirdsOfTheRequest)
{
    struct Case
    {
        std::uint64_t size;
        bool reused;
    };
    // The cache holds one 65536-byte block; a request's pages must be at least 3/4 of it.
    const Case cases[] = {
        {40000, false},       // 40960 bytes of pages: 65536 is more than 4/3 of it
        {49152, true},        // exactly 4/3
        {49153, true},
        {65536, true},
        {65537, false},       // too small for the request
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "size " << c.size);
        const auto allocator = std::make_unique<Binned>(Page, FourGiB);
        void* cached = allocator->Malloc(65536, 0);
        allocator->Free(cached);
        ASSERT_EQ(1u, allocator->cachedBlockCount());

        void* block = allocator->Malloc(c.size, 0);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(c.reused, block == cached);
        EXPECT_EQ(c.reused ? 0u : 1u, allocator->cachedBlockCount());
        std::memset(block, 1, c.size);
        allocator->Free(block);
        // A reused block goes back with all its pages.
        if (c.reused)
        {
            EXPECT_EQ(65536u, allocator->cachedByteCount());
        }
    }
}

TEST_F(MallocBinned, FullCacheReleasesItsNewestBlockFirst)
{
    std::vector<void*> blocks;
    for (std::uint32_t i = 0; i <= Binned::CacheCapacity; ++i)
        blocks.push_back(m_allocator->Malloc(65536, 0));
    for (void* block : blocks)
        m_allocator->Free(block);
    EXPECT_EQ(Binned::CacheCapacity, m_allocator->cachedBlockCount());
    EXPECT_EQ(Binned::CacheCapacity * 65536u, m_allocator->cachedByteCount());

    // The oldest entry is found first; the next-to-last freed block was the one given back.
    std::vector<void*> again;
    for (std::uint32_t i = 0; i < Binned::CacheCapacity; ++i)
        again.push_back(m_allocator->Malloc(65536, 0));
    EXPECT_EQ(0u, m_allocator->cachedBlockCount());
    for (std::uint32_t i = 0; i < Binned::CacheCapacity - 1; ++i)
        EXPECT_NE(again.end(), std::find(again.begin(), again.end(), blocks[i])) << i;
    EXPECT_NE(again.end(), std::find(again.begin(), again.end(), blocks.back()));
    for (void* block : again)
        m_allocator->Free(block);
}

TEST_F(MallocBinned, SizedFreeGivesTheBlockBackAsFreeDoes)
{
    // Within the threads' caches, in pools above them, and large blocks of both caches.
    for (const std::uint64_t size : {std::uint64_t(0), std::uint64_t(1), std::uint64_t(16), std::uint64_t(17),
                                     std::uint64_t(1000), std::uint64_t(1152), std::uint64_t(4096),
                                     std::uint64_t(4097), std::uint64_t(21824), std::uint64_t(40000),
                                     std::uint64_t(300000)})
    {
        SCOPED_TRACE(size);
        void* block = m_allocator->Malloc(size, 0);
        ASSERT_NE(nullptr, block);
        std::memset(block, 0xA5, size);
        m_allocator->FreeSized(block, size);
        void* again = m_allocator->Malloc(size, 0);
        EXPECT_EQ(block, again);
        m_allocator->FreeSized(again, size);
    }
    m_allocator->FreeSized(nullptr, 16);
    m_allocator->flushThreadCache();
    EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
}

TEST_F(MallocBinned, SizedFreeOfAnOverAlignedBlockGivesItBackToItsClass)
{
    // A line-aligned layer, alignments only larger classes meet, and a block above the caches.
    struct Case
    {
        std::uint64_t size;
        std::uint32_t alignment;
    };
    for (const Case c : {Case{1088, 64}, Case{100, 64}, Case{1000, 256}, Case{3000, 4096},
                         Case{40000, 64}})
    {
        SCOPED_TRACE(testing::Message() << c.size << " aligned to " << c.alignment);
        void* block = m_allocator->Malloc(c.size, c.alignment);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(block) % c.alignment);
        std::memset(block, 0xA5, c.size);
        m_allocator->FreeSized(block, c.size, c.alignment);
        void* again = m_allocator->Malloc(c.size, c.alignment);
        EXPECT_EQ(block, again);
        m_allocator->FreeSized(again, c.size, c.alignment);
    }
    m_allocator->flushThreadCache();
    EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
}

TEST_F(MallocBinned, ReallocKeepsContentsAndMovesAsItMust)
{
    struct Case
    {
        std::uint64_t from;
        std::uint64_t to;
        bool inPlace;
    };
    const Case cases[] = {
        {100, 100, false},             // pooled blocks always move
        {100, 20, false},
        {100, 5000, false},
        {20 * Page, 60000, true},      // 81920 bytes of pages: 3 × 60000 ≥ 2 × 81920
        {20 * Page, 54614, true},
        {20 * Page, 50000, false},     // too much of the pages would lie idle
        {20 * Page, 20 * Page, true},
        {20 * Page, 20 * Page + 1, false},
        {20 * Page, 1000, false},
        {40000, 40960, true},          // the rest of the last page is free to grow into
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        auto* block = static_cast<unsigned char*>(m_allocator->Malloc(c.from, 0));
        ASSERT_NE(nullptr, block);
        for (std::uint64_t i = 0; i < c.from; ++i)
            block[i] = static_cast<unsigned char>(i * 7);
        auto* resized = static_cast<unsigned char*>(m_allocator->Realloc(block, c.to, 0));
        ASSERT_NE(nullptr, resized);
        EXPECT_EQ(c.inPlace, resized == block);
        const std::uint64_t kept = std::min(c.from, c.to);
        bool same = true;
        for (std::uint64_t i = 0; i < kept; ++i)
            same = same && resized[i] == static_cast<unsigned char>(i * 7);
        EXPECT_TRUE(same);
        std::uint64_t blockSize = 0;
        EXPECT_TRUE(m_allocator->BlockSizeOf(resized, blockSize));
        EXPECT_GE(blockSize, c.to);
        std::memset(resized, 0, c.to);
        m_allocator->Free(resized);
    }
}

TEST_F(MallocBinned, ReallocOfNullAllocatesAndToZeroFrees)
{
    void* block = m_allocator->Realloc(nullptr, 17, 0);
    ASSERT_NE(nullptr, block);
    std::uint64_t blockSize = 0;
    EXPECT_TRUE(m_allocator->BlockSizeOf(block, blockSize));
    EXPECT_EQ(32u, blockSize);

    EXPECT_EQ(nullptr, m_allocator->Realloc(block, 0, 0));
    m_allocator->flushThreadCache();
    // The pool's only block is gone, so the pool is kept free.
    EXPECT_EQ(65536u, m_allocator->freePoolByteCount());
}

TEST_F(MallocBinned, IgnoresNullAndForeignPointers)
{
    void* own = m_allocator->Malloc(64, 0);
    int onStack = 0;
    void* fromCHeap = std::malloc(64);
    std::uint64_t blockSize = 0;

    m_allocator->Free(nullptr);
    m_allocator->Free(&onStack);
    m_allocator->Free(fromCHeap);
    EXPECT_FALSE(m_allocator->BlockSizeOf(nullptr, blockSize));
    EXPECT_FALSE(m_allocator->BlockSizeOf(&onStack, blockSize));
    EXPECT_FALSE(m_allocator->BlockSizeOf(fromCHeap, blockSize));
    EXPECT_EQ(nullptr, m_allocator->Realloc(fromCHeap, 128, 0));

    // Its own block is untouched and still its own.
    EXPECT_TRUE(m_allocator->BlockSizeOf(own, blockSize));
    EXPECT_EQ(64u, blockSize);
    EXPECT_EQ(0u, m_allocator->freePoolByteCount());
    m_allocator->Free(own);
    std::free(fromCHeap);
}

TEST_F(MallocBinned, PointerPastAPoolIsNotItsOwn)
{
    // 21824-byte blocks come three to a pool of 16 pages, handed out from the pool's end; this
    // allocator has no other pool, so the page after this one belongs to someone else.
    auto* block = static_cast<char*>(m_allocator->Malloc(20000, 0));
    ASSERT_NE(nullptr, block);
    const std::uintptr_t poolStart = address(block) - 2 * 21824;
    std::uint64_t blockSize = 0;
    EXPECT_TRUE(m_allocator->BlockSizeOf(block + 21000, blockSize));
    EXPECT_FALSE(m_allocator->BlockSizeOf(reinterpret_cast<void*>(poolStart + 3 * 21824 + 4), blockSize));
    EXPECT_FALSE(m_allocator->BlockSizeOf(reinterpret_cast<void*>(poolStart + 16 * Page + 64), blockSize));
    m_allocator->Free(block);
}

TEST_F(MallocBinned, AnEmptiedPoolOwnsNoneOfItsPagesAnyMore)
{
    // The pool of 16 pages (see above) is kept free when its only block comes back; a pointer
    // into its first or a trailing page is then nobody's, and freeing it again is ignored.
    auto* block = static_cast<char*>(m_allocator->Malloc(20000, 0));
    ASSERT_NE(nullptr, block);
    auto* poolStart = block - 2 * 21824;
    m_allocator->Free(block);
    m_allocator->flushThreadCache();
    ASSERT_EQ(65536u, m_allocator->freePoolByteCount());
    std::uint64_t blockSize = 0;
    EXPECT_FALSE(m_allocator->BlockSizeOf(poolStart, blockSize));
    EXPECT_FALSE(m_allocator->BlockSizeOf(block, blockSize));
    m_allocator->Free(poolStart);
    m_allocator->Free(block);
    m_allocator->flushThreadCache();
    EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());

    // The kept pages make the class's next pool, whole again.
    EXPECT_EQ(block, m_allocator->Malloc(20000, 0));
    EXPECT_TRUE(m_allocator->BlockSizeOf(block + 100, blockSize));
    EXPECT_EQ(21824u, blockSize);
    m_allocator->Free(block);
}

// A lone 8 KiB block made and freed again: once its class has given an emptied pool back, it
// keeps the next one and hands the same block out of it again without setting a pool up. A
// second emptied pool of the class still goes back, and the kept one serves again after it has
// been used. Classes the threads keep are left as they were (see above).
TEST_F(MallocBinned, AClassThatGaveAPoolBackKeepsOneEmptiedPool)
{
    void* first = m_allocator->Malloc(8000, 0);
    ASSERT_NE(nullptr, first);
    m_allocator->Free(first);
    EXPECT_EQ(1u, m_allocator->freePoolByteCount() / 65536) << "the first emptied pool goes back";
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        EXPECT_EQ(first, m_allocator->Malloc(8000, 0));
        EXPECT_EQ(0u, m_allocator->freePoolByteCount() / 65536);
        m_allocator->Free(first);
        EXPECT_EQ(0u, m_allocator->freePoolByteCount() / 65536) << "the emptied pool is kept";
        EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
    }
    // Freeing the last block twice leaves the kept pool whole: it hands each block out once.
    m_allocator->Free(first);
    EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
    void* once = m_allocator->Malloc(8000, 0);
    void* twice = m_allocator->Malloc(8000, 0);
    EXPECT_EQ(first, once);
    EXPECT_NE(once, twice);
    m_allocator->Free(twice);
    m_allocator->Free(once);

    // Eight blocks a pool: sixteen fill the kept pool and one more, and both empty again.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<void*> blocks;
        for (int i = 0; i < 16; ++i)
            blocks.push_back(m_allocator->Malloc(8000, 0));
        EXPECT_EQ(0u, m_allocator->freePoolByteCount() / 65536);
        EXPECT_NE(std::find(blocks.begin(), blocks.end(), first), blocks.end()) << "the kept pool serves";
        for (void* block : blocks)
            m_allocator->Free(block);
        EXPECT_EQ(1u, m_allocator->freePoolByteCount() / 65536) << "one emptied pool is kept, the other goes back";
        EXPECT_EQ(65536u, m_allocator->freePoolByteCount());
        EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
    }
}

TEST_F(MallocBinned, PagesOfAnEmptiedPoolTakeNoFreeForItsClassAnyMore)
{
    // A pool of 2048-byte blocks, a class the threads keep, is kept free when its only block
    // comes back (the first handed out is its last). A pointer into a trailing page of it was
    // never handed out: freeing it is ignored, and once the pages make the next pool of another
    // class, none of them is handed out as a block of the old one.
    auto* block = static_cast<char*>(m_allocator->Malloc(2000, 0));
    ASSERT_NE(nullptr, block);
    auto* poolStart = block - 31 * 2048;
    m_allocator->Free(block);
    m_allocator->flushThreadCache();
    ASSERT_EQ(65536u, m_allocator->freePoolByteCount());
    m_allocator->Free(poolStart + 2 * Page);

    auto* other = static_cast<char*>(m_allocator->Malloc(8000, 0));
    ASSERT_TRUE(other >= poolStart && other < poolStart + 65536) << "the kept pages make the next pool";
    std::vector<void*> small;
    for (int i = 0; i < 32; ++i)
    {
        auto* next = static_cast<char*>(m_allocator->Malloc(2000, 0));
        EXPECT_TRUE(next < poolStart || next >= poolStart + 65536);
        small.push_back(next);
    }
    for (void* next : small)
        m_allocator->Free(next);
    m_allocator->Free(other);
    m_allocator->flushThreadCache();
    EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
    EXPECT_TRUE(m_allocator->CheckHeap());
}

TEST_F(MallocBinned, FreeingALargeBlockTwiceReleasesItOnce)
{
    void* large = m_allocator->Malloc(100000, 0);
    m_allocator->Free(large);
    m_allocator->Free(large);
    std::uint64_t blockSize = 0;
    EXPECT_FALSE(m_allocator->BlockSizeOf(large, blockSize));
}

#if defined(ZEPH_ADDRESS_SANITIZER)
TEST_F(MallocBinned, SanitizerSeesOverrunsAndUseAfterFree)
{
    struct Case
    {
        std::uint64_t size;
        std::uint64_t offset;
    };
    // Just past the request inside the same block, and past a large block's request.
    const Case overruns[] = {{40, 40}, {17, 20}, {40000, 40000}};
    for (const Case& c : overruns)
    {
        SCOPED_TRACE(c.size);
        auto* block = static_cast<volatile char*>(m_allocator->Malloc(c.size, 0));
        block[c.size - 1] = 1;
        EXPECT_DEATH(block[c.offset] = 1, "use-after-poison");
        m_allocator->Free(const_cast<char*>(block));
    }
    auto* kept = static_cast<volatile char*>(m_allocator->Malloc(64, 0));
    auto* freed = static_cast<volatile char*>(m_allocator->Malloc(64, 0));
    m_allocator->Free(const_cast<char*>(freed));
    EXPECT_DEATH(freed[8] = 1, "use-after-poison");
    // Freed by a thread that has ended since: back in its pool, and poisoned there too.
    auto* passed = static_cast<volatile char*>(m_allocator->Malloc(64, 0));
    std::thread([this, passed] { m_allocator->Free(const_cast<char*>(passed)); }).join();
    EXPECT_DEATH(passed[8] = 1, "use-after-poison");
    m_allocator->Free(const_cast<char*>(kept));
    // A block of an emptied pool its class keeps stays poisoned.
    const std::uint64_t freeBefore = m_allocator->freePoolByteCount();
    m_allocator->Free(m_allocator->Malloc(8000, 0));
    auto* inKeptPool = static_cast<volatile char*>(m_allocator->Malloc(8000, 0));
    m_allocator->Free(const_cast<char*>(inKeptPool));
    ASSERT_EQ(freeBefore, m_allocator->freePoolByteCount()) << "the pool is kept by its class";
    EXPECT_DEATH(inKeptPool[8] = 1, "use-after-poison");
}
#endif

TEST_F(MallocBinned, AnswersItsFixedQueries)
{
    EXPECT_TRUE(m_allocator->IsInternallyThreadSafe());
    EXPECT_TRUE(m_allocator->CheckHeap());
    EXPECT_STREQ("binned", m_allocator->GetAllocatorName());
}

// Out of memory: the report runs with the request, the caller gets null at once.
// The report runs with the allocator lock held and may allocate again: a small block must
// work, and a failing one must answer null without a report of its own.
std::vector<std::uint64_t> g_reportedSizes;
Binned* g_reportingAllocator = nullptr;
int g_reentryFaults = 0;

void recordReport(std::uint64_t size, std::uint32_t)
{
    g_reportedSizes.push_back(size);
    void* small = g_reportingAllocator->Malloc(64, 0);
    if (small == nullptr)
        ++g_reentryFaults;
    g_reportingAllocator->Free(small);
    if (g_reportingAllocator->Malloc(std::uint64_t(1) << 62, 0) != nullptr)
        ++g_reentryFaults;
}

TEST_F(MallocBinned, RequestThatCannotBeMetIsReportedAndAnswersNull)
{
    void* kept = m_allocator->Malloc(100000, 0);
    ASSERT_NE(nullptr, kept);
    std::memset(kept, 3, 100000);
    ZEPH::setOutOfMemoryReporter(&recordReport);
    g_reportedSizes.clear();
    g_reportingAllocator = m_allocator.get();

    const std::uint64_t beyondAnyMachine = std::uint64_t(1) << 62;
    EXPECT_EQ(nullptr, m_allocator->Malloc(beyondAnyMachine, 0));
    ASSERT_EQ(1u, g_reportedSizes.size());
    EXPECT_EQ(beyondAnyMachine, g_reportedSizes[0]);

    // A size whose rounding would wrap around must not turn into a tiny block.
    EXPECT_EQ(nullptr, m_allocator->Malloc(UINT64_MAX - 3, 0));
    EXPECT_EQ(2u, g_reportedSizes.size());

    // A failed move keeps the old block.
    EXPECT_EQ(nullptr, m_allocator->Realloc(kept, beyondAnyMachine, 0));
    EXPECT_EQ(3u, g_reportedSizes.size());
    ZEPH::setOutOfMemoryReporter(nullptr);
    EXPECT_EQ(0, g_reentryFaults);
    std::uint64_t blockSize = 0;
    EXPECT_TRUE(m_allocator->BlockSizeOf(kept, blockSize));
    EXPECT_EQ(3, static_cast<char*>(kept)[99999]);
    m_allocator->Free(kept);
}

// Threads allocating, filling, resizing, checking and freeing at once; any lost update of the
// pools or the hash shows as a block whose fill was overwritten. With a tiny address limit the
// hash has two buckets, so every page lands in a long chain of spare buckets.
void storm(ZEPH::MallocInterface& allocator, unsigned threadCount, int rounds)
{
    std::vector<std::thread> threads;
    std::vector<int> damaged(threadCount, 0);
    for (unsigned t = 0; t < threadCount; ++t)
    {
        threads.emplace_back(
            [&allocator, &damaged, t, rounds]()
            {
                std::mt19937 random(1234 + t);
                struct Live
                {
                    unsigned char* block;
                    std::uint32_t size;
                    unsigned char fill;
                };
                std::vector<Live> live;
                for (int round = 0; round < rounds; ++round)
                {
                    const std::uint32_t pick = random() % 100;
                    if (live.size() < 200 && pick < 55)
                    {
                        const std::uint32_t size = pick < 2 ? 32768 + random() % 200000 : random() % 2048;
                        auto fill = static_cast<unsigned char>(random());
                        auto* block = static_cast<unsigned char*>(allocator.Malloc(size, 0));
                        std::memset(block, fill, size);
                        live.push_back({block, size, fill});
                    }
                    else if (!live.empty())
                    {
                        const std::size_t index = random() % live.size();
                        Live& entry = live[index];
                        if (entry.size != 0 && (entry.block[0] != entry.fill || entry.block[entry.size - 1] != entry.fill))
                            ++damaged[t];
                        if (pick < 65)
                        {
                            const std::uint32_t size = random() % 4096;
                            entry.block = static_cast<unsigned char*>(allocator.Realloc(entry.block, size + 1, 0));
                            if (entry.size != 0 && entry.block[0] != entry.fill)
                                ++damaged[t];
                            entry.size = size + 1;
                            std::memset(entry.block, entry.fill, entry.size);
                        }
                        else
                        {
                            allocator.Free(entry.block);
                            entry = live.back();
                            live.pop_back();
                        }
                    }
                }
                for (Live& entry : live)
                    allocator.Free(entry.block);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (unsigned t = 0; t < threadCount; ++t)
        EXPECT_EQ(0, damaged[t]) << "thread " << t;
}

TEST_F(MallocBinned, ThreadsAllocatingAtOnceKeepTheirBlocksIntact)
{
    storm(*m_allocator, 4, 40000);
    // Everything was freed: the only pages left are in the cache.
    EXPECT_TRUE(m_allocator->CheckHeap());
}

TEST_F(MallocBinned, CollidingAddressKeysChainInSpareBuckets)
{
    const auto allocator = std::make_unique<Binned>(Page, std::uint64_t(1) << 20);
    storm(*allocator, 2, 20000);
}

TEST_F(MallocBinned, ThreadThatEndsHandsItsCacheBack)
{
    std::uint64_t inUseWhileRunning = 0;
    std::thread(
        [this, &inUseWhileRunning]
        {
            void* block = m_allocator->Malloc(2000, 0);
            m_allocator->Free(block);
            // The freed block and the rest of its batch wait in this thread's cache.
            inUseWhileRunning = m_allocator->pooledBlocksInUse();
            EXPECT_EQ(0u, m_allocator->freePoolByteCount());
        })
        .join();
    EXPECT_GT(inUseWhileRunning, 1u);
    EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
    // The pool emptied, so its pages are kept free.
    EXPECT_EQ(65536u, m_allocator->freePoolByteCount());
}

TEST_F(MallocBinned, FlushedThreadCacheLeavesNothingInUse)
{
    std::vector<void*> blocks;
    for (std::uint32_t size = 1; size <= 5000; size += 37)
        blocks.push_back(m_allocator->Malloc(size, 0));
    for (void* block : blocks)
        m_allocator->Free(block);
    EXPECT_GT(m_allocator->pooledBlocksInUse(), 0u);
    m_allocator->flushThreadCache();
    EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
}

TEST_F(MallocBinned, ThreadKeepsNoMoreThanItsBound)
{
    // Freeing far more blocks of one class than a cache may hold gives the surplus back.
    std::vector<void*> blocks;
    for (int i = 0; i < 2000; ++i)
        blocks.push_back(m_allocator->Malloc(48, 0));
    for (void* block : blocks)
        m_allocator->Free(block);
    EXPECT_LE(m_allocator->pooledBlocksInUse(), Binned::ThreadCacheBlockLimit);
    EXPECT_LE(m_allocator->pooledBlocksInUse() * 48, Binned::ThreadCacheClassBytes);
}

TEST_F(MallocBinned, ThreadForgetsTheCacheOfAnAllocatorThatWentAway)
{
    // Allocators made one after another often share an address; the second must not take
    // over the first one's cache.
    for (int round = 0; round < 3; ++round)
    {
        auto allocator = std::make_unique<Binned>(Page, FourGiB);
        void* block = allocator->Malloc(100, 0);
        allocator->Free(block);
        allocator->flushThreadCache();
        EXPECT_EQ(0u, allocator->pooledBlocksInUse());
    }
}

TEST_F(MallocBinned, ThreadOutlivingAnAllocatorDropsItsCache)
{
    auto shortLived = std::make_unique<Binned>(Page, FourGiB);
    std::promise<void> used;
    std::promise<void> destroyed;
    std::thread worker(
        [&]
        {
            shortLived->Free(shortLived->Malloc(100, 0));
            used.set_value();
            destroyed.get_future().wait();
            // Its cache of the allocator that is gone is dropped; this one gets a new cache.
            m_allocator->Free(m_allocator->Malloc(100, 0));
        });
    used.get_future().wait();
    shortLived.reset();
    destroyed.set_value();
    worker.join();
    EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
}

// Threads allocate blocks of random sizes and alignments, pass some to each other through a
// shared tray, and resize or free what they take from it; every block carries a fill that is
// checked whenever it changes hands, and at the end the survivors must not overlap.
struct Filled
{
    unsigned char* data;
    std::uint32_t size;
    std::uint32_t alignment;
    unsigned char fill;
};

bool intact(const Filled& block)
{
    return std::all_of(block.data, block.data + block.size, [&block](unsigned char byte) { return byte == block.fill; });
}

class Tray
{
public:
    void put(const Filled& block)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_blocks.push_back(block);
    }

    bool take(std::mt19937& random, Filled& block)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_blocks.empty())
            return false;
        const std::size_t index = random() % m_blocks.size();
        block = m_blocks[index];
        m_blocks[index] = m_blocks.back();
        m_blocks.pop_back();
        return true;
    }

    std::vector<Filled> m_blocks;

private:
    std::mutex m_lock;
};

void crossThreadStorm(Binned& allocator, unsigned threadCount, int rounds)
{
    constexpr std::uint32_t Alignments[] = {0, 0, 0, 0, 8, 16, 32, 64, 256, 4096};
    Tray tray;
    std::mutex survivorsLock;
    std::vector<Filled> survivors;
    std::vector<int> faults(threadCount, 0);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::mt19937 random(777 + t);
                auto pickSize = [&random]() -> std::uint32_t
                {
                    const std::uint32_t kind = random() % 100;
                    if (kind < 70)
                        return random() % 512;
                    if (kind < 97)
                        return random() % 8192;
                    return 32768 + random() % 50000;
                };
                auto fillNew = [&](Filled& block)
                {
                    const std::uint32_t alignment = std::max<std::uint32_t>(block.alignment, 16);
                    if (block.data == nullptr || address(block.data) % alignment != 0)
                        ++faults[t];
                    block.fill = static_cast<unsigned char>(random() | 1);
                    std::memset(block.data, block.fill, block.size);
                };
                std::vector<Filled> live;
                for (int round = 0; round < rounds; ++round)
                {
                    const std::uint32_t pick = random() % 100;
                    Filled block{};
                    if (pick < 40 && live.size() < 300)
                    {
                        block.size = pickSize();
                        block.alignment = Alignments[random() % std::size(Alignments)];
                        block.data = static_cast<unsigned char*>(allocator.Malloc(block.size, block.alignment));
                        fillNew(block);
                        live.push_back(block);
                    }
                    else if (pick < 55 && !live.empty())
                    {
                        const std::size_t index = random() % live.size();
                        tray.put(live[index]);
                        live[index] = live.back();
                        live.pop_back();
                    }
                    else if (pick < 85 && tray.take(random, block))
                    {
                        if (!intact(block))
                            ++faults[t];
                        if (pick < 70)
                        {
                            const std::uint32_t kept = std::min<std::uint32_t>(block.size, 1 + pickSize());
                            block.data = static_cast<unsigned char*>(allocator.Realloc(block.data, kept, block.alignment));
                            block.size = kept;
                            if (!intact(block))
                                ++faults[t];
                            block.size = 1 + pickSize();
                            block.data = static_cast<unsigned char*>(allocator.Realloc(block.data, block.size, block.alignment));
                            fillNew(block);
                            live.push_back(block);
                        }
                        else
                            allocator.Free(block.data);
                    }
                    else if (!live.empty())
                    {
                        const std::size_t index = random() % live.size();
                        if (!intact(live[index]))
                            ++faults[t];
                        allocator.Free(live[index].data);
                        live[index] = live.back();
                        live.pop_back();
                    }
                }
                std::lock_guard<std::mutex> guard(survivorsLock);
                survivors.insert(survivors.end(), live.begin(), live.end());
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (unsigned t = 0; t < threadCount; ++t)
        EXPECT_EQ(0, faults[t]) << "thread " << t;

    // The threads have ended with blocks still out; their caches went back without them.
    survivors.insert(survivors.end(), tray.m_blocks.begin(), tray.m_blocks.end());
    std::sort(survivors.begin(), survivors.end(), [](const Filled& a, const Filled& b) { return a.data < b.data; });
    int overlaps = 0;
    int damaged = 0;
    for (std::size_t i = 0; i < survivors.size(); ++i)
    {
        if (i + 1 < survivors.size() && survivors[i].data + survivors[i].size > survivors[i + 1].data)
            ++overlaps;
        if (!intact(survivors[i]))
            ++damaged;
    }
    EXPECT_EQ(0, overlaps);
    EXPECT_EQ(0, damaged);
    for (const Filled& block : survivors)
        allocator.Free(block.data);
    allocator.flushThreadCache();
}

TEST_F(MallocBinned, BlocksPassedBetweenThreadsStayIntactAndApart)
{
    crossThreadStorm(*m_allocator, 6, 30000);
    EXPECT_EQ(0u, m_allocator->pooledBlocksInUse());
}
}
