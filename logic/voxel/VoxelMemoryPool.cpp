/*
 * Recycles voxel arrays through free lists keyed by exact byte size, and falls back to the engine
 * allocator when a list is empty or no pool is installed. Two counters, changed under the lock,
 * track the bytes handed out and the bytes held in all; their difference is the idle memory that
 * triggers a trim.
 */
#include "logic/voxel/VoxelMemoryPool.h"

#include "engine/memory/EngineMemory.h"

#include <atomic>

namespace QUADRON
{
namespace
{
std::atomic<VoxelMemoryPool*> g_pPool{nullptr};
}

VoxelMemoryPool::~VoxelMemoryPool()
{
    std::lock_guard lock(m_mutex);
    free_idle_arrays();
    m_freeLists.clear();
    m_nMemoryInUse = 0;
    m_nMemoryTotal = 0;
}

inline std::vector<void*>& VoxelMemoryPool::free_list(std::uint64_t size)
{
    for (FreeList& list : m_freeLists)
        if (list.size == size)
            return list.arrays;
    // The reference lasts only until another size is added, so callers use it at once under the
    // same lock.
    return m_freeLists.emplace_back(FreeList{size, {}}).arrays;
}

void* VoxelMemoryPool::allocate(std::uint64_t size)
{
    std::lock_guard lock(m_mutex);
    std::vector<void*>& list = free_list(size);
    void* array = nullptr;
    if (list.empty())
    {
        array = ZEPH::engineMalloc(size);
        if (array == nullptr)
            return nullptr;
        // Only fresh memory raises the total; a reused array was counted when it was first
        // obtained.
        m_nMemoryTotal += size;
    }
    else
    {
        array = list.back();
        list.pop_back();
    }
    m_nMemoryInUse += size;
    return array;
}

void VoxelMemoryPool::recycle(void* array, std::uint64_t size)
{
    if (array == nullptr)
        return;
    std::lock_guard lock(m_mutex);
    free_list(size).push_back(array);
    // With 100 bytes in use and 300 coming back, the total grows by 200 and the use drops to 0, so
    // all 300 count as idle.
    if (m_nMemoryInUse >= size)
        m_nMemoryInUse -= size;
    else
    {
        // Partly an array this pool never handed out (a pool before it, or none): it is adopted.
        m_nMemoryTotal += size - m_nMemoryInUse;
        m_nMemoryInUse = 0;
    }
    // A trim frees every idle array of every size, not just the excess; arrays in use are
    // untouched.
    if (m_nMemoryTotal - m_nMemoryInUse > TrimThreshold)
        free_idle_arrays();
}

void VoxelMemoryPool::free_idle_arrays()
{
    for (FreeList& list : m_freeLists)
    {
        for (void* array : list.arrays)
            ZEPH::engineFree(array);
        m_nMemoryTotal -= list.size * list.arrays.size();
        list.arrays.clear();
    }
}

std::uint64_t VoxelMemoryPool::memory_in_use() const
{
    std::lock_guard lock(m_mutex);
    return m_nMemoryInUse;
}

std::uint64_t VoxelMemoryPool::memory_total() const
{
    std::lock_guard lock(m_mutex);
    return m_nMemoryTotal;
}

std::size_t VoxelMemoryPool::idle_array_count(std::uint64_t size) const
{
    std::lock_guard lock(m_mutex);
    for (const FreeList& list : m_freeLists)
        if (list.size == size)
            return list.arrays.size();
    return 0;
}

VoxelMemoryPool* VoxelMemoryPool::get()
{
    return g_pPool.load(std::memory_order_acquire);
}

void VoxelMemoryPool::install(std::unique_ptr<VoxelMemoryPool> pool)
{
    // The new pool is visible before the old one is deleted. Arrays the old pool had handed out
    // are not freed with it and go to whatever releaseVoxelArray finds later.
    delete g_pPool.exchange(pool.release(), std::memory_order_acq_rel);
}

void* allocateVoxelArray(std::uint64_t size)
{
    if (VoxelMemoryPool* pool = VoxelMemoryPool::get())
        return pool->allocate(size);
    return ZEPH::engineMalloc(size);
}

void releaseVoxelArray(void* array, std::uint64_t size)
{
    if (VoxelMemoryPool* pool = VoxelMemoryPool::get())
        pool->recycle(array, size);
    else
        ZEPH::engineFree(array);
}
}
