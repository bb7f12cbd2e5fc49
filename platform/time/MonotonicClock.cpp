/*
 * Turns the steady clock's reading into whole nanoseconds, whatever unit the library's clock
 * counts in.
 */
#include "platform/time/MonotonicClock.h"

#include <chrono>

namespace Platform
{
std::uint64_t MonotonicClock::nowNanoseconds()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count());
}
}
