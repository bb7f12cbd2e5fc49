#pragma once

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// Allocation policy of engine objects (AllocatedObject): everything comes from the global
// binned allocator. The category and source position are accepted for callers that pass them
// and otherwise ignored.
class CategorisedAllocPolicy
{
public:
    static void* allocate(std::size_t size, std::uint32_t category = 0, const char* file = nullptr, int line = 0);
    static void* allocateAligned(std::size_t size, std::size_t alignment);
    static void deallocate(void* pointer);
    // For a block of allocate with this size.
    static void deallocate(void* pointer, std::size_t size);
    // For a block of allocateAligned with this size and alignment.
    static void deallocateAligned(void* pointer, std::size_t size, std::size_t alignment);
};
}
