#include "engine/memory/MallocBinned.h"

#include "engine/memory/OutOfMemoryReport.h"
#include "engine/memory/SanitizerPoisoning.h"
#include "platform/memory/PageMemory.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t BlockSizes[MallocBinned::SizeClassCount] = {
    8,    16,   32,   48,   64,   80,   96,   112,  128,   160,   192,   224,   256,   288,
    320,  384,  448,  512,  576,  640,  704,  768,  896,  1024,  1152,  1344,  1664,  2048,
    2304, 2688, 3264, 4096, 4672, 5440, 6528, 8192, 9344, 10880, 13056, 16384, 21824, 32768};

// Above 1024 bytes every class is a multiple of 64, so a cache-line-aligned object takes the
// class of its size rather than the next power of two.
constexpr bool classesAboveAreLineMultiples()
{
    for (std::uint32_t blockSize : BlockSizes)
        if (blockSize > 1024 && blockSize % 64 != 0)
            return false;
    return true;
}
static_assert(classesAboveAreLineMultiples());

// ceil(log2(value)), 0 for 0 and 1.
std::uint32_t ceilLog2(std::uint32_t value)
{
    if (value <= 1)
        return 0;
    return 32 - static_cast<std::uint32_t>(__builtin_clz(value - 1));
}

// Alignments count as at least 16; one that is not a power of two is raised to the next one,
// the only kind an address can meet.
std::uint32_t effectiveAlignment(std::uint32_t alignment)
{
    if (alignment <= MallocBinned::DefaultAlignment)
        return MallocBinned::DefaultAlignment;
    if (alignment > (1u << 31))
        return 1u << 31;
    return 1u << ceilLog2(alignment);
}

// size rounded up to a multiple of alignment (a power of two) and to at least alignment;
// false when that does not fit 64 bits.
bool roundRequest(std::uint64_t& size, std::uint32_t alignment)
{
    const std::uint64_t rounded = (size + alignment - 1) & ~std::uint64_t(alignment - 1);
    if (rounded < size)
        return false;
    size = std::max<std::uint64_t>(rounded, alignment);
    return true;
}

// The class of each multiple of 16 up to the largest size the threads' caches serve.
constexpr auto CachedClassByGranule = []
{
    std::array<std::uint8_t, MallocBinned::ThreadCachedSizeLimit / 16 + 1> table{};
    std::uint32_t classNumber = 0;
    for (std::uint32_t granule = 0; granule < table.size(); ++granule)
    {
        while (BlockSizes[classNumber] < granule * 16)
            ++classNumber;
        table[granule] = static_cast<std::uint8_t>(classNumber);
    }
    return table;
}();
static_assert(CachedClassByGranule.back() + 1 == ThreadBlockCache::ClassCount);
static_assert(BlockSizes[ThreadBlockCache::ClassCount - 1] == MallocBinned::ThreadCachedSizeLimit);

// Granule of a request of at most ThreadCachedSizeLimit bytes rounded as Malloc rounds it.
std::uint32_t granuleOf(std::uint64_t size)
{
    return size <= MallocBinned::DefaultAlignment ? 1 : static_cast<std::uint32_t>((size + 15) >> 4);
}

// The first class the threads keep whose blocks meet the alignment (a power of two of at least 16)
// from the granule's own class on; ThreadBlockCache::ClassCount when none does. A block of a
// class lies at a multiple of the block size from its page-aligned pool, so a block size that is
// a multiple of the alignment meets it. Every class from 16 bytes on is a multiple of 16.
std::uint32_t cachedClassFor(std::uint32_t granule, std::uint32_t alignment)
{
    std::uint32_t classNumber = CachedClassByGranule[granule];
    while (classNumber < ThreadBlockCache::ClassCount && (BlockSizes[classNumber] & (alignment - 1)) != 0)
        ++classNumber;
    return classNumber;
}

// Blocks a thread may keep of each class; an empty stack is refilled with half of it, and an
// overfull one gives half back.
constexpr auto StackCapacity = []
{
    std::array<std::uint32_t, ThreadBlockCache::ClassCount> capacity{};
    for (std::uint32_t i = 0; i < capacity.size(); ++i)
        capacity[i] = std::min(MallocBinned::ThreadCacheBlockLimit, MallocBinned::ThreadCacheClassBytes / BlockSizes[i]);
    return capacity;
}();
static_assert(StackCapacity.back() >= 2);

