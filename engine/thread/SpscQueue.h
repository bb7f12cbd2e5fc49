#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <utility>

namespace ZEPH
{
// A queue between exactly one producing and one consuming thread, without locks. Items live in
// ring blocks; a full block is followed by a new one twice its size, and the consumer frees a
// block once it has drained it and the producer has moved on. The first block holds 15 items.
template <typename T>
class SpscQueue
{
public:
    SpscQueue()
        : m_pFront(new Block(FirstBlockSlots))
        , m_pBack(m_pFront)
    {
    }
    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    ~SpscQueue()
    {
        T item;
        while (pop(item))
        {
        }
        delete m_pFront;
    }

    // Producer thread only.
    void push(T item)
    {
        Block* block = m_pBack;
        const std::size_t tail = block->tail.load(std::memory_order_relaxed);
        const std::size_t nextTail = (tail + 1) & block->mask;
        if (nextTail != block->front.load(std::memory_order_acquire))
        {
            new (block->slot(tail)) T(std::move(item));
            block->tail.store(nextTail, std::memory_order_release);
            return;
        }
        Block* grown = new Block((block->mask + 1) * 2);
        new (grown->slot(0)) T(std::move(item));
        grown->tail.store(1, std::memory_order_relaxed);
        block->next.store(grown, std::memory_order_release);
        m_pBack = grown;
    }

    // Consumer thread only; false when empty.
    bool pop(T& item)
    {
        for (;;)
        {
            Block* block = m_pFront;
            const std::size_t front = block->front.load(std::memory_order_relaxed);
            if (front != block->tail.load(std::memory_order_acquire))
            {
                T* stored = block->slot(front);
                item = std::move(*stored);
                stored->~T();
                block->front.store((front + 1) & block->mask, std::memory_order_release);
                return true;
            }
            Block* next = block->next.load(std::memory_order_acquire);
            if (next == nullptr)
                return false;
            // The producer filled this block before it linked the next one: look once more.
            if (front != block->tail.load(std::memory_order_acquire))
                continue;
            m_pFront = next;
            delete block;
        }
    }

private:
    static constexpr std::size_t FirstBlockSlots = 16; // one slot always stays free

    struct Block : AllocatedObject<CategorisedAllocPolicy>
    {
        explicit Block(std::size_t slotCount)
            : mask(slotCount - 1)
            , storage(SA<Storage>().allocate(slotCount))
        {
        }
        ~Block() { SA<Storage>().deallocate(storage, mask + 1); }

        T* slot(std::size_t index) { return std::launder(reinterpret_cast<T*>(&storage[index])); }

        struct Storage
        {
            alignas(T) unsigned char bytes[sizeof(T)];
        };

        std::atomic<std::size_t> front{0}; // written by the consumer
        std::atomic<std::size_t> tail{0};  // written by the producer
        std::atomic<Block*> next{nullptr};
        const std::size_t mask;
        Storage* const storage;
    };

    Block* m_pFront; // consumer's
    Block* m_pBack;  // producer's
};
}
