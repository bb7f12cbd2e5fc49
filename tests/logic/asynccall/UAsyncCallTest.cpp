/*
 * Exercises one call queue from a single thread: posting callables, running them one at a time,
 * clearing them and waiting for one. Each test builds its own queue, so nothing carries over
 * between them. Where order matters, the callables append letters to a shared string, and a helper
 * that runs the queue dry gives the count to compare.
 */
#include "logic/asynccall/UAsyncCall.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using QUADRON::UAsyncCall;

// Runs realCall until it answers false, as the main tick does once a frame.
int drain(UAsyncCall& calls)
{
    int ran = 0;
    while (calls.realCall())
        ++ran;
    return ran;
}

TEST(UAsyncCall, EmptyQueueRunsNothing)
{
    UAsyncCall calls;
    EXPECT_FALSE(calls.realCall());
}

TEST(UAsyncCall, OneDrainRunsPostsInOrder)
{
    UAsyncCall calls;
    std::string order;
    for (char name : std::string("ABC"))
        calls.noblockCall([&order, name] { order += name; });
    EXPECT_EQ(drain(calls), 3);
    EXPECT_EQ(order, "ABC");
    EXPECT_FALSE(calls.realCall());
}

TEST(UAsyncCall, CallPostedDuringDrainRunsInThatDrainBehindEarlierPosts)
{
    UAsyncCall calls;
    std::string order;
    // A posts D while B and C are already queued, so ABCD with a count of 4 shows that D joins at
    // the back and the same drain still reaches it.
    calls.noblockCall([&] {
        order += 'A';
        calls.noblockCall([&] { order += 'D'; });
    });
    calls.noblockCall([&] { order += 'B'; });
    calls.noblockCall([&] { order += 'C'; });
    EXPECT_EQ(drain(calls), 4);
    EXPECT_EQ(order, "ABCD");
}

TEST(UAsyncCall, PostFromTheMainThreadWaitsForTheNextDrain)
{
    UAsyncCall calls;
    bool ran = false;
    calls.noblockCall([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(calls.realCall());
    EXPECT_TRUE(ran);
}

TEST(UAsyncCall, ClearDestroysWaitingCallsWithoutRunningThem)
{
    UAsyncCall calls;
    auto token = std::make_shared<int>(0);
    bool ran = false;
    calls.noblockCall([token, &ran] { ran = true; });
    calls.noblockCall([token, &ran] { ran = true; });
    // One reference is held here and one by each of the two queued captures. The later fall to 1
    // shows that clear itself destroys them.
    EXPECT_EQ(token.use_count(), 3);
    calls.clear();
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_FALSE(calls.realCall());
    EXPECT_FALSE(ran);
}

TEST(UAsyncCall, ClearDuringDrainDropsTheRestOfTheBatch)
{
    UAsyncCall calls;
    std::string order;
    calls.noblockCall([&] {
        order += 'A';
        calls.clear();
    });
    calls.noblockCall([&] { order += 'B'; });
    EXPECT_EQ(drain(calls), 1);
    EXPECT_EQ(order, "A");
}

TEST(UAsyncCall, EmptyCallableIsNotPosted)
{
    UAsyncCall calls;
    calls.noblockCall(UAsyncCall::Callable());
    EXPECT_FALSE(calls.realCall());
}

TEST(UAsyncCall, WaitForCallSeesAPost)
{
    UAsyncCall calls;
    EXPECT_FALSE(calls.waitForCall(std::chrono::milliseconds(1)));
    calls.noblockCall([] {});
    // With a call already queued, a zero timeout is enough.
    EXPECT_TRUE(calls.waitForCall(std::chrono::milliseconds(0)));
}
}
