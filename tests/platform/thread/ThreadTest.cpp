#include "platform/thread/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace Platform
{
namespace
{
TEST(Thread, RunsItsBodyUnderItsNameAndJoins)
{
    struct Case
    {
        std::string name;
        std::string seen;
    };
    const Case cases[] = {
        {"StreamThread", "StreamThread"},
        {"DefaultWorkerThread", "DefaultWorkerTh"}, // the system keeps 15 characters
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string seen = "unset";
        std::uint64_t id = 0;
        Thread thread;
        ASSERT_TRUE(thread.start(c.name, [&] {
            seen = Thread::currentName();
            id = Thread::currentId();
        }));
        EXPECT_TRUE(thread.joinable());
        thread.join();
        EXPECT_FALSE(thread.joinable());
        if (!c.name.empty())
        {
            EXPECT_EQ(c.seen, seen);
        }
        EXPECT_NE(0u, id);
        EXPECT_NE(Thread::currentId(), id);
    }
}

TEST(Thread, RefusesASecondStartAndAnEmptyBody)
{
    Thread thread;
    EXPECT_FALSE(thread.start("Empty", Thread::Body()));
    std::atomic<int> runs{0};
    ASSERT_TRUE(thread.start("Once", [&] { ++runs; }));
    EXPECT_FALSE(thread.start("Twice", [&] { ++runs; }));
    thread.join();
    EXPECT_EQ(1, runs.load());
}

TEST(Thread, DroppedObjectJoinsItsThread)
{
    std::atomic<bool> finished{false};
    {
        Thread thread;
        ASSERT_TRUE(thread.start("Sleeper", [&] {
            Thread::sleepMilliseconds(20);
            finished = true;
        }));
    }
    EXPECT_TRUE(finished.load());
}

TEST(Thread, PriorityIsBestEffort)
{
    // Lowering is always allowed; raising may be refused without privilege, never fatal.
    std::atomic<bool> lowered{false};
    Thread thread;
    ASSERT_TRUE(thread.start("Low", [&] { lowered = Thread::setCurrentPriority(ThreadPriority::Lowest); },
                             ThreadPriority::BelowNormal));
    thread.join();
    EXPECT_TRUE(lowered.load());
    Thread high;
    ASSERT_TRUE(high.start("High", [] { Thread::setCurrentPriority(ThreadPriority::Highest); }, ThreadPriority::Highest));
}
}
}
