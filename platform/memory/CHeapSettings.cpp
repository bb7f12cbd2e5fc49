/*
 * Passes two heap limits to mallopt, which takes int, so a larger size is held at INT_MAX: 3 GiB
 * becomes 2147483647.
 */
#include "platform/memory/CHeapSettings.h"

#include <malloc.h>

#include <climits>

namespace Platform
{
namespace
{
int clampedToInt(std::size_t bytes)
{
    return bytes > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
}
}

void CHeapSettings::setReturnThresholds(std::size_t mappedBlockBytes, std::size_t keptFreeBytes)
{
    mallopt(M_MMAP_THRESHOLD, clampedToInt(mappedBlockBytes));
    mallopt(M_TRIM_THRESHOLD, clampedToInt(keptFreeBytes));
}
}
