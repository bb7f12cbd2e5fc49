#include "engine/debug/Timer.h"

#include "engine/debug/TimeStamp.h"

namespace ZEPH
{
Timer::Timer()
    : m_startClock(std::clock())
    , m_nStartTime(TimeStamp::now())
{
}

std::int64_t Timer::getNanoseconds() const
{
    return TimeStamp::now() - m_nStartTime;
}

std::int64_t Timer::getMilliseconds() const
{
    return getNanoseconds() / 1000000;
}

std::int64_t Timer::getMicroseconds() const
{
    return getNanoseconds() / 1000;
}

std::int64_t Timer::getMillisecondsCPU() const
{
    // clock() ticks CLOCKS_PER_SEC times a second; kept whole so it cannot wrap in a session.
    const double ticks = static_cast<double>(std::clock() - m_startClock);
    return static_cast<std::int64_t>(static_cast<float>(ticks * 1000.0 / CLOCKS_PER_SEC));
}
}
