#pragma once

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <memory>
#include <new>

namespace QUADRON
{
// An allocator of 16-byte aligned blocks through Bullet's allocator, so that a shared Bullet
// object and its reference counts come from one aligned allocation (std::allocate_shared).
template <typename T>
struct AlignedAllocator
{
    using value_type = T;

    AlignedAllocator() = default;
    template <typename U>
    AlignedAllocator(const AlignedAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        void* memory = btAlignedAlloc(count * sizeof(T), 16);
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t) noexcept { btAlignedFree(memory); }

    template <typename U>
    bool operator==(const AlignedAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename T, typename... Args>
std::shared_ptr<T> makeAlignedShared(Args&&... args)
{
    return std::allocate_shared<T>(AlignedAllocator<T>(), std::forward<Args>(args)...);
}
}
