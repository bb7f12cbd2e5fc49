#pragma once

#include <cstddef>

namespace Platform
{
// Settings of the C library's heap (malloc and free) for the whole process.
class CHeapSettings
{
public:
    // Blocks below mappedBlockBytes come from the heap's arenas rather than each from the system,
    // and an arena gives the free memory at its end back to the system only beyond keptFreeBytes.
    static void setReturnThresholds(std::size_t mappedBlockBytes, std::size_t keptFreeBytes);
};
}
