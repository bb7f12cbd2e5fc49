#pragma once

#include <array>
#include <cstddef>
#include <new>

namespace TestSupport
{
// Class-specific allocation for a test kind whose objects must sit in memory in the reverse of the
// order they were made in, to show a walk that follows pointer order: each object made takes the
// slot below the one made before it. The slots are handed out again once every object is gone.
template <typename Kind, std::size_t SlotSize, std::size_t SlotCount = 8>
class DescendingAddresses
{
public:
    static void* operator new(std::size_t size)
    {
        if (size > SlotSize || s_used == SlotCount)
            throw std::bad_alloc();
        ++s_live;
        return s_arena[SlotCount - ++s_used].bytes.data();
    }
    static void operator delete(void*) noexcept
    {
        if (--s_live == 0)
            s_used = 0;
    }

private:
    struct alignas(64) Slot
    {
        std::array<std::byte, SlotSize> bytes;
    };
    static inline std::array<Slot, SlotCount> s_arena;
    static inline std::size_t s_used = 0;
    static inline std::size_t s_live = 0;
};
}
