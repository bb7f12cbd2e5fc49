#pragma once

#include <cstdint>

namespace Platform
{
// A calendar time in the machine's time zone.
struct LocalTime
{
    int year = 1970;
    int month = 1;       // 1 to 12
    int day = 1;         // 1 to 31
    int hour = 0;        // 0 to 23
    int minute = 0;      // 0 to 59
    int second = 0;      // 0 to 60 (leap second)
    int millisecond = 0; // 0 to 999
    int weekday = 4;     // 0 is Sunday
};

// The system's calendar clock: it follows changes of the system time, so it suits time stamps,
// not measuring intervals (use MonotonicClock for those).
class WallClock
{
public:
    // Nanoseconds since 1970-01-01 00:00:00 UTC.
    static std::int64_t nowNanoseconds();
    static LocalTime toLocalTime(std::int64_t nanosecondsSinceEpoch);
    static LocalTime nowLocal() { return toLocalTime(nowNanoseconds()); }
};
}
