/*
 * Thin forwarding to the process-wide allocator, whose null on failure passes through unchanged;
 * throwing is left to AllocatedObject.
 */
#include "engine/memory/CategorisedAllocPolicy.h"

#include "engine/memory/EngineMemory.h"

#include <limits>

namespace ZEPH
{
void* CategorisedAllocPolicy::allocate(std::size_t size, std::uint32_t, const char*, int)
{
    return engineMalloc(size, 0);
}

void* CategorisedAllocPolicy::allocateAligned(std::size_t size, std::size_t alignment)
{
    // The engine takes 32-bit alignments: without this test an alignment of 2^32 would be cut to
    // 0, which asks for the default of 16.
    if (alignment > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    return engineMalloc(size, static_cast<std::uint32_t>(alignment));
}

void CategorisedAllocPolicy::deallocate(void* pointer)
{
    engineFree(pointer);
}

void CategorisedAllocPolicy::deallocate(void* pointer, std::size_t size)
{
    engineFreeSized(pointer, size);
}

void CategorisedAllocPolicy::deallocateAligned(void* pointer, std::size_t size, std::size_t alignment)
{
    // An alignment allocateAligned refused never made a block.
    engineFreeSized(pointer, size, static_cast<std::uint32_t>(alignment));
}
}
