/*
 * Keeps jobs in ring blocks linked in a circle: the producer fills the tail block while the
 * consumer empties the front block. Each side publishes its progress with release stores that the
 * other reads with acquire. When the producer goes beyond its tail block it reuses the next block
 * if the consumer has left it, or else links in a new one.
 */
#include "engine/thread/SpscJobQueue.h"

#include <bit>
#include <cstdint>

namespace ZEPH
{
SpscJobQueue::SpscJobQueue(std::size_t capacity)
{
    // One slot of a ring stays free, so that a full ring differs from an empty one. A capacity of
    // 100 needs 101 slots, rounded up to 128.
    const std::size_t wanted = std::bit_ceil(capacity + 1);
    const std::size_t blockCount = wanted <= LargestSingleBlock ? 1 : (capacity + 1021) / (RingBlockSlots - 1);
    const std::size_t slotCount = wanted <= LargestSingleBlock ? wanted : RingBlockSlots;
    Block* first = nullptr;
    Block* last = nullptr;
    for (std::size_t i = 0; i < blockCount; ++i)
    {
        Block* block = allocateBlock(slotCount);
        if (block == nullptr)
        {
            // The destructor does not run when a constructor throws, so the blocks made so far are
            // freed here. The chain is not yet a circle, so the walk ends at null.
            for (Block* made = first; made != nullptr;)
            {
                Block* next = made->next.load(std::memory_order_relaxed);
                freeBlock(made);
                made = next;
            }
            throw std::bad_alloc();
        }
        if (last != nullptr)
            last->next.store(block, std::memory_order_relaxed);
        else
            first = block;
        last = block;
    }
    // Closes the circle; a single block becomes its own successor.
    last->next.store(first, std::memory_order_relaxed);
    m_pFrontBlock.store(first, std::memory_order_relaxed);
    m_pTailBlock.store(first, std::memory_order_relaxed);
    m_nLargestBlockSlots = slotCount;
}

SpscJobQueue::~SpscJobQueue()
{
    Block* const start = m_pFrontBlock.load(std::memory_order_acquire);
    Block* block = start;
    do
    {
        Block* next = block->next.load(std::memory_order_relaxed);
        // Only the slots from front up to tail hold jobs. With 8 slots, front 6 and tail 1, slots
        // 6, 7 and 0 are destroyed.
        for (std::size_t i = block->front.load(std::memory_order_relaxed);
             i != block->tail.load(std::memory_order_acquire); i = (i + 1) & block->mask)
            block->slot(i)->~Job();
        freeBlock(block);
        block = next;
    } while (block != start);
}

SpscJobQueue::Block* SpscJobQueue::allocateBlock(std::size_t slotCount) noexcept
{
    // The block's head and its slots in one allocation, the slots on the next cache line.
    const std::size_t head = (sizeof(Block) + CacheLine - 1) / CacheLine * CacheLine;
    // The slots are raw storage: a Job exists in one only after an enqueue has constructed it
    // there.
    void* memory = ::operator new(head + slotCount * sizeof(Job), std::align_val_t{CacheLine}, std::nothrow);
    if (memory == nullptr)
        return nullptr;
    Block* block = ::new (memory) Block();
    // Works as a wrap-around only for a power of two: with 8 slots the mask is 7, and (7 + 1) & 7
    // is 0.
    block->mask = slotCount - 1;
    block->slots = reinterpret_cast<Job*>(static_cast<unsigned char*>(memory) + head);
    return block;
}

void SpscJobQueue::freeBlock(Block* block) noexcept
{
    block->~Block();
    ::operator delete(static_cast<void*>(block), std::align_val_t{CacheLine});
}

bool SpscJobQueue::enqueueBeyondTailBlock(Job&& job)
{
    Block* const tailBlock = m_pTailBlock.load(std::memory_order_relaxed);
    Block* const nextBlock = tailBlock->next.load(std::memory_order_relaxed);
    // Only a block that the consumer has left lies between the tail block and the front block;
    // a stale front block only makes this side allocate where it could have reused.
    if (nextBlock != m_pFrontBlock.load(std::memory_order_acquire))
    {
        // No check for room is needed, as the consumer leaves a block only once it is empty.
        const std::size_t tail = nextBlock->tail.load(std::memory_order_relaxed);
        nextBlock->cachedFront = nextBlock->front.load(std::memory_order_acquire);
        ::new (nextBlock->slots + tail) Job(std::move(job));
        nextBlock->tail.store((tail + 1) & nextBlock->mask, std::memory_order_release);
        // Stored after the job and its tail, so a consumer that sees the new tail block also sees
        // the job in it.
        m_pTailBlock.store(nextBlock, std::memory_order_release);
        return true;
    }
    const std::size_t slotCount = m_nLargestBlockSlots < RingBlockSlots ? m_nLargestBlockSlots * 2 : m_nLargestBlockSlots;
    Block* grown = allocateBlock(slotCount);
    // On failure the job has not been moved from and the circle is unchanged.
    if (grown == nullptr)
        return false;
    ::new (grown->slots) Job(std::move(job));
    grown->tail.store(1 & grown->mask, std::memory_order_relaxed);
    // The new block gets its successor before it is linked in, so a walk round the circle never
    // meets an open end: A, B becomes A, grown, B.
    grown->next.store(nextBlock, std::memory_order_relaxed);
    tailBlock->next.store(grown, std::memory_order_release);
    m_pTailBlock.store(grown, std::memory_order_release);
    m_nLargestBlockSlots = slotCount;
    return true;
}

bool SpscJobQueue::dequeueBeyondFrontBlock(Job& job)
{
    Block* const block = m_pFrontBlock.load(std::memory_order_relaxed);
    if (block == m_pTailBlock.load(std::memory_order_acquire))
        return false;
    // The producer has left this block; what it wrote there before leaving is visible now.
    const std::size_t front = block->front.load(std::memory_order_relaxed);
    // The tail is read again because the producer may have added jobs here before it moved on;
    // going straight to the next block would take jobs out of order.
    block->cachedTail = block->tail.load(std::memory_order_acquire);
    if (front != block->cachedTail)
    {
        take(*block, front, job);
        return true;
    }
    // The producer wrote a job into the next block before it moved on to it.
    Block* const next = block->next.load(std::memory_order_acquire);
    // From here on the producer may reuse the block just left, so this side must not touch it
    // again.
    m_pFrontBlock.store(next, std::memory_order_release);
    const std::size_t nextFront = next->front.load(std::memory_order_relaxed);
    next->cachedTail = next->tail.load(std::memory_order_acquire);
    if (nextFront == next->cachedTail)
        return false;
    take(*next, nextFront, job);
    return true;
}

std::size_t SpscJobQueue::size() const
{
    const Block* const start = m_pFrontBlock.load(std::memory_order_acquire);
    const Block* block = start;
    std::size_t total = 0;
    do
    {
        const std::size_t tail = block->tail.load(std::memory_order_acquire);
        const std::size_t front = block->front.load(std::memory_order_acquire);
        // The mask also corrects a wrapped ring: tail 1 less front 6, masked with 7, gives 3.
        // While the other threads work, the total is only a snapshot.
        total += (tail - front) & block->mask;
        block = block->next.load(std::memory_order_acquire);
    } while (block != start);
    return total;
}

std::vector<std::size_t> SpscJobQueue::blockSlots() const
{
    std::vector<std::size_t> slots;
    const Block* const start = m_pFrontBlock.load(std::memory_order_acquire);
    const Block* block = start;
    do
    {
        // Counts the slot that stays free, so a block holds one job less than the number listed.
        slots.push_back(block->mask + 1);
        block = block->next.load(std::memory_order_acquire);
    } while (block != start);
    return slots;
}
}