constexpr std::uint64_t largestThreadCache()
{
    std::uint64_t bytes = 0;
    for (std::uint32_t i = 0; i < StackCapacity.size(); ++i)
        bytes += std::uint64_t(StackCapacity[i]) * BlockSizes[i];
    return bytes;
}
static_assert(largestThreadCache() <= MallocBinned::ThreadCacheByteBound);

template <typename T>
T loadAcquire(const T& field)
{
    return __atomic_load_n(&field, __ATOMIC_ACQUIRE);
}

template <typename T>
void storeRelease(T& field, T value)
{
    __atomic_store_n(&field, value, __ATOMIC_RELEASE);
}
}

MallocBinned::MallocBinned(std::uint32_t pageSize, std::uint64_t addressLimit)
    : m_nAddressLimit(addressLimit)
    , m_nPageSize(pageSize)
{
    m_nPageShift = ceilLog2(pageSize);
    m_nRecordsPerBucket = pageSize / 32;
    m_nKeyShift = m_nPageShift + ceilLog2(m_nRecordsPerBucket);
    m_nRecordMask = (std::uint64_t(1) << (m_nKeyShift - m_nPageShift)) - 1;
    m_nBucketCount = m_nAddressLimit >> m_nKeyShift;
    m_nPoolPageProbes = PoolSize / pageSize + 1;

    // Pools of whole pages for the sizes between the classes and the page size; only a
    // 64 KiB page leaves such a gap.
    const bool largePages = pageSize == 65536;
    m_pagePoolClasses[0] = {nullptr, nullptr, largePages ? 49152u : 0u};
    m_pagePoolClasses[1] = {nullptr, nullptr, largePages ? 98304u : 0u};

    std::uint32_t classIndex = 0;
    for (std::uint32_t i = 0; i < SizeClassCount; ++i)
        m_sizeClasses[i] = {nullptr, nullptr, BlockSizes[i]};
    for (std::uint32_t size = 0; size <= PooledSizeLimit; ++size)
    {
        while (m_sizeClasses[classIndex].blockSize < size)
            ++classIndex;
        m_sizeMap[size] = &m_sizeClasses[classIndex];
    }
    m_sizeMap[PooledSizeLimit] = &m_pagePoolClasses[0];
    m_sizeMap[PooledSizeLimit + 1] = &m_pagePoolClasses[1];
}

// The record of one page; null when no bucket holds its key.
inline const MallocBinned::PoolRecord* MallocBinned::findPageRecord(const AddressBucket* buckets,
                                                                    std::uintptr_t page) const
{
    const std::uint64_t key = page >> m_nKeyShift;
    const AddressBucket* head = &buckets[key & (m_nBucketCount - 1)];
    // Buckets are only ever added to a chain, each filled before it is linked in, so the chain
    // can be walked while another thread extends it.
    const AddressBucket* bucket = head;
    do
    {
        const PoolRecord* filled = loadAcquire(bucket->records);
        if (filled != nullptr && bucket->key == key)
            return &filled[(page >> m_nPageShift) & m_nRecordMask];
        bucket = loadAcquire(bucket->next);
    } while (bucket != head);
    return nullptr;
}

// Walks back page by page from the pointer to the first page of the pool or large block that
// holds it; a trailing page's record leads straight to its pool's first page and its record.
inline MallocBinned::PoolRecord* MallocBinned::FindPoolRecord(const void* pointer, std::uintptr_t& base) const
{
    base = 0;
    const AddressBucket* buckets = m_pBuckets.load(std::memory_order_acquire);
    if (buckets == nullptr)
        return nullptr;
    const std::uintptr_t pageMask = ~std::uintptr_t(m_nPageSize - 1);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(pointer);
    std::uintptr_t page = address & pageMask;
    const PoolRecord* record = findPageRecord(buckets, page);
    for (std::uint32_t probe = 0; probe < m_nPoolPageProbes; ++probe)
    {
        std::uint64_t step = 0;
        const PoolRecord* stepTo = nullptr;
        if (record != nullptr)
        {
            if (record->byteCount != 0)
            {
                // A pointer past the pool's blocks or the large block's pages is not its own.
                const std::uint64_t extent = record->classIndex < LargeBlockIndex ? record->byteCount : record->osBytes;
                if (address - page >= extent)
                    return nullptr;
                base = page;
                return const_cast<PoolRecord*>(record);
            }
            step = record->classIndex;
            stepTo = record->poolHead;
        }
        const std::uint64_t back = step * m_nPageSize + 1;
        if (page < back)
            break;
        page = (page - back) & pageMask;
        record = stepTo != nullptr ? stepTo : findPageRecord(buckets, page);
    }
    return nullptr;
}

