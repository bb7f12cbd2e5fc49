#include "platform/time/MonotonicClock.h"
#include "platform/time/WallClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace Platform
{
namespace
{
TEST(MonotonicClock, NeverGoesBackAndCountsNanoseconds)
{
    const std::uint64_t first = MonotonicClock::nowNanoseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint64_t second = MonotonicClock::nowNanoseconds();
    EXPECT_GE(second - first, 20000000u);
    EXPECT_LE(MonotonicClock::nowMilliseconds() * 1000000, MonotonicClock::nowNanoseconds());
}

TEST(WallClock, ReadsTheSystemCalendarTime)
{
    const std::int64_t seconds = WallClock::nowNanoseconds() / 1000000000;
    const std::int64_t system = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_LE(std::abs(seconds - system), 2);
}

TEST(WallClock, SplitsIntoLocalCalendarFields)
{
    // 2024-02-29 12:00:00 UTC is that same day in every time zone.
    const std::int64_t leapDayNoon = 1709208000;
    const LocalTime local = WallClock::toLocalTime(leapDayNoon * 1000000000 + 123456789);
    EXPECT_EQ(2024, local.year);
    EXPECT_EQ(2, local.month);
    EXPECT_EQ(29, local.day);
    EXPECT_EQ(4, local.weekday);
    EXPECT_EQ(123, local.millisecond);

    // Before 1970 the fraction still counts forward within its second.
    const LocalTime before = WallClock::toLocalTime(-1);
    EXPECT_EQ(999, before.millisecond);
}
}
}
