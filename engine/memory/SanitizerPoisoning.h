#pragma once

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace ZEPH
{
// In the AddressSanitizer build the allocator marks free blocks, and the slack behind each
// request, as unaddressable, so the sanitizer sees use after free and overruns inside the
// pools as it does on the C heap. In every other build these do nothing.
namespace SanitizerPoisoning
{
inline void poison([[maybe_unused]] const void* memory, [[maybe_unused]] std::uint64_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    __asan_poison_memory_region(memory, size);
#endif
}

inline void unpoison([[maybe_unused]] const void* memory, [[maybe_unused]] std::uint64_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    __asan_unpoison_memory_region(memory, size);
#endif
}
}
}
