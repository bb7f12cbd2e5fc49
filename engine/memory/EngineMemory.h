#pragma once

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
class MallocBinned;

// Entry points of the process-wide binned allocator; the allocator is created on first use
// and never destroyed. Alignment 0 means the default of 16; nothing is aligned to less.
// A request that cannot be met answers null after the out-of-memory report.
void* engineMalloc(std::uint64_t size, std::uint32_t alignment = 0);
// As engineMalloc, with the bytes zero.
void* engineMallocZeroed(std::uint64_t size, std::uint32_t alignment = 0);
void* engineRealloc(void* pointer, std::uint64_t size, std::uint32_t alignment = 0);
void engineFree(void* pointer);
// As engineFree, for a block asked for with this size and alignment: quicker, as they tell the
// allocator where the block goes.
void engineFreeSized(void* pointer, std::uint64_t size, std::uint32_t alignment = 0);

// Creates the global allocator unless it exists (safe from any number of threads at once) and
// answers it; null only when the C heap cannot hold the allocator object itself.
MallocBinned* createGlobalMalloc();

// The C heap's settings for the engine's threads, made once by the engine's start-up (and by
// whatever runs engine work without it, as a benchmark): freed memory stays in the heap for
// reuse rather than going back to the system at each free.
void configureProcessHeap();

// The out-of-memory report: called (on the failing thread, with the allocator lock held) before
// a failed request answers null. Until the log installs its own, the report goes to stderr;
// installing null restores that.
using OutOfMemoryReporter = void (*)(std::uint64_t size, std::uint32_t alignment);
void setOutOfMemoryReporter(OutOfMemoryReporter reporter);
}
