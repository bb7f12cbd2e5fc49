#include "logic/asynccall/UAsyncCall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using QUADRON::UAsyncCall;

// Four threads post while the main thread drains: every post runs exactly once, and each
// thread's posts run in the order that thread made them.
TEST(UAsyncCallThreads, FourPostersLoseAndDuplicateNothing)
{
    constexpr int Posters = 4;
    constexpr int PostsEach = 20000;
    UAsyncCall calls;
    std::vector<std::vector<int>> seen(Posters);
    std::atomic<int> finished{0};

    std::vector<std::thread> posters;
    for (int poster = 0; poster < Posters; ++poster)
    {
        posters.emplace_back([&, poster] {
            for (int i = 0; i < PostsEach; ++i)
                calls.noblockCall([&seen, poster, i] { seen[poster].push_back(i); });
            finished.fetch_add(1);
        });
    }
    while (finished.load() < Posters)
    {
        while (calls.realCall())
        {
        }
        std::this_thread::yield();
    }
    for (std::thread& poster : posters)
        poster.join();
    while (calls.realCall())
    {
    }

    for (int poster = 0; poster < Posters; ++poster)
    {
        ASSERT_EQ(seen[poster].size(), static_cast<std::size_t>(PostsEach)) << "poster " << poster;
        for (int i = 0; i < PostsEach; ++i)
            ASSERT_EQ(seen[poster][i], i) << "poster " << poster;
    }
}

// A post from another thread wakes a main thread already waiting, long before its time runs out.
TEST(UAsyncCallThreads, PostWakesAWaitingMainThread)
{
    using Clock = std::chrono::steady_clock;
    UAsyncCall calls;
    std::thread poster([&calls] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        calls.noblockCall([] {});
    });
    const auto start = Clock::now();
    EXPECT_TRUE(calls.waitForCall(std::chrono::seconds(60)));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    poster.join();
    EXPECT_TRUE(calls.realCall());
}
}
