#pragma once

#include <cstdint>

namespace ZEPH
{
// The engine's allocator interface. Alignment 0 means the allocator's default.
class MallocInterface
{
public:
    virtual ~MallocInterface() = default;
    virtual void* Malloc(std::uint64_t size, std::uint32_t alignment) = 0;
    virtual void* Realloc(void* pointer, std::uint64_t size, std::uint32_t alignment) = 0;
    virtual void Free(void* pointer) = 0;
};
}
