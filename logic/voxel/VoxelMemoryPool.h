#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace QUADRON
{
// The process-wide store of freed voxel arrays, kept by exact byte size, so that blocks of one
// size load, mesh and unload without allocator traffic. Idle memory goes back to the engine
// allocator only in bulk, once more than TrimThreshold bytes lie idle. Every operation runs
// under one recursive lock: the main thread and every voxel worker use the pool at once.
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
    void free_idle_arrays();

    std::unordered_map<std::uint64_t, std::vector<void*>> m_freeLists;
    std::uint64_t m_nMemoryInUse = 0;
    std::uint64_t m_nMemoryTotal = 0;
    mutable std::recursive_mutex m_mutex;
};

// The voxel buffers' road to the pool: from the pool when one exists, else straight from the
// engine allocator, so that a buffer outliving the world neither leaks nor finds a dead pool.
void* allocateVoxelArray(std::uint64_t size);
void releaseVoxelArray(void* array, std::uint64_t size);
}
