#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace QUADRON
{
// The process-wide store of freed voxel arrays, kept by exact byte size, so that blocks of one
// size load, mesh and unload without allocator traffic. Idle memory goes back to the engine
// allocator only in bulk, once more than TrimThreshold bytes lie idle. Every operation runs
// under one lock: the main thread and every voxel worker use the pool at once. Nothing under the
// lock calls out of the pool but the engine allocator, so the lock is never taken again by its
// holder, and a plain mutex serves.
class VoxelMemoryPool
{
public:
    static constexpr std::uint64_t TrimThreshold = 10'000'000;

    VoxelMemoryPool() = default;
    ~VoxelMemoryPool();
    VoxelMemoryPool(const VoxelMemoryPool&) = delete;
    VoxelMemoryPool& operator=(const VoxelMemoryPool&) = delete;

    // An array of exactly size bytes, contents not cleared; null when the engine allocator
    // cannot give it.
    void* allocate(std::uint64_t size);
    // Takes back an array of size bytes.
    void recycle(void* array, std::uint64_t size);

    std::uint64_t memory_in_use() const;
    // Bytes obtained from the engine allocator and not yet given back: in use plus idle.
    std::uint64_t memory_total() const;
    std::size_t idle_array_count(std::uint64_t size) const;

    // The process's pool, or null; the world installs it and removes it (deleting the one before).
    static VoxelMemoryPool* get();
    static void install(std::unique_ptr<VoxelMemoryPool> pool);

private:
    // The arrays of one byte size. Blocks come in a handful of sizes, so the lists are few and a
    // search of a flat array finds one faster than hashing the size would.
    struct FreeList
    {
        std::uint64_t size = 0;
        std::vector<void*> arrays;
    };

    // The list of size, made empty when there is none; the lock is held.
    std::vector<void*>& free_list(std::uint64_t size);
    // The lock is held.
    void free_idle_arrays();

    std::vector<FreeList> m_freeLists;
    std::uint64_t m_nMemoryInUse = 0;
    std::uint64_t m_nMemoryTotal = 0;
    mutable std::mutex m_mutex;
};

// The voxel buffers' road to the pool: from the pool when one exists, else straight from the
// engine allocator, so that a buffer outliving the world neither leaks nor finds a dead pool.
void* allocateVoxelArray(std::uint64_t size);
void releaseVoxelArray(void* array, std::uint64_t size);
}
