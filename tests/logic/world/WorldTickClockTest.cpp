#include "logic/world/WorldTickClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
using QUADRON::WorldTickClock;

// A clock over a counter the test moves, in ns.
struct ManualClock
{
    std::int64_t now = 1000000000;
    WorldTickClock clock{[this] { return now; }, WorldTickClock::NsPerSecond};
};

TEST(WorldTickClock, StartsOneTickInThePast)
{
    ManualClock manual;
    manual.clock.start();
    EXPECT_EQ(manual.clock.getCurrentTick(), 1);
    EXPECT_EQ(manual.clock.getElapsedMs(), 50);
    EXPECT_EQ(manual.clock.getElapsedMsSinceStart(), 50);
    manual.now += 1999999; // truncating toward zero
    EXPECT_EQ(manual.clock.getElapsedMs(), 51);
}

TEST(WorldTickClock, ResyncMovesTheBaseButNotTheStart)
{
    ManualClock manual;
    manual.clock.start();
    manual.clock.resync(100, 0);
    EXPECT_EQ(manual.clock.getCurrentTick(), 100);
    EXPECT_EQ(manual.clock.getElapsedMs(), 5000);
    EXPECT_EQ(manual.clock.getElapsedMsSinceStart(), 50);
    manual.clock.resync(10, 20);
    EXPECT_EQ(manual.clock.getElapsedMs(), 480);
}

// The time synchronisation sends the time since the start and answers re-base the ticks: the
// time it sends must not follow its own re-basing.
TEST(WorldTickClock, SyncTickSendsTheTimeSinceTheStart)
{
    ManualClock manual;
    QUADRON::SyncTick& clock = manual.clock;
    clock.start();
    clock.setTick(100, -20);
    EXPECT_EQ(clock.getCurrentTick(), 100);
    EXPECT_EQ(clock.getElapsedMs(), 5020);
    EXPECT_EQ(clock.getTimeMs(), 50);
    manual.now += 30000000;
    EXPECT_EQ(clock.getTimeMs(), 80);
}

TEST(WorldTickClock, TickFromMilliseconds)
{
    const std::pair<std::int64_t, std::int64_t> cases[] = {{-49, 0}, {-50, -1}, {49, 0}, {50, 1}, {1000, 20}};
    ManualClock manual;
    for (const auto& [ms, tick] : cases)
    {
        SCOPED_TRACE(ms);
        EXPECT_EQ(manual.clock.setTickFromMs(ms), tick);
        EXPECT_EQ(manual.clock.getCurrentTick(), tick);
    }
}

TEST(WorldTickClock, CountsNearTheLimitConvertExactly)
{
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(WorldTickClock::toNanoseconds(max, WorldTickClock::NsPerSecond), max);
    // 10 MHz: 100 ns a count; the product of the count and 1e9 would overflow.
    const std::int64_t frequency = 10000000;
    const std::int64_t count = max / 100 - 2 * frequency;
    EXPECT_EQ(WorldTickClock::toNanoseconds(count, frequency), count * 100);
    EXPECT_EQ(WorldTickClock::toNanoseconds(frequency + 3, frequency), 1000000300);

    std::int64_t now = count;
    WorldTickClock clock([&now] { return now; }, frequency);
    clock.start();
    now += frequency; // one second later
    EXPECT_EQ(clock.getElapsedMs(), 1050);
}

// Frequencies that divide a second evenly read through one product; the others through the
// split division. Both give what the conversion gives, for small, negative and very large counts.
TEST(WorldTickClock, ReadingsMatchTheConversionAtEveryFrequency)
{
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t frequency : {std::int64_t{1000}, std::int64_t{10000000}, WorldTickClock::NsPerSecond,
                                         std::int64_t{3}, std::int64_t{24000000}, std::int64_t{3000000000}})
    {
        // The largest whole seconds of counts whose nanoseconds fit.
        const std::int64_t largest =
            frequency >= WorldTickClock::NsPerSecond ? max : max / WorldTickClock::NsPerSecond * frequency;
        for (const std::int64_t count : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-12345}, frequency + 3,
                                         largest - frequency, largest})
        {
            SCOPED_TRACE(testing::Message() << frequency << " Hz, count " << count);
            WorldTickClock clock([count] { return count; }, frequency);
            EXPECT_EQ(clock.nowNs(), WorldTickClock::toNanoseconds(count, frequency));
        }
    }
    WorldTickClock milliseconds([] { return std::int64_t{-7}; }, 1000);
    EXPECT_EQ(milliseconds.nowNs(), -7000000);
    WorldTickClock thirds([] { return std::int64_t{4}; }, 3);
    EXPECT_EQ(thirds.nowNs(), 1333333333);
}
}