// The thread-cache class plus one of a block on a page that records it, else 0.
inline std::uint32_t MallocBinned::threadClassOf(const void* pointer) const
{
    const AddressBucket* buckets = m_pBuckets.load(std::memory_order_acquire);
    if (buckets == nullptr)
        return 0;
    const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(pointer) & ~std::uintptr_t(m_nPageSize - 1);
    const PoolRecord* record = findPageRecord(buckets, page);
    return record != nullptr ? record->threadClass : 0;
}

inline ThreadBlockCache* MallocBinned::threadCache()
{
    ThreadBlockCache* cache = ThreadBlockCache::recent;
    if (cache != nullptr && cache->owner.load(std::memory_order_relaxed) == this) [[likely]]
        return cache;
    return attachThreadCache();
}

void* MallocBinned::Malloc(std::uint64_t size, std::uint32_t alignment)
{
    if (size <= ThreadCachedSizeLimit && alignment <= ThreadCachedSizeLimit)
    {
        const std::uint32_t granule = granuleOf(size);
        const std::uint32_t classNumber = cachedClassFor(granule, effectiveAlignment(alignment));
        ThreadBlockCache* cache = classNumber < ThreadBlockCache::ClassCount ? threadCache() : nullptr;
        if (cache != nullptr)
        {
            CachedBlockStack& stack = cache->stacks[classNumber];
            const std::uint32_t recordedIndex = alignment <= DefaultAlignment ? granule * 16 : BlockSizes[classNumber];
            void* block = stack.empty() ? refill(stack, classNumber, recordedIndex) : stack.pop();
            SanitizerPoisoning::unpoison(block, block != nullptr ? size : 0);
            return block;
        }
    }
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    void* block = allocate(size, alignment);
    SanitizerPoisoning::unpoison(block, block != nullptr ? size : 0);
    return block;
}

void* MallocBinned::MallocZeroed(std::uint64_t size, std::uint32_t alignment)
{
    if (size <= ThreadCachedSizeLimit && alignment <= DefaultAlignment)
    {
        void* block = Malloc(size, alignment);
        if (block != nullptr)
            std::memset(block, 0, size);
        return block;
    }
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    m_pFreshLargeBlock = nullptr;
    void* block = allocate(size, alignment);
    SanitizerPoisoning::unpoison(block, block != nullptr ? size : 0);
    if (block != nullptr && block != m_pFreshLargeBlock)
        std::memset(block, 0, size);
    return block;
}

void* MallocBinned::allocate(std::uint64_t size, std::uint32_t alignment)
{
    const std::uint32_t align = effectiveAlignment(alignment);
    if (!roundRequest(size, align))
    {
        OutOfMemory(size, alignment);
        return nullptr;
    }
    if (size < PooledSizeLimit)
    {
        if (align == DefaultAlignment)
            return allocatePooled(*m_sizeMap[size], PoolSize, static_cast<std::uint32_t>(size));
        std::uint32_t recordedIndex = 0;
        if (SizeClass* sizeClass = alignedSizeClass(size, align, recordedIndex))
            return allocatePooled(*sizeClass, PoolSize, recordedIndex);
    }
    else if (align == DefaultAlignment &&
             (size <= m_pagePoolClasses[0].blockSize || (size > m_nPageSize && size <= m_pagePoolClasses[1].blockSize)))
    {
        if (size < m_nPageSize)
            return allocatePooled(m_pagePoolClasses[0], 3 * m_nPageSize, PooledSizeLimit);
        return allocatePooled(m_pagePoolClasses[1], 6 * m_nPageSize, PooledSizeLimit + 1);
    }
    return allocateLarge(size, align);
}

// A block of a class lies at a multiple of the block size from its page-aligned pool, so a
// larger alignment is met by the first class whose block size is a multiple of it. The
// recorded index is one that the size map leads back to that class.
MallocBinned::SizeClass* MallocBinned::alignedSizeClass(std::uint64_t size, std::uint32_t alignment,
                                                        std::uint32_t& recordedIndex)
{
    if (alignment > m_nPageSize)
        return nullptr;
    for (SizeClass* sizeClass = m_sizeMap[size]; sizeClass != m_sizeClasses + SizeClassCount; ++sizeClass)
    {
        if (sizeClass->blockSize % alignment == 0)
        {
            recordedIndex = std::min(sizeClass->blockSize, PooledSizeLimit - 1);
            return sizeClass;
        }
    }
    return nullptr;
}

