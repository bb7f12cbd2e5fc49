#pragma once

#include <cstdint>

namespace Platform
{
// Whole pages of committed, readable and writable memory straight from the operating system.
// Every block starts on a page boundary; sizes are rounded up to whole pages by the system.
class PageMemory
{
public:
    // The system's page size in bytes (4096 on common Linux machines).
    static std::uint32_t pageSize();

    // Answers null when the system refuses (or size is 0). The pages come zero-filled.
    static void* allocate(std::uint64_t size);

    // As allocate, but the block starts on a multiple of alignment (a power of two); for
    // alignments above the page size the surplus pages around the block are given back.
    static void* allocateAligned(std::uint64_t size, std::uint64_t alignment);

    // Gives back a range obtained from allocate or allocateAligned, or a whole-page part of it.
    static void release(void* pages, std::uint64_t size);

    // Lets the system take back the memory of whole pages of such a range when it needs it,
    // while the range stays mapped: a page written again keeps its new bytes, one the system
    // took reads as zeros, so the bytes of every page are undefined until written. Reusing
    // pages the system did not take costs no page fault.
    static void markReclaimable(void* pages, std::uint64_t size);

    // Asks the system to back such a range with large pages where it can (fewer TLB misses
    // for memory walked often); a hint only, ignored where the system has none.
    static void preferLargePages(void* pages, std::uint64_t size);
};
}
