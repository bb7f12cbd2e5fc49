/*
 * Checks a container of event pointers that refuses duplicates, holds a few entries inline and
 * moves them to the heap when there are more. The tests fill it from events that a local vector
 * owns, then compare its contents, or the events that come out of it, with a reference collection.
 * The order of entries is never compared, so erasing may rearrange them. In each test the owning
 * vector is declared before the set and so outlives it.
 */
#include "engine/actor/ActorThreadEventSet.h"

#include "engine/actor/ActorThreadEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace ZEPH
{
namespace
{
// Events bound to no actor: the set only keeps their addresses.
std::vector<std::unique_ptr<ActorPrepareEvent>> makeEvents(std::size_t count)
{
    std::vector<std::unique_ptr<ActorPrepareEvent>> events;
    for (std::size_t i = 0; i < count; ++i)
        events.push_back(std::make_unique<ActorPrepareEvent>(nullptr));
    return events;
}

std::set<ActorThreadEvent*> contents(const ActorThreadEventSet& set)
{
    return {set.begin(), set.end()};
}
}

TEST(ActorThreadEventSet, InsertRefusesADuplicateAndEraseAnswersWhatItTook)
{
    const auto events = makeEvents(2);
    ActorThreadEventSet set;
    EXPECT_TRUE(set.empty());
    // On an empty set takeAny answers null, which the draining loop of the last test relies on to
    // stop.
    EXPECT_EQ(set.takeAny(), nullptr);
    EXPECT_TRUE(set.insert(events[0].get()));
    EXPECT_FALSE(set.insert(events[0].get()));
    EXPECT_EQ(set.size(), 1u);
    EXPECT_EQ(set.erase(events[1].get()), 0u);
    EXPECT_EQ(set.erase(events[0].get()), 1u);
    EXPECT_EQ(set.erase(events[0].get()), 0u);
    EXPECT_TRUE(set.empty());
}

// Past the inline array every event moves to the heap; emptied, the set starts inline again.
TEST(ActorThreadEventSet, MoreThanFitInlineAreAllKeptAndErasedFromAnyPlace)
{
    const std::size_t count = ActorThreadEventSet::InlineCount + 3;
    const auto events = makeEvents(count);
    std::set<ActorThreadEvent*> expected;
    ActorThreadEventSet set;
    for (const auto& event : events)
    {
        ASSERT_TRUE(set.insert(event.get()));
        expected.insert(event.get());
        // Compared after each insert, so the step where the entries leave the inline array is
        // covered as well as the states around it.
        ASSERT_EQ(contents(set), expected);
    }
    EXPECT_FALSE(set.insert(events[1].get())) << "a duplicate on the heap too";
    // The middle, the first and the last, then the rest.
    for (const std::size_t index : {count / 2, std::size_t{0}, count - 1})
    {
        EXPECT_EQ(set.erase(events[index].get()), 1u);
        expected.erase(events[index].get());
        EXPECT_EQ(contents(set), expected);
    }
    for (ActorThreadEvent* event : std::vector<ActorThreadEvent*>(expected.begin(), expected.end()))
        EXPECT_EQ(set.erase(event), 1u);
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(set.insert(events[2].get()));
    EXPECT_TRUE(set.insert(events[3].get()));
    EXPECT_EQ(contents(set), (std::set<ActorThreadEvent*>{events[2].get(), events[3].get()}));
}

// What the caller does with a taken event may take others out: each still comes out once.
TEST(ActorThreadEventSet, TakeAnyEmptiesTheSetWhileTheCallerErasesOthers)
{
    for (const std::size_t count : {std::size_t{3}, ActorThreadEventSet::InlineCount + 2})
    {
        SCOPED_TRACE(count);
        const auto events = makeEvents(count);
        ActorThreadEventSet set;
        for (const auto& event : events)
            set.insert(event.get());
        // A multiset keeps repeats, so an event handed out twice shows as a count of 2.
        std::multiset<ActorThreadEvent*> seen;
        while (ActorThreadEvent* event = set.takeAny())
        {
            seen.insert(event);
            // With 3 events the first round takes one and erases one; the second takes the last
            // and finds the set empty, where begin() must not be dereferenced.
            if (!set.empty())
            {
                ActorThreadEvent* other = *set.begin();
                ASSERT_EQ(set.erase(other), 1u);
                seen.insert(other);
            }
        }
        EXPECT_TRUE(set.empty());
        EXPECT_EQ(seen.size(), count);
        for (const auto& event : events)
            EXPECT_EQ(seen.count(event.get()), 1u);
    }
}
}
