#include "platform/thread/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Platform
{
namespace
{
TEST(Event, ManualResetStaysSetForEveryWaiter)
{
    Event event(EventReset::Manual);
    EXPECT_FALSE(event.isSet());
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] { event.wait(); ++passed; });
    event.set();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(3, passed.load());
    EXPECT_TRUE(event.isSet());
    EXPECT_TRUE(event.waitFor(0));

    event.reset();
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.waitFor(10));
}

TEST(Event, AutoResetLetsOneWaiterThroughPerSet)
{
    Event event(EventReset::Automatic, true);
    EXPECT_TRUE(event.waitFor(0));
    EXPECT_FALSE(event.isSet());
    EXPECT_FALSE(event.waitFor(10));

    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] { if (event.waitFor(30000)) ++passed; });
    event.set();
    // The second waiter needs a second set; until then at most one has passed.
    while (passed.load() == 0)
        std::this_thread::yield();
    EXPECT_EQ(1, passed.load());
    event.set();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(2, passed.load());
    EXPECT_FALSE(event.isSet());
}

TEST(Event, TimedWaitTimesOutWhenNobodySets)
{
    for (EventReset mode : {EventReset::Manual, EventReset::Automatic})
    {
        Event event(mode);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(event.waitFor(50));
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    }
}

TEST(Event, TimedWaitReturnsWhenSetFromAnotherThread)
{
    Event event(EventReset::Automatic);
    std::thread setter([&] { event.set(); });
    EXPECT_TRUE(event.waitFor(30000));
    setter.join();
}
}
}
