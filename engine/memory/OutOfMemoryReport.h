#pragma once

#include <cstdint>

namespace ZEPH
{
// Hands a failed request to the reporter installed with setOutOfMemoryReporter (EngineMemory.h),
// or writes "[MallocBinned] OutOfMemory! Size=... Alignment=..." to stderr while none is.
void reportOutOfMemory(std::uint64_t size, std::uint32_t alignment);
}
