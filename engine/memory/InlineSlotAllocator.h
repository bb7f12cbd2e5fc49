#pragma once

#include "engine/memory/StlAllocator.h"

#include <cstddef>
#include <type_traits>

namespace ZEPH
{
// Room for a container's first Count elements inside the container's owner, so that a short
// container needs no block of its own. The owner keeps the slots alive as long as the container.
template <typename T, std::size_t Count>
struct InlineSlots
{
    alignas(T) unsigned char bytes[Count * sizeof(T)];
    bool taken = false;
};

// A container allocator that hands out its owner's slots while they are free and big enough,
// and engine blocks otherwise. One made without slots only gives engine blocks.
template <typename T, std::size_t Count>
class InlineSlotAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;
    using is_always_equal = std::false_type;

    template <typename U>
    struct rebind
    {
        using other = InlineSlotAllocator<U, Count>;
    };

    InlineSlotAllocator() noexcept = default;
    explicit InlineSlotAllocator(InlineSlots<T, Count>* slots) noexcept : m_pSlots(slots) {}
    InlineSlotAllocator(const InlineSlotAllocator&) noexcept = default;
    // Another element type cannot use these slots.
    template <typename U>
    InlineSlotAllocator(const InlineSlotAllocator<U, Count>&) noexcept
    {
    }

    // A copied container gets blocks of its own, never the source owner's slots.
    InlineSlotAllocator select_on_container_copy_construction() const noexcept { return {}; }

    T* allocate(std::size_t count)
    {
        if (m_pSlots != nullptr && !m_pSlots->taken && count <= Count)
        {
            m_pSlots->taken = true;
            return reinterpret_cast<T*>(m_pSlots->bytes);
        }
        return SA<T>().allocate(count);
    }

    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (m_pSlots != nullptr && pointer == reinterpret_cast<T*>(m_pSlots->bytes))
            m_pSlots->taken = false;
        else
            SA<T>().deallocate(pointer, count);
    }

    template <typename U>
    bool operator==(const InlineSlotAllocator<U, Count>& other) const noexcept
    {
        return static_cast<const void*>(m_pSlots) == static_cast<const void*>(other.m_pSlots);
    }

private:
    template <typename U, std::size_t>
    friend class InlineSlotAllocator;

    InlineSlots<T, Count>* m_pSlots = nullptr;
};
}
