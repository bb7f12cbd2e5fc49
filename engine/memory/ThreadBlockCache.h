#pragma once

#include "engine/memory/SanitizerPoisoning.h"

#include <atomic>
#include <cstdint>

namespace ZEPH
{
class MallocBinned;

// Free blocks of one size class kept by one thread: a stack linked through the blocks' first
// bytes. The blocks stay poisoned in the sanitizer build; only the link is opened while it is
// read or written, so a use after free still trips over the rest of the block.
class CachedBlockStack
{
public:
    bool empty() const { return m_pTop == nullptr; }
    std::uint32_t count() const { return m_nCount; }

    void push(void* block)
    {
        auto* link = static_cast<void**>(block);
        SanitizerPoisoning::unpoison(link, sizeof(void*));
        *link = m_pTop;
        SanitizerPoisoning::poison(link, sizeof(void*));
        m_pTop = block;
        ++m_nCount;
    }

    // Only on a stack that is not empty.
    void* pop()
    {
        void* block = m_pTop;
        auto* link = static_cast<void**>(block);
        SanitizerPoisoning::unpoison(link, sizeof(void*));
        m_pTop = *link;
        SanitizerPoisoning::poison(link, sizeof(void*));
        --m_nCount;
        return block;
    }

private:
    void* m_pTop = nullptr;
    std::uint32_t m_nCount = 0;
};

// What one thread keeps in front of one allocator's pools: a stack for each of the smaller size
// classes. The thread alone touches the stacks; the links below are guarded as noted.
struct ThreadBlockCache
{
    static constexpr std::uint32_t ClassCount = 32;
    // The cache of the allocator this thread used last: the one looked at first.
    static constinit thread_local ThreadBlockCache* recent;

    // Cleared when the allocator goes away first, so the thread forgets the cache.
    std::atomic<MallocBinned*> owner{nullptr};
    // The thread's own list of its caches, one for each allocator it used.
    ThreadBlockCache* nextOfThread = nullptr;
    // The allocator's list of the caches of all threads, under its lock.
    ThreadBlockCache* nextOfOwner = nullptr;
    ThreadBlockCache** prevOfOwner = nullptr;
    CachedBlockStack stacks[ClassCount];
};
}