void* MallocBinned::allocatePooled(SizeClass& sizeClass, std::uint32_t poolSize, std::uint32_t recordedIndex)
{
    PoolRecord* pool = sizeClass.firstFree;
    if (pool == nullptr)
    {
        pool = CreatePool(sizeClass, poolSize, recordedIndex);
        if (pool == nullptr)
            return nullptr;
    }
    return TakeBlock(sizeClass, *pool);
}

void* MallocBinned::allocateLarge(std::uint64_t size, std::uint32_t alignment)
{
    const std::uint64_t pages = roundToPages(size);
    if (pages < size)
    {
        OutOfMemory(size, 0);
        return nullptr;
    }
    std::uint64_t osBytes = pages;
    bool fromCache = false;
    void* block = nullptr;
    if (alignment > m_nPageSize)
        block = OSAllocAligned(pages, alignment);
    else if (pages > CacheBlockLimit && (block = m_largeBlocks.take(pages, osBytes)) != nullptr)
        fromCache = true;
    else
        block = OSAlloc(pages, osBytes, &fromCache);
    if (block == nullptr)
    {
        OutOfMemory(pages, 0);
        return nullptr;
    }
    PoolRecord* record = GetPoolRecord(reinterpret_cast<std::uintptr_t>(block));
    if (record == nullptr)
    {
        OSRelease(block, osBytes);
        return nullptr;
    }
    record->classIndex = LargeBlockIndex;
    record->byteCount = size;
    // The cache may hand out a block somewhat larger than asked; all of it goes back on release.
    record->osBytes = osBytes;
    SanitizerPoisoning::poison(static_cast<char*>(block) + size, osBytes - size);
    m_pFreshLargeBlock = fromCache ? nullptr : block;
    return block;
}

MallocBinned::PoolRecord* MallocBinned::CreatePool(SizeClass& sizeClass, std::uint32_t poolSize,
                                                   std::uint32_t recordedIndex)
{
    const std::uint32_t blocks = poolSize / sizeClass.blockSize;
    const std::uint64_t bytes = std::uint64_t(blocks) * sizeClass.blockSize;
    const std::uint64_t pages = roundToPages(bytes);
    auto* start = static_cast<char*>(takePoolPages(pages));
    if (start == nullptr)
    {
        OutOfMemory(pages, 0);
        return nullptr;
    }
    PoolRecord* pool = GetPoolRecord(reinterpret_cast<std::uintptr_t>(start));
    for (std::uint64_t page = 1; pool != nullptr && page < pages / m_nPageSize; ++page)
    {
        PoolRecord* trailing = GetPoolRecord(reinterpret_cast<std::uintptr_t>(start + page * m_nPageSize));
        if (trailing == nullptr)
            pool = nullptr;
        else
        {
            trailing->classIndex = static_cast<std::uint16_t>(page - 1);
            trailing->byteCount = 0;
            trailing->poolHead = pool;
        }
    }
    if (pool == nullptr)
    {
        givePoolPages(start, pages);
        return nullptr;
    }
    linkAtHead(sizeClass.firstFree, *pool);
    pool->classIndex = static_cast<std::uint16_t>(recordedIndex);
    pool->byteCount = bytes;
    if (recordedIndex <= ThreadCachedSizeLimit)
        setThreadClass(reinterpret_cast<std::uintptr_t>(start), bytes,
                       static_cast<std::uint8_t>(CachedClassByGranule[(recordedIndex + 15u) >> 4] + 1));
    pool->usedBlocks = 0;
    pool->firstRun = reinterpret_cast<FreeRun*>(start);
    SanitizerPoisoning::poison(start, pages);
    writeRun(pool->firstRun, nullptr, blocks);
    return pool;
}

// Under the lock, on the records of a pool's pages that lie wholly within its blocks.
void MallocBinned::setThreadClass(std::uintptr_t start, std::uint64_t bytes, std::uint8_t threadClass)
{
    for (std::uint64_t offset = 0; offset + m_nPageSize <= bytes; offset += m_nPageSize)
        if (PoolRecord* record = GetPoolRecord(start + offset))
            record->threadClass = threadClass;
}

