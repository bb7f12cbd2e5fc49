#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace TestSupport
{
// Caps the size any file of this process may grow to, so that a write past it fails with EFBIG
// as it fails with ENOSPC on a full disk (the signal that would end the process is ignored).
// For a child process only, such as the statement of a death test.
inline bool capFileSize(std::uint64_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return setrlimit(RLIMIT_FSIZE, &cap) == 0;
}
}
