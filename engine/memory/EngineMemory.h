#pragma once

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// Entry points of the process-wide binned allocator; the allocator is created on first use
// and never destroyed. Alignment 0 means the default of 16; nothing is aligned to less.
void* engineMalloc(std::uint64_t size, std::uint32_t alignment = 0);
void* engineRealloc(void* pointer, std::uint64_t size, std::uint32_t alignment = 0);
void engineFree(void* pointer);

// The out-of-memory report: called (on the failing thread, with the allocator lock held) before
// a failed request answers null. Until the log installs its own, the report goes to stderr.
using OutOfMemoryReporter = void (*)(std::uint64_t size, std::uint32_t alignment);
void setOutOfMemoryReporter(OutOfMemoryReporter reporter);
}
