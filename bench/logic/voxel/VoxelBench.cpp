/*
 * Times two pairs of rival code paths, a 20³ area copy and the taking and returning of memory
 * blocks. For the copy, a fixture fills 27 blocks of a voxel map and also records raw pointers to
 * their channel arrays, so the map's own copy and the hand-written loop read the same bytes. For
 * the memory side, one template drives whichever pool type it is given through the same sequence,
 * and the engine allocator repeats that sequence in a function of its own. The fixture must
 * release its map before the shared memory pool is uninstalled.
 */
#include "engine/memory/EngineMemory.h"
#include "logic/voxel/VoxelDataMap.h"
#include "logic/voxel/VoxelMemoryPool.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

// A mesh request's copy: the 20³ padded area around block (0, 0, 0) out of the 27 blocks
// about it, channels 0 and 1, against a hand-written loop over the same arrays. And the pool's
// churn of block-sized arrays against the engine allocator it stands in front of and against
// the pool a user would write instead: a locked std::vector free list for each size.
namespace
{
using QUADRON::VoxelBuffer;
using ZEPH::Vector3i;

// With a side of 20 the area runs from -2 to 17 on each axis: block 0 (0 to 15) plus two voxels on
// either side, which reach into blocks -1 and 1.
const Vector3i AreaMin(-2);
constexpr std::int32_t AreaSide = 20;

struct BlockArea
{
    BlockArea()
    {
        QUADRON::VoxelMemoryPool::install(std::make_unique<QUADRON::VoxelMemoryPool>());
        for (std::int32_t bz = -1; bz <= 1; ++bz)
            for (std::int32_t by = -1; by <= 1; ++by)
                for (std::int32_t bx = -1; bx <= 1; ++bx)
                {
                    QUADRON::VoxelDataBlock* block = map->make_default_block(Vector3i(bx, by, bz));
                    VoxelBuffer& voxels = *block->m_voxels;
                    for (std::int32_t i = 0; i < 16 * 16 * 16; ++i)
                    {
                        // x runs fastest, then y, then z: i = 273 gives (1, 1, 1).
                        const Vector3i p(i % 16, (i / 16) % 16, i / 256);
                        // For i = 0 and bx = -1 the remainder is -1; the added 1 lifts it to 0, so
                        // the unsigned cast does not wrap.
                        voxels.put_voxel(static_cast<std::uint64_t>((i * 7 + bx) % 200 + 1), p, 0);
                        voxels.put_voxel(static_cast<std::uint64_t>((i * 13 + by) % 250), p, 1);
                    }
                    for (std::uint32_t c = 0; c < 2; ++c)
                    {
                        std::span<std::uint8_t> data;
                        voxels.channel_data(c, data);
                        // A borrowed pointer: the block's buffer keeps the array, so it may be
                        // used only while the map holds the block.
                        arrays[c][blockSlot(Vector3i(bx, by, bz))] = data.data();
                    }
                }
    }
    ~BlockArea()
    {
        // Members are destroyed after the destructor's body, so without these two calls the map
        // would be released with its pool already uninstalled.
        map->clear();
        map.reset();
        QUADRON::VoxelMemoryPool::install(nullptr);
    }

    // Turns block coordinates from -1 to 1 into slots 0 to 26, x fastest: (0, 0, 0) gives 13 and
    // (1, -1, 0) gives 11. Nothing checks the range.
    static std::size_t blockSlot(const Vector3i& b) { return static_cast<std::size_t>((b.z + 1) * 9 + (b.y + 1) * 3 + (b.x + 1)); }