void* MallocBinned::TakeBlock(SizeClass& sizeClass, PoolRecord& pool)
{
    if (pool.usedBlocks++ == 0 && &pool == sizeClass.keptEmptyPool)
        sizeClass.keptEmptyPool = nullptr;
    FreeRun* run = pool.firstRun;
    // Runs are used up from their end, so the run's own header stays valid until its last block.
    SanitizerPoisoning::unpoison(run, sizeof(FreeRun));
    const std::uint32_t left = --run->freeBlocks;
    FreeRun* const next = run->next;
    SanitizerPoisoning::poison(run, sizeof(FreeRun));
    void* block = reinterpret_cast<char*>(run) + std::uint64_t(left) * sizeClass.blockSize;
    if (left == 0)
    {
        pool.firstRun = next;
        if (pool.firstRun == nullptr)
        {
            unlink(pool);
            linkAtHead(sizeClass.firstExhausted, pool);
        }
    }
    return block;
}

// The record of a block that is out stays as it is until the block comes back, so it is read
// without the lock. Most blocks' own page tells their class; those on a pool's last, partly
// used page are found through the pool.
inline std::uint32_t MallocBinned::cachedClassOf(const void* pointer) const
{
    const std::uint32_t threadClass = threadClassOf(pointer);
    if (threadClass != 0)
        return threadClass;
    std::uintptr_t base = 0;
    const PoolRecord* record = FindPoolRecord(pointer, base);
    if (record != nullptr && record->classIndex <= ThreadCachedSizeLimit)
        return CachedClassByGranule[(record->classIndex + 15u) >> 4] + 1u;
    return 0;
}

inline void MallocBinned::keepFreed(ThreadBlockCache& cache, std::uint32_t classNumber, void* pointer)
{
    SanitizerPoisoning::poison(pointer, BlockSizes[classNumber]);
    CachedBlockStack& stack = cache.stacks[classNumber];
    stack.push(pointer);
    if (stack.count() > StackCapacity[classNumber])
        drain(stack, StackCapacity[classNumber] / 2);
}

void MallocBinned::Free(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (ThreadBlockCache* cache = threadCache())
    {
        if (const std::uint32_t threadClass = cachedClassOf(pointer))
        {
            keepFreed(*cache, threadClass - 1, pointer);
            return;
        }
    }
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    releaseBlock(pointer);
}

void MallocBinned::FreeSized(void* pointer, std::uint64_t size, std::uint32_t alignment)
{
    if (pointer == nullptr)
        return;
    // The class Malloc took for the request.
    if (size <= ThreadCachedSizeLimit && alignment <= ThreadCachedSizeLimit)
    {
        const std::uint32_t classNumber = cachedClassFor(granuleOf(size), effectiveAlignment(alignment));
        ThreadBlockCache* cache = classNumber < ThreadBlockCache::ClassCount ? threadCache() : nullptr;
        if (cache != nullptr)
        {
            assert(cachedClassOf(pointer) == classNumber + 1 && "freed with a size it was not asked for with");
            keepFreed(*cache, classNumber, pointer);
            return;
        }
    }
    Free(pointer);
}

// The batch comes from the class's first pool; a new pool is made only for the first block.
void* MallocBinned::refill(CachedBlockStack& stack, std::uint32_t classNumber, std::uint32_t recordedIndex)
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    SizeClass& sizeClass = m_sizeClasses[classNumber];
    void* block = allocatePooled(sizeClass, PoolSize, recordedIndex);
    const std::uint32_t batch = StackCapacity[classNumber] / 2;
    for (std::uint32_t taken = 1; block != nullptr && taken < batch && sizeClass.firstFree != nullptr; ++taken)
        stack.push(TakeBlock(sizeClass, *sizeClass.firstFree));
    return block;
}

void MallocBinned::drain(CachedBlockStack& stack, std::uint32_t count)
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    for (std::uint32_t i = 0; i < count && !stack.empty(); ++i)
        releaseBlock(stack.pop());
}

// Under the lock.
void MallocBinned::releaseBlock(void* pointer)
{
    std::uintptr_t base = 0;
    PoolRecord* record = FindPoolRecord(pointer, base);
    if (record == nullptr)
        return;
    if (record->classIndex < LargeBlockIndex)
    {
        releasePooled(*record, base, pointer);
        return;
    }
    // Only the start of a large block was handed out.
    if (reinterpret_cast<std::uintptr_t>(pointer) != base)
        return;
    const std::uint64_t osBytes = record->osBytes;
    // Cleared so that freeing the block twice cannot release pages the system has since reused,
    // and so that the record does not read as a trailing page.
    record->classIndex = 0;
    record->byteCount = 0;
    record->osBytes = 0;
    OSRelease(pointer, osBytes);
}

