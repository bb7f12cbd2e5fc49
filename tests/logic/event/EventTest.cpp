/*
 * Exercises the event lists through their static subscribe, fire and subscriberCount calls:
 * delivery order, separation by type, removal during a fire, repeated removal and an empty
 * callback. The lists belong to the event types and outlive a test, while the callbacks capture
 * locals by reference. Each test therefore removes what it subscribed before it returns, or a
 * later fire would call into a dead stack frame.
 */
#include "logic/event/ApplicationEvents.h"
#include "logic/event/MapDownloadEvents.h"
#include "logic/event/NetworkEvents.h"

#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace QUADRON;

TEST(Event, SubscribersRunInSubscriptionOrderWithTheirArguments)
{
    std::vector<std::string> calls;
    auto first = GUI::DownloadMapProgressEvent::subscribe(
        [&](float progress, float speed) { calls.push_back("first " + std::to_string(progress) + " " + std::to_string(speed)); });
    auto second = GUI::DownloadMapProgressEvent::subscribe(
        [&](float progress, float) { calls.push_back("second " + std::to_string(progress)); });
    GUI::DownloadMapProgressEvent::fire(0.5f, 12.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0.500000 12.000000", "second 0.500000"}));
    first.unsubscribe();
    second.unsubscribe();
    EXPECT_EQ(GUI::DownloadMapProgressEvent::subscriberCount(), 0u);
}

TEST(Event, EachEventTypeHasItsOwnList)
{
    int successes = 0;
    int failures = 0;
    auto success = NETWORK::NetworkConnectionSuccessfulEvent::subscribe([&] { ++successes; });
    auto failure = NETWORK::NetworkConnectionFailureEvent::subscribe([&] { ++failures; });
    NETWORK::NetworkConnectionSuccessfulEvent::fire();
    NETWORK::NetworkConnectionSuccessfulEvent::fire();
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(failures, 0);
    success.unsubscribe();
    failure.unsubscribe();
}

TEST(Event, UnsubscribeDuringAFire)
{
    std::string order;
    // Declared ahead of the first callback, which captures it by reference; it gets its value only
    // once the second callback is subscribed.
    EVENT::Subscription second;
    auto first = APPLICATION::LoginSuccEvent::subscribe([&] {
        order += 'A';
        second.unsubscribe();
    });
    second = APPLICATION::LoginSuccEvent::subscribe([&] { order += 'B'; });
    EVENT::Subscription self;
    self = APPLICATION::LoginSuccEvent::subscribe([&] {
        order += 'C';
        self.unsubscribe();
    });
    // The first fire gives "AC": A removes the second subscription before its turn comes, and C
    // removes itself while running. The second fire reaches A alone, hence "ACA".
    APPLICATION::LoginSuccEvent::fire();
    APPLICATION::LoginSuccEvent::fire();
    EXPECT_EQ(order, "ACA");
    first.unsubscribe();
}

TEST(Event, SubscriptionRemovedTwiceLogsAndRemovesNothingElse)
{
    LogCapture::install();
    int calls = 0;
    auto kept = APPLICATION::CheckCSVersionFailEvent::subscribe([&] { ++calls; });
    auto removed = APPLICATION::CheckCSVersionFailEvent::subscribe([&] { calls += 10; });
    // Taken as a baseline because the captured log may already hold this message. The second
    // removal and the default-constructed subscription add one each.
    const std::size_t before = LogCapture::countContaining("Event is unsubscribed more than once");
    removed.unsubscribe();
    removed.unsubscribe();
    EVENT::Subscription().unsubscribe();
    APPLICATION::CheckCSVersionFailEvent::fire();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(LogCapture::countContaining("Event is unsubscribed more than once"), before + 2);
    kept.unsubscribe();
}

TEST(Event, EmptySubscriberRaisesWhenFired)
{
    // An empty subscriber is accepted here; the exception comes from the call made by fire.
    auto empty = GUI::DownloadMapFailureEvent::subscribe(GUI::DownloadMapFailureEvent::Subscriber());
    EXPECT_THROW(GUI::DownloadMapFailureEvent::fire(), std::bad_function_call);
    empty.unsubscribe();
}
}
