#pragma once

#include <cstdint>

namespace Platform
{
// The memory counters of the running process.
struct ProcessMemory
{
    std::uint64_t workingSet = 0; // bytes resident in memory
    std::uint64_t committed = 0;  // bytes of private data the process has mapped

    // False (all zeros) when the system does not tell.
    static bool read(ProcessMemory& counters);
};
}