void MallocBinned::releasePooled(PoolRecord& record, std::uintptr_t base, void* pointer)
{
    // A kept emptied pool has no block out: a second free of its last block is ignored, as it
    // is once a pool has gone back.
    if (record.usedBlocks == 0)
        return;
    SizeClass& sizeClass = *m_sizeMap[record.classIndex];
    if (record.firstRun == nullptr)
    {
        unlink(record);
        linkAtHead(sizeClass.firstFree, record);
    }
    auto* run = static_cast<FreeRun*>(pointer);
    SanitizerPoisoning::poison(run, sizeClass.blockSize);
    writeRun(run, record.firstRun, 1);
    record.firstRun = run;
    if (--record.usedBlocks != 0)
        return;
    if (sizeClass.blockSize > ThreadCachedSizeLimit && sizeClass.gaveBackPool && sizeClass.keptEmptyPool == nullptr)
    {
        sizeClass.keptEmptyPool = &record;
        sizeClass.keptEmptyBase = base;
        return;
    }
    sizeClass.gaveBackPool = true;
    givePoolPages(reinterpret_cast<void*>(base), retirePool(record, base));
}

std::uint64_t MallocBinned::retirePool(PoolRecord& record, std::uintptr_t base)
{
    unlink(record);
    const std::uint64_t pages = roundToPages(record.byteCount);
    setThreadClass(base, record.byteCount, 0);
    record.classIndex = 0;
    record.byteCount = 0;
    record.firstRun = nullptr;
    return pages;
}

// They are given back because memory ran short, or for good.
void MallocBinned::releaseKeptEmptyPools()
{
    auto release = [this](SizeClass& sizeClass)
    {
        if (sizeClass.keptEmptyPool == nullptr)
            return;
        const std::uint64_t pages = retirePool(*sizeClass.keptEmptyPool, sizeClass.keptEmptyBase);
        givePoolPages(reinterpret_cast<void*>(sizeClass.keptEmptyBase), pages);
        sizeClass.keptEmptyPool = nullptr;
    };
    for (SizeClass& sizeClass : m_sizeClasses)
        release(sizeClass);
    for (SizeClass& sizeClass : m_pagePoolClasses)
        release(sizeClass);
}

void* MallocBinned::Realloc(void* pointer, std::uint64_t size, std::uint32_t alignment)
{
    const std::uint64_t requested = size;
    const std::uint32_t align = effectiveAlignment(alignment);
    if (size != 0 && !roundRequest(size, align))
    {
        std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
        OutOfMemory(size, alignment);
        return nullptr;
    }
    if (pointer == nullptr)
        return Malloc(requested, align);
    if (size == 0)
    {
        Free(pointer);
        return nullptr;
    }
    // A pooled block's record does not change while the block is out; a large block's is
    // changed in place only under the lock.
    std::uintptr_t base = 0;
    PoolRecord* record = FindPoolRecord(pointer, base);
    if (record == nullptr)
        return nullptr;
    std::uint64_t oldSize = 0;
    if (record->classIndex < LargeBlockIndex)
        oldSize = m_sizeMap[record->classIndex]->blockSize;
    else
    {
        std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
        const std::uint64_t osBytes = record->osBytes;
        const bool aligned = (reinterpret_cast<std::uintptr_t>(pointer) & (align - 1)) == 0;
        if (size <= osBytes && 2 * osBytes <= 3 * size && aligned)
        {
            record->byteCount = size;
            SanitizerPoisoning::unpoison(pointer, requested);
            SanitizerPoisoning::poison(static_cast<char*>(pointer) + size, osBytes - size);
            return pointer;
        }
        oldSize = record->byteCount;
    }
    void* moved = Malloc(requested, align);
    if (moved == nullptr)
        return nullptr;
    // The copy may take in the old block's slack; it is freed right after.
    SanitizerPoisoning::unpoison(pointer, oldSize);
    std::memcpy(moved, pointer, std::min(requested, oldSize));
    Free(pointer);
    return moved;
}

bool MallocBinned::BlockSizeOf(void* pointer, std::uint64_t& size)
{
    if (pointer == nullptr)
        return false;
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    std::uintptr_t base = 0;
    const PoolRecord* record = FindPoolRecord(pointer, base);
    if (record == nullptr)
        return false;
    size = record->classIndex < LargeBlockIndex ? m_sizeMap[record->classIndex]->blockSize : record->byteCount;
    return true;
}

bool MallocBinned::CheckHeap()
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    return checkFreePools();
}

std::uint32_t MallocBinned::cachedBlockCount()
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    return m_nCachedBlocks;
}

std::uint64_t MallocBinned::cachedByteCount()
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    return m_nCachedBytes;
}

std::uint32_t MallocBinned::cachedLargeBlockCount()
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    return m_largeBlocks.blockCount();
}

