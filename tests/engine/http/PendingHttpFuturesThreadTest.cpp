/*
 * Four threads add futures to the current list while the test's own thread prunes it, which must
 * end with 4 x 200 = 800 tasks run and an empty list.
 */
#include "engine/http/PendingHttpFutures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
// Error reports start requests on other threads while the main thread's world tick prunes.
TEST(PendingHttpFuturesThreads, OtherThreadsAppendWhileTheMainThreadPrunes)
{
    Platform::TaskPool pool(8);
    PendingHttpFutures list;
    constexpr int Starters = 4;
    constexpr int EachStarts = 200;
    std::atomic<int> ran{0};
    std::atomic<int> startersDone{0};
    std::vector<std::thread> starters;
    for (int s = 0; s < Starters; ++s)
        starters.emplace_back([&] {
            for (int i = 0; i < EachStarts; ++i)
                PendingHttpFutures::addToCurrent(pool.start([&ran] { ran.fetch_add(1); }));
            startersDone.fetch_add(1);
        });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // An empty list alone does not end the loop, since the starters may still be adding. The
    // deadline turns a future that is never pruned into a failed size check.
    while ((startersDone.load() < Starters || list.size() != 0) && std::chrono::steady_clock::now() < end)
        list.removeFinished();
    for (std::thread& starter : starters)
        starter.join();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(ran.load(), Starters * EachStarts);
}
}
}
