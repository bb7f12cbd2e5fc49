#include "platform/thread/RecursiveMutex.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace Platform
{
namespace
{
TEST(RecursiveMutex, OwnerMayEnterAgainOthersMayNot)
{
    RecursiveMutex mutex;
    mutex.lock();
    EXPECT_TRUE(mutex.try_lock());
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = mutex.try_lock(); }).join();
    EXPECT_FALSE(otherGotIt);
    mutex.unlock();
    std::thread([&] { otherGotIt = mutex.try_lock(); }).join();
    EXPECT_FALSE(otherGotIt) << "still held once";
    mutex.unlock();
    std::thread([&] {
        otherGotIt = mutex.try_lock();
        if (otherGotIt)
            mutex.unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(RecursiveMutex, ExcludesContendingThreads)
{
    RecursiveMutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                std::lock_guard<RecursiveMutex> outer(mutex);
                std::lock_guard<RecursiveMutex> inner(mutex);
                ++counter;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(80000, counter);
}
}
}
