#pragma once

#include "engine/memory/CategorisedAllocPolicy.h"

#include <cstddef>
#include <new>

namespace ZEPH
{
// Base of engine classes whose objects live in the engine allocator: new and delete of the
// derived class go through Policy. A failed allocation throws std::bad_alloc, as new must;
// over-aligned classes get their alignment.
template <typename Policy = CategorisedAllocPolicy>
class AllocatedObject
{
public:
    static void* operator new(std::size_t size) { return checked(Policy::allocate(size, 0, nullptr, 0)); }
    static void* operator new[](std::size_t size) { return checked(Policy::allocate(size, 0, nullptr, 0)); }
    static void* operator new(std::size_t size, std::align_val_t alignment)
    {
        return checked(Policy::allocateAligned(size, static_cast<std::size_t>(alignment)));
    }
    static void* operator new[](std::size_t size, std::align_val_t alignment)
    {
        return checked(Policy::allocateAligned(size, static_cast<std::size_t>(alignment)));
    }
    static void* operator new(std::size_t, void* place) noexcept { return place; }

    // Sized, so that the allocator need not look the block up: a class-scope delete without
    // the size would be chosen over it.
    static void operator delete(void* pointer, std::size_t size) noexcept { Policy::deallocate(pointer, size); }
    static void operator delete[](void* pointer) noexcept { Policy::deallocate(pointer); }
    static void operator delete(void* pointer, std::size_t size, std::align_val_t alignment) noexcept
    {
        Policy::deallocateAligned(pointer, size, static_cast<std::size_t>(alignment));
    }
    static void operator delete[](void* pointer, std::align_val_t) noexcept { Policy::deallocate(pointer); }
    static void operator delete(void*, void*) noexcept {}

protected:
    AllocatedObject() = default;
    ~AllocatedObject() = default;

private:
    static void* checked(void* block)
    {
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
};
}
