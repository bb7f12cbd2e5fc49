#include "platform/thread/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace Platform
{
namespace
{
TEST(Semaphore, CountsBetweenZeroAndItsMaximum)
{
    struct Case
    {
        std::uint32_t initial;
        std::uint32_t maximum;
        std::uint32_t expectedCount;
        std::uint32_t expectedMaximum;
    };
    const Case cases[] = {
        {0, 3, 0, 3},
        {2, 3, 2, 3},
        {5, 3, 3, 3}, // the initial count is held to the maximum
        {0, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.initial << " of " << c.maximum);
        Semaphore semaphore(c.initial, c.maximum);
        EXPECT_EQ(c.expectedCount, semaphore.count());
        EXPECT_EQ(c.expectedMaximum, semaphore.maximum());
    }
}

TEST(Semaphore, ReleaseBeyondTheMaximumFailsAndChangesNothing)
{
    Semaphore semaphore(1, 3);
    EXPECT_TRUE(semaphore.release(2));
    EXPECT_EQ(3u, semaphore.count());
    EXPECT_FALSE(semaphore.release());
    EXPECT_EQ(3u, semaphore.count());
    EXPECT_TRUE(semaphore.tryAcquire());
    EXPECT_FALSE(semaphore.release(2));
    EXPECT_EQ(2u, semaphore.count());
}

TEST(Semaphore, AcquireTakesOneEachUntilEmpty)
{
    Semaphore semaphore(2, 2);
    EXPECT_TRUE(semaphore.tryAcquire());
    semaphore.acquire();
    EXPECT_EQ(0u, semaphore.count());
    EXPECT_FALSE(semaphore.tryAcquire());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(semaphore.acquireFor(50));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST(Semaphore, ReleasedCountWakesAsManyWaiters)
{
    Semaphore semaphore(0, 10);
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] { if (semaphore.acquireFor(30000)) ++passed; });
    EXPECT_TRUE(semaphore.release(3));
    EXPECT_TRUE(semaphore.release());
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(4, passed.load());
    EXPECT_EQ(0u, semaphore.count());
}
}
}
