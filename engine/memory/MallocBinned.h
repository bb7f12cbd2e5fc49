#pragma once

#include "engine/memory/LargeBlockCache.h"
#include "engine/memory/MallocInterface.h"
#include "engine/memory/ThreadBlockCache.h"
#include "platform/thread/RecursiveMutex.h"

#include <atomic>
#include <cstdint>

namespace ZEPH
{
// A pooled allocator. Requests that round below 32768 bytes are served from 64 KiB pools of
// fixed-size blocks in 42 size classes; larger ones get whole pages from the system. Emptied
// pools are kept for the next pools (see PoolRegionSize), so actors and effects that come and
// go by the thousand neither unmap nor fault in their pools every time. Freed large blocks of
// up to 64 KiB are kept for reuse, up to CacheCapacity of them: the first
// CacheResidentByteLimit bytes as they are, the rest with their memory left for the system to
// take back when it needs it (still mapped, so reusing them costs no system call, and no page
// fault while the system has not taken them). Larger blocks of up to 4 MiB have a cache of their own (LargeBlockCache). The owner of
// any pointer is found through a two-level hash of page addresses, so blocks carry no header.
// A class of blocks above 4 KiB that has given an emptied pool back once keeps one emptied pool
// from then on (one pool for each of those twelve classes at most), so a lone block made and freed again does
// not set up and clear a whole pool each time; the caches' release gives those back too.
// Every alignment counts as at least 16. One recursive lock guards all of it: the
// out-of-memory report may allocate again on the same thread.
// In front of the pools each thread keeps free blocks of the classes up to 4 KiB for itself,
// so most requests and frees take no lock: an empty stack is refilled with half its capacity
// from one pool, an overfull one gives half back, both under the lock. A stack holds at most
// ThreadCacheBlockLimit blocks and ThreadCacheClassBytes bytes, so a thread never keeps more
// than ThreadCacheByteBound bytes. A block may be freed by any thread: it joins that thread's
// stack. Blocks waiting in a stack count as used in their pool until they go back, at the
// latest when the thread ends or flushThreadCache is called.
class MallocBinned final : public MallocInterface
{
public:
    static constexpr std::uint32_t SizeClassCount = 42;
    static constexpr std::uint32_t PooledSizeLimit = 32768;
    static constexpr std::uint32_t LargeBlockIndex = PooledSizeLimit + 2;
    static constexpr std::uint32_t PoolSize = 65536;
    // New pools are carved one after another from regions of PoolRegionSize, aligned to the
    // system's large page (LargePageSize), which it is asked to back with large pages: entities
    // and nodes spread over thousands of pools are then walked with few TLB misses. A region is
    // reserved whole but its pages are only committed as pools touch them. Regions span many
    // large pages because the uncarved end of one, given back, splits the large page it lies in.
    // Regions stay mapped. An emptied pool is kept for the next pool of its size; memory goes
    // back to the system only a whole large page at a time, once no pool in it is used, since
    // giving back a single pool splits its large page and leaves the pools around it on small
    // pages. The cost is bounded: free pools in large pages that still hold used pools stay
    // resident up to FreePoolResidentByteLimit bytes in all; beyond that each goes back alone.
    static constexpr std::uint64_t LargePageSize = 2u << 20;
    static constexpr std::uint64_t PoolRegionSize = 16 * LargePageSize;
    static constexpr std::uint64_t FreePoolResidentByteLimit = 32u << 20;
    static constexpr std::uint32_t DefaultAlignment = 16;
    static constexpr std::uint32_t CacheCapacity = 1024;
    static constexpr std::uint64_t CacheResidentByteLimit = 4u << 20;
    static constexpr std::uint64_t CacheBlockLimit = 65536;
    static constexpr std::uint32_t ThreadCachedSizeLimit = 4096;
    static constexpr std::uint32_t ThreadCacheBlockLimit = 128;
    static constexpr std::uint32_t ThreadCacheClassBytes = 32768;
    static constexpr std::uint64_t ThreadCacheByteBound = std::uint64_t(ThreadBlockCache::ClassCount) * ThreadCacheClassBytes;

    // pageSize must be the system's page size (a power of two); addressLimit sizes the hash.
    MallocBinned(std::uint32_t pageSize, std::uint64_t addressLimit);
    // Pools in use and the hash are not given back: the allocator lives as long as the
    // process. The caches of freed blocks and the free pools are. Threads that still hold caches for it forget them. No thread
    // may be using it meanwhile.
    ~MallocBinned() override;
    MallocBinned(const MallocBinned&) = delete;
    MallocBinned& operator=(const MallocBinned&) = delete;

