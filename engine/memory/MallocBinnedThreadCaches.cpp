#include "engine/memory/MallocBinned.h"

#include "platform/memory/PageMemory.h"

#include <mutex>
#include <new>

// How threads find, create and hand back their caches in front of an allocator's pools.
namespace ZEPH
{
namespace
{
// Taken, before any allocator's lock, by a thread handing its caches back and by an allocator
// going away, so that neither side is left pointing at the other.
std::mutex g_threadCacheLinks;
// All of this thread's caches.
thread_local ThreadBlockCache* t_pThreadCaches = nullptr;
// Set once the thread's caches have been handed back at its end: what it frees after that
// goes straight to the pools.
thread_local bool t_bCachesReturned = false;

// The blocks an abandoned cache still lists belong to an allocator that is gone.
void releaseCacheStorage(ThreadBlockCache* cache)
{
    cache->~ThreadBlockCache();
    Platform::PageMemory::release(cache, sizeof(ThreadBlockCache));
}
}

constinit thread_local ThreadBlockCache* ThreadBlockCache::recent = nullptr;

struct MallocBinned::ThreadEnd
{
    ~ThreadEnd() { returnThreadCaches(); }
};

MallocBinned::~MallocBinned()
{
    std::lock_guard<std::mutex> links(g_threadCacheLinks);
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    // The store is the last touch: the cache's thread may drop the cache as soon as it sees it.
    for (ThreadBlockCache* cache = m_pThreadCaches; cache != nullptr;)
    {
        ThreadBlockCache* const next = cache->nextOfOwner;
        cache->owner.store(nullptr, std::memory_order_release);
        cache = next;
    }
    releaseCache();
    releaseFreePools();
}

void MallocBinned::flushThreadCache()
{
    ThreadBlockCache* cache = findThreadCache();
    if (cache == nullptr)
        return;
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    for (CachedBlockStack& stack : cache->stacks)
        drain(stack, stack.count());
}

ThreadBlockCache* MallocBinned::findThreadCache()
{
    // It may be one of those dropped below; it is set again when a cache is found or made.
    ThreadBlockCache::recent = nullptr;
    if (t_bCachesReturned)
        return nullptr;
    // Caches of allocators that went away are dropped on the way.
    for (ThreadBlockCache** link = &t_pThreadCaches; *link != nullptr;)
    {
        ThreadBlockCache* cache = *link;
        const MallocBinned* owner = cache->owner.load(std::memory_order_acquire);
        if (owner == this)
        {
            ThreadBlockCache::recent = cache;
            return cache;
        }
        if (owner == nullptr)
        {
            *link = cache->nextOfThread;
            releaseCacheStorage(cache);
        }
        else
            link = &cache->nextOfThread;
    }
    return nullptr;
}

ThreadBlockCache* MallocBinned::attachThreadCache()
{
    if (ThreadBlockCache* existing = findThreadCache())
        return existing;
    if (t_bCachesReturned)
        return nullptr;
    // Constructed on the first pass here in each thread; its destructor runs as the thread ends.
    static thread_local ThreadEnd threadEnd;
    static_cast<void>(threadEnd);

    // Bookkeeping, like the hash: from the system's pages, so that it takes no block of a pool.
    void* storage = Platform::PageMemory::allocate(sizeof(ThreadBlockCache));
    if (storage == nullptr)
        return nullptr;
    auto* cache = new (storage) ThreadBlockCache;
    cache->owner.store(this, std::memory_order_relaxed);
    {
        std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
        cache->nextOfOwner = m_pThreadCaches;
        if (m_pThreadCaches != nullptr)
            m_pThreadCaches->prevOfOwner = &cache->nextOfOwner;
        cache->prevOfOwner = &m_pThreadCaches;
        m_pThreadCaches = cache;
    }
    cache->nextOfThread = t_pThreadCaches;
    t_pThreadCaches = cache;
    ThreadBlockCache::recent = cache;
    return cache;
}

void MallocBinned::retireThreadCache(ThreadBlockCache& cache)
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    for (CachedBlockStack& stack : cache.stacks)
        while (!stack.empty())
            releaseBlock(stack.pop());
    *cache.prevOfOwner = cache.nextOfOwner;
    if (cache.nextOfOwner != nullptr)
        cache.nextOfOwner->prevOfOwner = cache.prevOfOwner;
}

void MallocBinned::returnThreadCaches()
{
    t_bCachesReturned = true;
    ThreadBlockCache::recent = nullptr;
    std::lock_guard<std::mutex> links(g_threadCacheLinks);
    for (ThreadBlockCache* cache = t_pThreadCaches; cache != nullptr;)
    {
        ThreadBlockCache* const next = cache->nextOfThread;
        if (MallocBinned* owner = cache->owner.load(std::memory_order_relaxed))
            owner->retireThreadCache(*cache);
        releaseCacheStorage(cache);
        cache = next;
    }
    t_pThreadCaches = nullptr;
}
}
