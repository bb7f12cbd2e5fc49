#include "engine/memory/MallocBinned.h"

#include "engine/memory/SanitizerPoisoning.h"
#include "platform/memory/PageMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ZEPH
{
// Under the lock, as everything here. The newest free pool of the size comes first: its pages
// are the likeliest to be resident still.
void* MallocBinned::takePoolPages(std::uint64_t size)
{
    for (std::uint64_t i = m_nFreePools; i-- > 0;)
    {
        if (m_pFreePools[i].size != size)
            continue;
        void* pages = m_pFreePools[i].pages;
        m_pFreePools[i] = m_pFreePools[--m_nFreePools];
        m_nFreePoolBytes -= size;
        PoolRecord* first = GetPoolRecord(reinterpret_cast<std::uintptr_t>(pages));
        m_nResidentFreePoolBytes -= std::uint64_t(first->residentFreePages) * m_nPageSize;
        first->residentFreePages = 0;
        countLargePageUse(reinterpret_cast<std::uintptr_t>(pages), size, 1);
        return pages;
    }
    void* pages = carvePoolPages(size);
    if (pages == nullptr)
    {
        releaseCache();
        pages = carvePoolPages(size);
    }
    if (pages == nullptr)
    {
        std::fprintf(stderr, "[OSAlloc] BinnedAllocFromOS return null ! NewSize=%zu\n", static_cast<std::size_t>(size));
        return nullptr;
    }
    if (!countLargePageUse(reinterpret_cast<std::uintptr_t>(pages), size, 1))
    {
        // Without the records of its large pages the range cannot be counted; it waits among
        // the free pools, as pages never used.
        if (!keepFreePool(pages, size))
            Platform::PageMemory::markReclaimable(pages, size);
        return nullptr;
    }
    return pages;
}

// Regions stay mapped while the allocator lives, so a large page of one never holds anything
// else, and giving it back whole cannot touch another's memory.
void* MallocBinned::carvePoolPages(std::uint64_t size)
{
    if (m_nPoolRegionLeft < size)
    {
        // The uncarved end of the last region, smaller than a pool, stays mapped but untouched:
        // it costs address space only.
        auto* region = static_cast<char*>(Platform::PageMemory::allocateAligned(PoolRegionSize, LargePageSize));
        if (region == nullptr)
            return nullptr;
        Platform::PageMemory::preferLargePages(region, PoolRegionSize);
        m_pPoolRegionNext = region;
        m_nPoolRegionLeft = PoolRegionSize;
    }
    void* pages = m_pPoolRegionNext;
    m_pPoolRegionNext += size;
    m_nPoolRegionLeft -= size;
    return pages;
}

void MallocBinned::givePoolPages(void* pages, std::uint64_t size)
{
    SanitizerPoisoning::unpoison(pages, size);
    const auto start = reinterpret_cast<std::uintptr_t>(pages);
    PoolRecord* first = GetPoolRecord(start);
    if (first == nullptr || !keepFreePool(pages, size))
        Platform::PageMemory::markReclaimable(pages, size);
    else if (m_nResidentFreePoolBytes + size <= FreePoolResidentByteLimit)
    {
        first->residentFreePages = static_cast<std::uint8_t>(size / m_nPageSize);
        m_nResidentFreePoolBytes += size;
    }
    else
        Platform::PageMemory::markReclaimable(pages, size);
    std::uintptr_t emptied[2] = {0, 0};
    countLargePageUse(start, size, -1, emptied);
    for (const std::uintptr_t largePage : emptied)
        if (largePage != 0)
            giveBackLargePage(largePage);
}

bool MallocBinned::keepFreePool(void* pages, std::uint64_t size)
{
    if (m_nFreePools == m_nFreePoolCapacity)
    {
        const std::uint64_t capacity = std::max<std::uint64_t>(m_nPageSize / sizeof(FreePool), 2 * m_nFreePoolCapacity);
        auto* grown = static_cast<FreePool*>(Platform::PageMemory::allocate(capacity * sizeof(FreePool)));
        if (grown == nullptr)
            return false;
        if (m_pFreePools != nullptr)
        {
            std::memcpy(grown, m_pFreePools, m_nFreePools * sizeof(FreePool));
            Platform::PageMemory::release(m_pFreePools, m_nFreePoolCapacity * sizeof(FreePool));
        }
        m_pFreePools = grown;
        m_nFreePoolCapacity = capacity;
    }
    m_pFreePools[m_nFreePools++] = {pages, size};
    m_nFreePoolBytes += size;
    return true;
}

bool MallocBinned::countLargePageUse(std::uintptr_t start, std::uint64_t size, int delta, std::uintptr_t* emptied)
{
    const std::uintptr_t end = start + size;
    const std::uintptr_t firstLargePage = start & ~std::uintptr_t(LargePageSize - 1);
    // A pool is far smaller than a large page, so it touches one or two of them.
    PoolRecord* heads[2] = {GetPoolRecord(firstLargePage), nullptr};
    const std::uintptr_t second = firstLargePage + LargePageSize;
    if (end > second)
        heads[1] = GetPoolRecord(second);
    if (heads[0] == nullptr || (end > second && heads[1] == nullptr))
        return false;
    for (int i = 0; i < 2 && heads[i] != nullptr; ++i)
    {
        const std::uintptr_t largePage = firstLargePage + i * LargePageSize;
        const std::uintptr_t from = std::max(start, largePage);
        const std::uintptr_t to = std::min(end, largePage + LargePageSize);
        const auto pages = static_cast<std::uint16_t>((to - from) / m_nPageSize);
        heads[i]->largePageUsedPages = static_cast<std::uint16_t>(heads[i]->largePageUsedPages + delta * pages);
        if (emptied != nullptr && heads[i]->largePageUsedPages == 0)
            emptied[i] = largePage;
    }
    return true;
}

// Every free pool in it stops counting as resident; they stay kept, to be used again.
void MallocBinned::giveBackLargePage(std::uintptr_t start)
{
    Platform::PageMemory::markReclaimable(reinterpret_cast<void*>(start), LargePageSize);
    const AddressBucket* buckets = m_pBuckets.load(std::memory_order_relaxed);
    for (std::uintptr_t page = start; page < start + LargePageSize;)
    {
        auto* record = const_cast<PoolRecord*>(findPageRecord(buckets, page));
        const std::uint64_t pages = record != nullptr ? record->residentFreePages : 0;
        if (pages == 0)
        {
            page += m_nPageSize;
            continue;
        }
        m_nResidentFreePoolBytes -= pages * m_nPageSize;
        record->residentFreePages = 0;
        page += pages * m_nPageSize;
    }
}

void MallocBinned::releaseFreePools()
{
    for (std::uint64_t i = 0; i < m_nFreePools; ++i)
        Platform::PageMemory::release(m_pFreePools[i].pages, m_pFreePools[i].size);
    Platform::PageMemory::release(m_pFreePools, m_nFreePoolCapacity * sizeof(FreePool));
    m_pFreePools = nullptr;
    m_nFreePools = m_nFreePoolCapacity = m_nFreePoolBytes = m_nResidentFreePoolBytes = 0;
}

// Each free pool is no pool any more, the counts add up, and the resident ones stay in bounds.
bool MallocBinned::checkFreePools() const
{
    const AddressBucket* buckets = m_pBuckets.load(std::memory_order_relaxed);
    std::uint64_t bytes = 0;
    std::uint64_t resident = 0;
    for (std::uint64_t i = 0; i < m_nFreePools; ++i)
    {
        const FreePool& pool = m_pFreePools[i];
        const PoolRecord* first = findPageRecord(buckets, reinterpret_cast<std::uintptr_t>(pool.pages));
        if (first == nullptr || first->byteCount != 0 || first->usedBlocks != 0)
            return false;
        bytes += pool.size;
        resident += std::uint64_t(first->residentFreePages) * m_nPageSize;
    }
    return bytes == m_nFreePoolBytes && resident == m_nResidentFreePoolBytes &&
           resident <= FreePoolResidentByteLimit;
}
}
