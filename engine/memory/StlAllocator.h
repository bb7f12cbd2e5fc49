#pragma once

#include "engine/memory/EngineMemory.h"
#include "engine/memory/NoMemTraceAllocPolicy.h"

#include <cstddef>
#include <limits>
#include <new>
#include <type_traits>

namespace ZEPH
{
// Base of the container allocators; it holds nothing but the virtual destructor.
class STLAllocatorBase
{
public:
    virtual ~STLAllocatorBase() = default;
};

// Standard-container allocator of the engine: every engine string and container draws on
// the binned allocator. Holds no state, so all instances are interchangeable.
template <typename T, typename Policy = NoMemTraceAllocPolicy>
class SA : public STLAllocatorBase
{
public:
    using value_type = T;
    using is_always_equal = std::true_type;

    template <typename U>
    struct rebind
    {
        using other = SA<U, Policy>;
    };

    SA() noexcept = default;
    SA(const SA&) noexcept = default;
    template <typename U>
    SA(const SA<U, Policy>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        void* block = engineMalloc(count * sizeof(T), Alignment);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    // The containers give back the count they asked for, which spares the allocator a look-up.
    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if constexpr (Alignment == 0)
            engineFreeSized(pointer, count * sizeof(T));
        else
            engineFree(pointer);
    }

    template <typename U>
    bool operator==(const SA<U, Policy>&) const noexcept
    {
        return true;
    }

private:
    // Over-aligned element types get their alignment; everything else the default 16.
    static constexpr std::uint32_t Alignment = alignof(T) > 16 ? alignof(T) : 0;
};
}
