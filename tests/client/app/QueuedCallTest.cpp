/*
 * Checks that a queued call runs its callable once and gives up the captures in that run, and that
 * calls survive being moved, alone or inside a growing vector. A shared pointer in each capture is
 * the probe: its use count tells how many captures are still alive.
 */
#include "client/app/QueuedCall.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

TEST(QueuedCall, RunsOnceAndReleasesItsCapturesSmallOrLargeAlsoWhenItThrows)
{
    struct Case
    {
        const char* name;
        bool large;
        bool throws;
    } cases[] = {{"small", false, false}, {"large", true, false}, {"small throwing", false, true},
                 {"large throwing", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto held = std::make_shared<int>(0);
        std::array<char, 128> padding{};
        GameClient::QueuedCall call;
        if (c.large)
            call = [held, padding, throws = c.throws] {
                ++*held;
                if (throws)
                    throw std::runtime_error("failed");
                (void)padding;
            };
        else
            call = [held, throws = c.throws] {
                ++*held;
                if (throws)
                    throw std::runtime_error("failed");
            };
        // One reference is the test's and one the call's; a copy left behind by the assignment
        // would make it 3.
        EXPECT_EQ(held.use_count(), 2);
        GameClient::QueuedCall moved(std::move(call));
        EXPECT_FALSE(call);
        if (c.throws)
        {
            EXPECT_THROW(moved.runOnce(), std::runtime_error);
        }
        else
        {
            moved.runOnce();
        }
        EXPECT_EQ(*held, 1);
        // Checked while moved is still in scope, so the run released the capture, not the
        // destructor.
        EXPECT_EQ(held.use_count(), 1);
        moved.runOnce(); // already run: nothing
        EXPECT_EQ(*held, 1);
    }
}

TEST(QueuedCall, AQueueThatGrowsKeepsEveryCallAndDropsUnrunOnes)
{
    auto held = std::make_shared<int>(0);
    std::vector<int> order;
    {
        std::vector<GameClient::QueuedCall> queue;
        for (int i = 0; i < 100; ++i)
            queue.emplace_back([held, i, &order] { order.push_back(i); });
        EXPECT_EQ(held.use_count(), 101);
        for (int i = 0; i < 50; ++i)
            queue[static_cast<std::size_t>(i)].runOnce();
    }
    // Fifty captures went with their runs, the other fifty when the queue was destroyed without
    // running them.
    EXPECT_EQ(held.use_count(), 1);
    ASSERT_EQ(order.size(), 50u);
    EXPECT_EQ(order.back(), 49);
}
