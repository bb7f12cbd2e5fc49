#include "platform/system/ProcessMemory.h"

#include <cstdio>
#include <cstring>

namespace Platform
{
// /proc/self/status lists "VmRSS:" (resident set) and "VmData:" (private data and heap) in kB.
bool ProcessMemory::read(ProcessMemory& counters)
{
    counters = ProcessMemory{};
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return false;
    bool found = false;
    char line[256];
    while (std::fgets(line, sizeof(line), status) != nullptr)
    {
        unsigned long long kilobytes = 0;
        if (std::sscanf(line, "VmRSS: %llu", &kilobytes) == 1)
        {
            counters.workingSet = kilobytes * 1024;
            found = true;
        }
        else if (std::sscanf(line, "VmData: %llu", &kilobytes) == 1)
        {
            counters.committed = kilobytes * 1024;
            found = true;
        }
    }
    std::fclose(status);
    return found;
}
}
