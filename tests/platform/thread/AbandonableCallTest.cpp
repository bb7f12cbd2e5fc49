#include "platform/thread/AbandonableCall.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Platform
{
namespace
{
// Calls left behind end alone with what they captured; while MostRunning run, no more start, and
// one that ends makes room again.
TEST(AbandonableCall, LeftCallsEndAloneAndAtMostSomeRunAtOnce)
{
    const auto release = std::make_shared<Event>(EventReset::Manual);
    std::vector<AbandonableCall> held(AbandonableCall::MostRunning);
    for (AbandonableCall& call : held)
        ASSERT_TRUE(call.start("Blocked", [release] { release->wait(); }));
    EXPECT_FALSE(held.front().waitFor(0));
    AbandonableCall refused;
    EXPECT_FALSE(refused.start("Refused", [] {}));

    AbandonableCall watched = std::move(held.back());
    held.clear();
    release->set();
    EXPECT_TRUE(watched.waitFor(60'000));
    AbandonableCall next;
    ASSERT_TRUE(next.start("Next", [] {}));
    EXPECT_TRUE(next.waitFor(60'000));
}
}
}
