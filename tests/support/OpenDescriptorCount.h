#pragma once

#include <cstddef>
#include <filesystem>

namespace TestSupport
{
// How many descriptors the process holds open now, as the system lists them.
inline std::size_t openDescriptorCount()
{
    std::size_t count = 0;
    for (auto entry = std::filesystem::directory_iterator("/proc/self/fd"); entry != std::filesystem::directory_iterator();
         ++entry)
        ++count;
    return count;
}
}
