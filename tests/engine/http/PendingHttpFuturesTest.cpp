#include "engine/http/PendingHttpFutures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace ZEPH
{
namespace
{
using namespace std::chrono_literals;

TEST(PendingHttpFutures, PruningReleasesOnlyFinishedFuturesAndDroppingTheListNeverWaits)
{
    Platform::TaskPool pool(4);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    {
        PendingHttpFutures list;
        EXPECT_EQ(PendingHttpFutures::Instance(), &list);
        list.add(pool.start([] {}));
        PendingHttpFutures::addToCurrent(pool.start([released] { released.wait(); }));
        list.add(Platform::TaskFuture()); // belongs to no task: not kept
        EXPECT_EQ(list.size(), 2u);
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (list.size() == 2 && std::chrono::steady_clock::now() < end)
        {
            list.removeFinished();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(list.size(), 1u);
        // The list goes with a task still running: its destruction does not wait for it.
    }
    EXPECT_EQ(PendingHttpFutures::Instance(), nullptr);
    PendingHttpFutures::addToCurrent(pool.start([] {})); // no list: nothing happens
    release.set_value();
}
}
}
