/*
 * Reads the system clock as nanoseconds since 1970 and splits such a count into local calendar
 * fields.
 */
#include "platform/time/WallClock.h"

#include <chrono>
#include <ctime>

namespace Platform
{
std::int64_t WallClock::nowNanoseconds()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
}

LocalTime WallClock::toLocalTime(std::int64_t nanosecondsSinceEpoch)
{
    constexpr std::int64_t nanosecondsPerSecond = 1000000000;
    std::int64_t seconds = nanosecondsSinceEpoch / nanosecondsPerSecond;
    std::int64_t rest = nanosecondsSinceEpoch % nanosecondsPerSecond;
    // Division rounds toward zero, so a time before 1970 leaves a negative rest: -1 ns gives 0 s
    // and -1, which becomes -1 s and 999999999, hence millisecond 999.
    if (rest < 0)
    {
        --seconds;
        rest += nanosecondsPerSecond;
    }
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm fields{};
    LocalTime local;
    // When the conversion fails, the caller gets LocalTime's defaults.
    if (localtime_r(&whole, &fields) == nullptr)
        return local;
    local.year = fields.tm_year + 1900;
    local.month = fields.tm_mon + 1;
    local.day = fields.tm_mday;
    local.hour = fields.tm_hour;
    local.minute = fields.tm_min;
    local.second = fields.tm_sec;
    local.millisecond = static_cast<int>(rest / 1000000);
    local.weekday = fields.tm_wday;
    return local;
}
}
