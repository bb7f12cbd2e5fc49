#include "engine/memory/EngineMemory.h"

#include "engine/memory/MallocBinned.h"
#include "platform/memory/CHeapSettings.h"
#include "platform/memory/PageMemory.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace ZEPH
{
namespace
{
constexpr std::uint64_t AddressLimit = std::uint64_t(1) << 32;

// Read without a lock on every call; written once, under the creation lock.
std::atomic<MallocBinned*> g_globalMalloc{nullptr};

MallocBinned* globalMalloc()
{
    MallocBinned* allocator = g_globalMalloc.load(std::memory_order_acquire);
    return allocator != nullptr ? allocator : createGlobalMalloc();
}
}

MallocBinned* createGlobalMalloc()
{
    static std::mutex creationLock;
    std::lock_guard<std::mutex> guard(creationLock);
    if (MallocBinned* existing = g_globalMalloc.load(std::memory_order_acquire))
        return existing;
    // From the C heap: the allocator cannot come from itself, and it is never destroyed.
    void* storage = std::malloc(sizeof(MallocBinned));
    if (storage == nullptr)
        return nullptr;
    auto* allocator = new (storage) MallocBinned(Platform::PageMemory::pageSize(), AddressLimit);
    g_globalMalloc.store(allocator, std::memory_order_release);
    return allocator;
}

void configureProcessHeap()
{
    // Loader threads make and free chunks by the thousand. With the C library's defaults each
    // worker's arena gave its pages back whenever chunks were freed and faulted fresh ones in
    // for the next, one thread's faults waiting on another's returns in the kernel; region files
    // of some megabytes and chunk streams up to their 4 MiB limit stay in the arenas as well.
    Platform::CHeapSettings::setReturnThresholds(std::size_t(32) << 20, std::size_t(64) << 20);
}

void* engineMalloc(std::uint64_t size, std::uint32_t alignment)
{
    MallocBinned* allocator = globalMalloc();
    return allocator != nullptr ? allocator->Malloc(size, alignment) : nullptr;
}

void* engineMallocZeroed(std::uint64_t size, std::uint32_t alignment)
{
    MallocBinned* allocator = globalMalloc();
    return allocator != nullptr ? allocator->MallocZeroed(size, alignment) : nullptr;
}

void* engineRealloc(void* pointer, std::uint64_t size, std::uint32_t alignment)
{
    MallocBinned* allocator = globalMalloc();
    return allocator != nullptr ? allocator->Realloc(pointer, size, alignment) : nullptr;
}

void engineFree(void* pointer)
{
    if (MallocBinned* allocator = globalMalloc())
        allocator->Free(pointer);
}

void engineFreeSized(void* pointer, std::uint64_t size, std::uint32_t alignment)
{
    if (MallocBinned* allocator = globalMalloc())
        allocator->FreeSized(pointer, size, alignment);
}
}
