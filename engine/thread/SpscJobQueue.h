#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace ZEPH
{
// A queue of jobs between exactly one producing and one consuming thread, without locks. Jobs
// live in a ring of blocks, each a power-of-two number of slots with one slot always free. When
// the producer's block is full it moves on to the next block of the ring if the consumer has
// drained and left it, else it links a new block in: twice the largest size while that is below
// 512 slots, else the largest size. Blocks are reused, never freed before the queue.
//
// Each side publishes its index of a block with release ordering and reads the other side's with
// acquire ordering, and keeps a cached copy of the other side's index so that it reads the shared
// one only when the cached one says the block is full or empty.
class SpscJobQueue
{
public:
    using Job = std::function<void()>;

    // Room for capacity jobs without allocating: one block of the smallest power of two of at
    // least capacity + 1 slots when that is at most 1024, else (capacity + 1021) / 511 blocks of
    // 512 slots. Throws std::bad_alloc.
    explicit SpscJobQueue(std::size_t capacity);
    SpscJobQueue(const SpscJobQueue&) = delete;
    SpscJobQueue& operator=(const SpscJobQueue&) = delete;
    // Destroys the jobs still queued.
    ~SpscJobQueue();

    // Producer only. Moves the job in; false when a new block could not be allocated, and then
    // the job is left with the caller.
    bool enqueue(Job&& job);
    // Consumer only. Moves the oldest job out; false when the queue is empty.
    bool dequeue(Job& job);

    // The jobs queued: exact for either side when the other one is idle.
    std::size_t size() const;
    // The slot counts of the ring's blocks, from the consumer's block on. Producer side only.
    std::vector<std::size_t> blockSlots() const;

private:
    static constexpr std::size_t CacheLine = 64;
    static constexpr std::size_t LargestSingleBlock = 1024;
    static constexpr std::size_t RingBlockSlots = 512;

    struct Block
    {
        alignas(CacheLine) std::atomic<std::size_t> front{0}; // next slot to read; the consumer's
        std::size_t cachedTail = 0;                            // the consumer's copy of tail
        alignas(CacheLine) std::atomic<std::size_t> tail{0};  // next slot to write; the producer's
        std::size_t cachedFront = 0;                           // the producer's copy of front
        alignas(CacheLine) std::atomic<Block*> next{nullptr};
        std::size_t mask = 0;
        Job* slots = nullptr;

        Job* slot(std::size_t index) { return std::launder(slots + index); }
    };

    // Null when the memory is refused.
    static Block* allocateBlock(std::size_t slotCount) noexcept;
    static void freeBlock(Block* block) noexcept;
    static void take(Block& block, std::size_t front, Job& job);
    bool enqueueBeyondTailBlock(Job&& job);
    bool dequeueBeyondFrontBlock(Job& job);

    alignas(CacheLine) std::atomic<Block*> m_pFrontBlock{nullptr}; // written by the consumer
    alignas(CacheLine) std::atomic<Block*> m_pTailBlock{nullptr};  // written by the producer
    std::size_t m_nLargestBlockSlots = 0;
};

inline bool SpscJobQueue::enqueue(Job&& job)
{
    Block* block = m_pTailBlock.load(std::memory_order_relaxed);
    const std::size_t tail = block->tail.load(std::memory_order_relaxed);
    const std::size_t nextTail = (tail + 1) & block->mask;
    if (nextTail != block->cachedFront ||
        nextTail != (block->cachedFront = block->front.load(std::memory_order_acquire)))
    {
        ::new (block->slots + tail) Job(std::move(job));
        block->tail.store(nextTail, std::memory_order_release);
        return true;
    }
    return enqueueBeyondTailBlock(std::move(job));
}

inline void SpscJobQueue::take(Block& block, std::size_t front, Job& job)
{
    Job* stored = block.slot(front);
    job = std::move(*stored);
    stored->~Job();
    block.front.store((front + 1) & block.mask, std::memory_order_release);
}

inline bool SpscJobQueue::dequeue(Job& job)
{
    Block* block = m_pFrontBlock.load(std::memory_order_relaxed);
    const std::size_t front = block->front.load(std::memory_order_relaxed);
    if (front != block->cachedTail || front != (block->cachedTail = block->tail.load(std::memory_order_acquire)))
    {
        take(*block, front, job);
        return true;
    }
    return dequeueBeyondFrontBlock(job);
}
}