    ZEPH::Ref<QUADRON::VoxelDataMap> map{new QUADRON::VoxelDataMap()};
    std::array<std::array<const std::uint8_t*, 27>, 2> arrays{};
};

void voxelMapBufferCopy(benchmark::State& state)
{
    BlockArea area;
    VoxelBuffer dst;
    dst.create(AreaSide, AreaSide, AreaSide);
    for (auto _ : state)
    {
        area.map->get_buffer_copy(AreaMin, dst, 0b11);
        benchmark::DoNotOptimize(&dst);
        benchmark::ClobberMemory();
    }
}

void handWrittenAreaCopy(benchmark::State& state)
{
    BlockArea area;
    std::array<std::unique_ptr<std::uint8_t[]>, 2> dst{std::make_unique<std::uint8_t[]>(8000),
                                                       std::make_unique<std::uint8_t[]>(8000)};
    for (auto _ : state)
    {
        std::size_t index = 0;
        for (std::int32_t z = 0; z < AreaSide; ++z)
            for (std::int32_t x = 0; x < AreaSide; ++x)
                for (std::int32_t y = 0; y < AreaSide; ++y, ++index)
                {
                    const Vector3i p = AreaMin + Vector3i(x, y, z);
                    // A component of -2 falls in block -1 at local position 14, since -1 * 16 + 14
                    // = -2; 17 falls in block 1 at position 1.
                    const std::size_t slot = BlockArea::blockSlot(p >> 4);
                    const std::size_t local = (p & 15u).linear_index(Vector3i(16));
                    dst[0][index] = area.arrays[0][slot][local];
                    dst[1][index] = area.arrays[1][slot][local];
                }
        benchmark::DoNotOptimize(dst[0].get());
        benchmark::DoNotOptimize(dst[1].get());
        benchmark::ClobberMemory();
    }
}

// Two block-sized arrays taken and given back each iteration.
template <typename Pool>
void churn(benchmark::State& state)
{
    // One pool lasts the whole run, so arrays recycled in one iteration can serve the next.
    Pool pool;
    for (auto _ : state)
    {
        void* a = pool.allocate(4096);
        void* b = pool.allocate(8000);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        // The size must be the one asked for: PlainVectorPool files the array under it and would
        // otherwise hand out one that is too short.
        pool.recycle(b, 8000);
        pool.recycle(a, 4096);
    }
}

void voxelPoolChurn(benchmark::State& state)
{
    churn<QUADRON::VoxelMemoryPool>(state);
}

// Free arrays kept by exact size in a few std::vector lists found by a linear search, under
// one lock, as the voxel workers share the pool; new arrays from the C++ heap.
class PlainVectorPool
{
public:
    PlainVectorPool(const PlainVectorPool&) = delete;
    PlainVectorPool() = default;
    // Frees the arrays lying in the lists, so arrays still in use must be recycled first.
    ~PlainVectorPool()
    {
        for (auto& [size, list] : m_lists)
            for (void* array : list)
                ::operator delete(array);
    }

    void* allocate(std::uint64_t size)
    {
        std::lock_guard lock(m_mutex);
        // The reference points into m_lists, which listOf may reallocate, so it holds only until
        // the next call.
        std::vector<void*>& list = listOf(size);
        if (list.empty())
            return ::operator new(size);
        void* array = list.back();
        list.pop_back();
        return array;
    }

    void recycle(void* array, std::uint64_t size)
    {
        std::lock_guard lock(m_mutex);
        listOf(size).push_back(array);
    }

private:
    // The caller must hold m_mutex. The first use of a size adds an empty list for it.
    std::vector<void*>& listOf(std::uint64_t size)
    {
        for (auto& [listSize, list] : m_lists)
            if (listSize == size)
                return list;
        return m_lists.emplace_back(size, std::vector<void*>()).second;
    }

    std::vector<std::pair<std::uint64_t, std::vector<void*>>> m_lists;
    std::mutex m_mutex;
};

void plainVectorPoolChurn(benchmark::State& state)
{
    churn<PlainVectorPool>(state);
}

void engineAllocatorChurn(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* a = ZEPH::engineMalloc(4096);
        void* b = ZEPH::engineMalloc(8000);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        ZEPH::engineFree(b);
        ZEPH::engineFree(a);
    }
}

BENCHMARK(voxelMapBufferCopy);
BENCHMARK(handWrittenAreaCopy);
BENCHMARK(voxelPoolChurn);
BENCHMARK(plainVectorPoolChurn);
BENCHMARK(engineAllocatorChurn);
}