std::uint64_t MallocBinned::cachedLargeByteCount()
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    return m_largeBlocks.byteCount();
}

std::uint64_t MallocBinned::freePoolByteCount()
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    return m_nFreePoolBytes;
}

std::uint64_t MallocBinned::residentFreePoolByteCount()
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    return m_nResidentFreePoolBytes;
}

std::uint64_t MallocBinned::pooledBlocksInUse()
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    std::uint64_t blocks = 0;
    auto count = [&blocks](const SizeClass& sizeClass)
    {
        for (const PoolRecord* pool = sizeClass.firstFree; pool != nullptr; pool = pool->next)
            blocks += pool->usedBlocks;
        for (const PoolRecord* pool = sizeClass.firstExhausted; pool != nullptr; pool = pool->next)
            blocks += pool->usedBlocks;
    };
    std::for_each(std::begin(m_sizeClasses), std::end(m_sizeClasses), count);
    std::for_each(std::begin(m_pagePoolClasses), std::end(m_pagePoolClasses), count);
    return blocks;
}

MallocBinned::PoolRecord* MallocBinned::GetPoolRecord(std::uintptr_t address)
{
    AddressBucket* buckets = m_pBuckets.load(std::memory_order_relaxed);
    if (buckets == nullptr)
    {
        const std::uint64_t bytes = roundToPages(m_nBucketCount * sizeof(AddressBucket));
        buckets = static_cast<AddressBucket*>(Platform::PageMemory::allocate(bytes));
        if (buckets == nullptr)
        {
            OutOfMemory(bytes, 0);
            return nullptr;
        }
        for (std::uint64_t i = 0; i < m_nBucketCount; ++i)
            buckets[i] = {0, nullptr, &buckets[i], &buckets[i]};
        m_pBuckets.store(buckets, std::memory_order_release);
    }
    const std::uint64_t key = address >> m_nKeyShift;
    const std::uint64_t recordIndex = (address >> m_nPageShift) & m_nRecordMask;
    AddressBucket* head = &buckets[key & (m_nBucketCount - 1)];
    AddressBucket* bucket = head;
    do
    {
        if (bucket->records == nullptr)
            return FillBucket(*bucket, key) ? &bucket->records[recordIndex] : nullptr;
        if (bucket->key == key)
            return &bucket->records[recordIndex];
        bucket = bucket->next;
    } while (bucket != head);

    if (m_pSpareBuckets == nullptr)
    {
        auto* spares = static_cast<AddressBucket*>(Platform::PageMemory::allocate(m_nPageSize));
        if (spares == nullptr)
        {
            OutOfMemory(m_nPageSize, 0);
            return nullptr;
        }
        const std::uint32_t count = m_nPageSize / sizeof(AddressBucket);
        for (std::uint32_t i = 0; i < count; ++i)
            spares[i] = {0, nullptr, nullptr, i + 1 < count ? &spares[i + 1] : nullptr};
        m_pSpareBuckets = spares;
    }
    AddressBucket* spare = m_pSpareBuckets;
    if (!FillBucket(*spare, key))
        return nullptr;
    m_pSpareBuckets = spare->next;
    spare->next = head;
    spare->prev = head->prev;
    storeRelease(head->prev->next, spare);
    head->prev = spare;
    return &spare->records[recordIndex];
}

bool MallocBinned::FillBucket(AddressBucket& bucket, std::uint64_t key)
{
    const std::uint64_t bytes = roundToPages(std::uint64_t(m_nRecordsPerBucket) * sizeof(PoolRecord));
    // Fresh system pages are zeroed, which is the "not in use" state of every record.
    auto* records = static_cast<PoolRecord*>(Platform::PageMemory::allocate(bytes));
    if (records == nullptr)
    {
        OutOfMemory(bytes, 0);
        return false;
    }
    bucket.key = key;
    storeRelease(bucket.records, records);
    return true;
}

// The first cached block of at least the size and at most 4/3 of it (3 × cached ≤ 4 × size,
// free of overflow) that is still resident, else the first one the system may have taken;
// m_nCachedBlocks when none fits.
std::uint32_t MallocBinned::findCached(std::uint64_t size) const
{
    std::uint32_t found = m_nCachedBlocks;
    for (std::uint32_t i = 0; i < m_nCachedBlocks; ++i)
    {
        const FreedBlock& cached = m_cache[i];
        if (cached.size < size || cached.size - size > size / 3)
            continue;
        if (!cached.reclaimable)
            return i;
        if (found == m_nCachedBlocks)
            found = i;
    }
    return found;
}

