#pragma once

#include <chrono>
#include <ctime>

namespace Bench
{
// A std::chrono clock of the CPU time of the whole process (every thread, a driver's workers
// too): a side-by-side run timed by it does not count what other work takes of a shared core.
struct ProcessCpuClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ProcessCpuClock>;
    static constexpr bool is_steady = true;

    static time_point now()
    {
        timespec spent{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
        return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
    }
};
}