    // Null, after the out-of-memory report, when the request cannot be met.
    void* Malloc(std::uint64_t size, std::uint32_t alignment) override;
    // As Malloc, with the block's bytes zero. A large block made of fresh system pages, which
    // are zero already, is not written, so pages the caller never touches are never faulted in.
    void* MallocZeroed(std::uint64_t size, std::uint32_t alignment);
    // Null pointer: Malloc. Size 0: Free and null. A failed move answers null and keeps the
    // old block, as does a pointer that this allocator never handed out.
    void* Realloc(void* pointer, std::uint64_t size, std::uint32_t alignment) override;
    // Null and pointers this allocator never handed out are ignored.
    void Free(void* pointer) override;
    // As Free, for a block that Malloc handed out for this size and alignment, as sized deletes
    // and the containers' allocators know it: they give the block's class, so no record is
    // looked up. Any other size or alignment is the caller's fault (an assertion in the debug
    // build).
    void FreeSized(void* pointer, std::uint64_t size, std::uint32_t alignment = 0);

    bool IsInternallyThreadSafe() const { return true; }
    // The usable size of a block handed out (its class's block size, or a large block's size).
    bool BlockSizeOf(void* pointer, std::uint64_t& size);
    bool CheckHeap();
    const char* GetAllocatorName() const { return "binned"; }

    std::uint32_t pageSize() const { return m_nPageSize; }
    // The caches of freed system blocks, for diagnostics: of up to 64 KiB, and larger.
    std::uint32_t cachedBlockCount();
    std::uint64_t cachedByteCount();
    std::uint32_t cachedLargeBlockCount();
    std::uint64_t cachedLargeByteCount();
    // Emptied pools kept for the next pools: all of them, and those kept resident.
    std::uint64_t freePoolByteCount();
    std::uint64_t residentFreePoolByteCount();
    // Blocks of all pools that are out of the pools, those in the threads' caches included.
    std::uint64_t pooledBlocksInUse();
    // Hands the calling thread's cached blocks back to the pools (for a thread that goes idle,
    // and to see the pools as if no thread kept anything).
    void flushThreadCache();

private:
    struct FreeRun
    {
        FreeRun* next;
        std::uint32_t freeBlocks;
    };

    // One for every page handed out. The first page of a pool or large block has a non-zero
    // byteCount; a trailing page of a pool has byteCount 0 and its position after the first page.
    struct PoolRecord
    {
        std::uint16_t usedBlocks;
        // First page of a pool: a size-map index that leads to its class. Large block:
        // LargeBlockIndex. Trailing page: position after the first page, from 0.
        std::uint16_t classIndex;
        // Page of a pool of a class the threads' caches keep, lying wholly within the pool's
        // blocks: that class's number plus one, so a free needs no other record. Otherwise 0.
        std::uint8_t threadClass;
        // First page of a free pool kept resident: its page count. Otherwise 0.
        std::uint8_t residentFreePages;
        // First page of a large page of the pool regions: how many of its pages pools hold.
        std::uint16_t largePageUsedPages;
        // Pool: blocks × block size. Large block: its rounded request size. 64 bits so that
        // blocks of 4 GiB and more stay distinct from the trailing-page mark 0.
        std::uint64_t byteCount;
        union
        {
            FreeRun* firstRun;      // pool: null when exhausted
            std::uint64_t osBytes;  // large block: its size in system pages
            PoolRecord* poolHead;   // trailing page: the record of its pool's first page
        };
        PoolRecord* next;
        PoolRecord** prev;
    };

    struct SizeClass
    {
        PoolRecord* firstFree;
        PoolRecord* firstExhausted;
        std::uint32_t blockSize;
        // A class above the threads' caches that has given an emptied pool back once keeps its
        // next one, among its free pools, until a block is taken from it: a lone block made and
        // freed again would otherwise set up and clear a whole pool's records each time.
        bool gaveBackPool = false;
        PoolRecord* keptEmptyPool = nullptr;
        std::uintptr_t keptEmptyBase = 0;
    };

    struct AddressBucket
    {
        std::uint64_t key;
        PoolRecord* records;
        AddressBucket* prev;
        AddressBucket* next;
    };

    struct FreedBlock
    {
        void* pointer;
        std::uint64_t size;
        // Its memory is the system's to take back.
        bool reclaimable;
    };

    struct FreePool
    {
        void* pages;
        std::uint64_t size;
    };

    // Its destructor, run at the end of every thread that used a cache, hands the caches back.
    struct ThreadEnd;

