#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

namespace Bench
{
// The hand-written ring that carried the resource monitor's changes before the library queue:
// kept as the anchor the queue is measured against. It holds at most Slots - 1 items.
template <typename T, std::size_t Slots>
class PreviousChangeRing
{
    static_assert(Slots >= 2, "a ring needs a free slot");

public:
    static constexpr std::size_t Capacity = Slots - 1;

    // Producer only; false (item dropped) when full.
    bool tryPush(T item)
    {
        const std::size_t tail = m_nTail.load(std::memory_order_relaxed);
        const std::size_t next = (tail + 1) % Slots;
        if (next == m_nHead.load(std::memory_order_acquire))
            return false;
        m_slots[tail] = std::move(item);
        m_nTail.store(next, std::memory_order_release);
        return true;
    }

    // Consumer only; false when empty.
    bool tryPop(T& item)
    {
        const std::size_t head = m_nHead.load(std::memory_order_relaxed);
        if (head == m_nTail.load(std::memory_order_acquire))
            return false;
        item = std::move(m_slots[head]);
        m_slots[head] = T();
        m_nHead.store((head + 1) % Slots, std::memory_order_release);
        return true;
    }

private:
    std::array<T, Slots> m_slots{};
    alignas(64) std::atomic<std::size_t> m_nHead{0};
    alignas(64) std::atomic<std::size_t> m_nTail{0};
};
}
