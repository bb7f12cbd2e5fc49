/*
 * Joins the two parts of the thread's processor time into one count: 2 s and 5 ns give 2000000005.
 */
#include "platform/time/ThreadCpuClock.h"

#include <time.h>

namespace Platform
{
std::uint64_t ThreadCpuClock::nowNanoseconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}
}