    void* allocate(std::uint64_t size, std::uint32_t alignment);
    void* refill(CachedBlockStack& stack, std::uint32_t classNumber, std::uint32_t recordedIndex);
    void drain(CachedBlockStack& stack, std::uint32_t count);
    void releaseBlock(void* pointer);
    void releasePooled(PoolRecord& record, std::uintptr_t base, void* pointer);
    // The emptied pool out of its class and its pages' records; answers its bytes.
    std::uint64_t retirePool(PoolRecord& record, std::uintptr_t base);
    void releaseKeptEmptyPools();
    ThreadBlockCache* threadCache();
    ThreadBlockCache* findThreadCache();
    ThreadBlockCache* attachThreadCache();
    void retireThreadCache(ThreadBlockCache& cache);
    static void returnThreadCaches();
    void* allocatePooled(SizeClass& sizeClass, std::uint32_t poolSize, std::uint32_t recordedIndex);
    void* allocateLarge(std::uint64_t size, std::uint32_t alignment);
    SizeClass* alignedSizeClass(std::uint64_t size, std::uint32_t alignment, std::uint32_t& recordedIndex);
    PoolRecord* CreatePool(SizeClass& sizeClass, std::uint32_t poolSize, std::uint32_t recordedIndex);
    void* TakeBlock(SizeClass& sizeClass, PoolRecord& pool);
    PoolRecord* FindPoolRecord(const void* pointer, std::uintptr_t& base) const;
    std::uint32_t threadClassOf(const void* pointer) const;
    std::uint32_t cachedClassOf(const void* pointer) const;
    void keepFreed(ThreadBlockCache& cache, std::uint32_t classNumber, void* pointer);
    void setThreadClass(std::uintptr_t start, std::uint64_t bytes, std::uint8_t threadClass);
    const PoolRecord* findPageRecord(const AddressBucket* buckets, std::uintptr_t page) const;
    PoolRecord* GetPoolRecord(std::uintptr_t address);
    bool FillBucket(AddressBucket& bucket, std::uint64_t key);
    // fromCache, when given, tells whether the block came from the cache of freed blocks.
    void* OSAlloc(std::uint64_t size, std::uint64_t& actualSize, bool* fromCache = nullptr);
    std::uint32_t findCached(std::uint64_t size) const;
    void forgetCached(std::uint32_t index);
    void* OSAllocAligned(std::uint64_t size, std::uint32_t alignment);
    // Pages for a pool: a free pool of that size, else the next ones of the current pool
    // region, or of a new one. Null when the system has none.
    void* takePoolPages(std::uint64_t size);
    void* carvePoolPages(std::uint64_t size);
    // An emptied pool's pages, kept for the next pool of its size.
    void givePoolPages(void* pages, std::uint64_t size);
    bool keepFreePool(void* pages, std::uint64_t size);
    // Adds delta to the used pages of every large page the range touches; collects in
    // emptied (at most two) the large pages that no pool uses any more. False when a record is
    // missing.
    bool countLargePageUse(std::uintptr_t start, std::uint64_t size, int delta, std::uintptr_t* emptied = nullptr);
    void giveBackLargePage(std::uintptr_t start);
    bool checkFreePools() const;
    // For good: the free pools and their stack go back to the system.
    void releaseFreePools();
    void OSRelease(void* pointer, std::uint64_t size);
    void releaseCache();
    void OutOfMemory(std::uint64_t size, std::uint32_t alignment);

    std::uint64_t roundToPages(std::uint64_t size) const { return (size + m_nPageSize - 1) & ~std::uint64_t(m_nPageSize - 1); }

    static void writeRun(FreeRun* run, FreeRun* next, std::uint32_t freeBlocks);
    static void linkAtHead(PoolRecord*& head, PoolRecord& pool);
    static void unlink(PoolRecord& pool);

    const std::uint64_t m_nAddressLimit;
    Platform::RecursiveMutex m_lock;
    std::uint32_t m_nPageSize;
    std::uint32_t m_nPageShift;
    std::uint32_t m_nRecordsPerBucket;
    std::uint32_t m_nKeyShift;
    std::uint64_t m_nRecordMask;
    std::uint64_t m_nBucketCount;
    // Records a pointer's search looks at, at most: as many as a pool has pages, and one more.
    std::uint32_t m_nPoolPageProbes;
    SizeClass m_sizeClasses[SizeClassCount];
    SizeClass m_pagePoolClasses[2];
    SizeClass* m_sizeMap[LargeBlockIndex];
    // Read without the lock by the threads' caches; set once, under it.
    std::atomic<AddressBucket*> m_pBuckets{nullptr};
    AddressBucket* m_pSpareBuckets = nullptr;
    FreedBlock m_cache[CacheCapacity];
    std::uint32_t m_nCachedBlocks = 0;
    std::uint64_t m_nCachedBytes = 0;
    std::uint64_t m_nResidentCachedBytes = 0;
    LargeBlockCache m_largeBlocks;
    ThreadBlockCache* m_pThreadCaches = nullptr;
    // The part of the current pool region not yet carved, under the lock.
    char* m_pPoolRegionNext = nullptr;
    std::uint64_t m_nPoolRegionLeft = 0;
    // The emptied pools kept, a stack in pages of its own, under the lock.
    FreePool* m_pFreePools = nullptr;
    std::uint64_t m_nFreePools = 0;
    std::uint64_t m_nFreePoolCapacity = 0;
    std::uint64_t m_nFreePoolBytes = 0;
    std::uint64_t m_nResidentFreePoolBytes = 0;
    // The last large block handed out that was made of fresh system pages, under the lock.
    void* m_pFreshLargeBlock = nullptr;
    // Set while the out-of-memory report runs on the thread that holds the lock.
    bool m_bReportingOutOfMemory = false;
};
}
