/*
 * One process-wide reporter sits in an atomic pointer, so it can be replaced while another thread
 * reports a failed allocation.
 */
#include "engine/memory/OutOfMemoryReport.h"

#include "engine/memory/EngineMemory.h"

#include <atomic>
#include <cstdio>

namespace ZEPH
{
namespace
{
void reportToStandardError(std::uint64_t size, std::uint32_t alignment)
{
    std::fprintf(stderr, "[MallocBinned] OutOfMemory! Size=%llu Alignment=%d\n", static_cast<unsigned long long>(size),
                 static_cast<int>(alignment));
}

std::atomic<OutOfMemoryReporter> g_reporter{&reportToStandardError};
}

void setOutOfMemoryReporter(OutOfMemoryReporter reporter)
{
    // Null brings the stderr reporter back, so the pointer is never null and reportOutOfMemory
    // calls it unchecked.
    g_reporter.store(reporter != nullptr ? reporter : &reportToStandardError, std::memory_order_release);
}

void reportOutOfMemory(std::uint64_t size, std::uint32_t alignment)
{
    g_reporter.load(std::memory_order_acquire)(size, alignment);
}
}
