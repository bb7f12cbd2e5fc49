#pragma once

#include <cstdint>

namespace Platform
{
// The processor time the calling thread has used. It stands still while the thread waits (for
// a file, the network, a debugger's pause) and while the machine sleeps, so it measures work,
// not waiting. Its zero is the thread's start; zero when the system does not tell.
class ThreadCpuClock
{
public:
    static std::uint64_t nowNanoseconds();
};
}