void MallocBinned::forgetCached(std::uint32_t index)
{
    const FreedBlock& cached = m_cache[index];
    m_nCachedBytes -= cached.size;
    if (!cached.reclaimable)
        m_nResidentCachedBytes -= cached.size;
    m_cache[index] = m_cache[--m_nCachedBlocks];
}

void* MallocBinned::OSAlloc(std::uint64_t size, std::uint64_t& actualSize, bool* fromCache)
{
    const std::uint32_t index = findCached(size);
    if (index < m_nCachedBlocks)
    {
        const FreedBlock cached = m_cache[index];
        forgetCached(index);
        actualSize = cached.size;
        if (fromCache != nullptr)
            *fromCache = true;
        return cached.pointer;
    }
    actualSize = size;
    if (void* pages = Platform::PageMemory::allocate(size))
        return pages;
    releaseCache();
    if (void* pages = Platform::PageMemory::allocate(size))
        return pages;
    std::fprintf(stderr, "[OSAlloc] BinnedAllocFromOS return null ! NewSize=%zu\n", static_cast<std::size_t>(size));
    return nullptr;
}

// Blocks aligned above the page size bypass the cache, whose blocks are only page-aligned.
void* MallocBinned::OSAllocAligned(std::uint64_t size, std::uint32_t alignment)
{
    if (void* pages = Platform::PageMemory::allocateAligned(size, alignment))
        return pages;
    releaseCache();
    if (void* pages = Platform::PageMemory::allocateAligned(size, alignment))
        return pages;
    std::fprintf(stderr, "[OSAlloc] BinnedAllocFromOS return null ! NewSize=%zu\n", static_cast<std::size_t>(size));
    return nullptr;
}

void MallocBinned::OSRelease(void* pointer, std::uint64_t size)
{
    // Pages leave the allocator addressable: the system, or the next large block, may reuse them.
    SanitizerPoisoning::unpoison(pointer, size);
    if (size > CacheBlockLimit)
    {
        if (!m_largeBlocks.keep(pointer, size))
            Platform::PageMemory::release(pointer, size);
        return;
    }
    if (m_nCachedBlocks == CacheCapacity)
    {
        const FreedBlock newest = m_cache[m_nCachedBlocks - 1];
        forgetCached(m_nCachedBlocks - 1);
        Platform::PageMemory::release(newest.pointer, newest.size);
    }
    const bool reclaimable = m_nResidentCachedBytes + size > CacheResidentByteLimit;
    if (reclaimable)
        Platform::PageMemory::markReclaimable(pointer, size);
    else
        m_nResidentCachedBytes += size;
    m_cache[m_nCachedBlocks++] = {pointer, size, reclaimable};
    m_nCachedBytes += size;
}

void MallocBinned::releaseCache()
{
    for (std::uint32_t i = 0; i < m_nCachedBlocks; ++i)
        Platform::PageMemory::release(m_cache[i].pointer, m_cache[i].size);
    m_nCachedBlocks = 0;
    m_nCachedBytes = 0;
    m_nResidentCachedBytes = 0;
    m_largeBlocks.releaseAll();
    releaseKeptEmptyPools();
}

void MallocBinned::OutOfMemory(std::uint64_t size, std::uint32_t alignment)
{
    // The report may allocate; when that fails as well, the inner failure just answers null
    // instead of reporting without end. No wait follows: the lock is held, a caller handles the
    // null, and a crash after it still delivers the queued log on the fatal path.
    if (m_bReportingOutOfMemory)
        return;
    m_bReportingOutOfMemory = true;
    reportOutOfMemory(size, alignment);
    m_bReportingOutOfMemory = false;
}

void MallocBinned::writeRun(FreeRun* run, FreeRun* next, std::uint32_t freeBlocks)
{
    SanitizerPoisoning::unpoison(run, sizeof(FreeRun));
    run->next = next;
    run->freeBlocks = freeBlocks;
    SanitizerPoisoning::poison(run, sizeof(FreeRun));
}

void MallocBinned::linkAtHead(PoolRecord*& head, PoolRecord& pool)
{
    pool.next = head;
    if (head != nullptr)
        head->prev = &pool.next;
    pool.prev = &head;
    head = &pool;
}

void MallocBinned::unlink(PoolRecord& pool)
{
    *pool.prev = pool.next;
    if (pool.next != nullptr)
        pool.next->prev = pool.prev;
    pool.next = nullptr;
    pool.prev = nullptr;
}
}
