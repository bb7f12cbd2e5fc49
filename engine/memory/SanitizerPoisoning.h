#pragma once

#include <cstdint>

// GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZEPH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPH_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZEPH_ADDRESS_SANITIZER)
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
#if defined(ZEPH_ADDRESS_SANITIZER)
    __asan_poison_memory_region(memory, size);
#endif
}

inline void unpoison([[maybe_unused]] const void* memory, [[maybe_unused]] std::uint64_t size)
{
#if defined(ZEPH_ADDRESS_SANITIZER)
    __asan_unpoison_memory_region(memory, size);
#endif
}
}
}
