/*
 * Checks the profiler's descriptions, events and frame counter through its static calls. A
 * description is created first, an event is started from it and keeps a pointer to it, and
 * stopping the event fills in its finish time. Descriptions either copy their texts or borrow the
 * caller's pointers, depending on flags.
 */
#include "platform/profiler/FrameProfiler.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Platform::FrameProfiler;

TEST(FrameProfiler, DescriptionsCopyTheTextsTheirFlagsAskFor)
{
    std::string name = "Scope";
    std::string file = "File.cpp";
    const auto* copied = FrameProfiler::createDescription(name.c_str(), file.c_str(), 3, 1, 2,
                                                          FrameProfiler::CopyName | FrameProfiler::CopyFile);
    // Without flags the caller's pointers are stored as they are, so those texts must live as long
    // as the description is used.
    const auto* borrowed = FrameProfiler::createDescription(name.c_str(), file.c_str(), 3, 1, 2, 0);
    EXPECT_NE(copied->name, name.c_str());
    EXPECT_NE(copied->file, file.c_str());
    EXPECT_EQ(borrowed->name, name.c_str());
    // Overwrites the source text, which a real copy must not notice.
    name = "Changed";
    EXPECT_STREQ(copied->name, "Scope");
    EXPECT_EQ(copied->line, 3u);
    EXPECT_EQ(copied->colour, 1u);
    EXPECT_EQ(copied->filter, 2u);
}

TEST(FrameProfiler, SharedDescriptionsAreOnePerName)
{
    const auto* first = FrameProfiler::sharedDescription("on_tick", "a.lua", 1, 0, 0);
    // The name alone is the key: the second call gets the first description back, and its own file
    // and line are ignored.
    EXPECT_EQ(FrameProfiler::sharedDescription("on_tick", "b.lua", 2, 0, 0), first);
    EXPECT_NE(FrameProfiler::sharedDescription("on_render", "a.lua", 1, 0, 0), first);
    EXPECT_STREQ(first->file, "a.lua");
}

TEST(FrameProfiler, EventsFramesAndTheServer)
{
    const auto* description = FrameProfiler::createDescription("Event", __FILE__, __LINE__, 0, 0, 0);
    FrameProfiler::EventData* event = FrameProfiler::startEvent(*description);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->description, description);
    FrameProfiler::stopEvent(*event);
    // Equality is allowed, since both readings may fall on the same clock tick.
    EXPECT_GE(event->finish, event->start);

    const std::uint32_t frame = FrameProfiler::nextFrame();
    EXPECT_EQ(FrameProfiler::nextFrame(), frame + 1);

    FrameProfiler::setCaptureServerEnabled(true);
    EXPECT_TRUE(FrameProfiler::isCaptureServerEnabled());
    EXPECT_EQ(FrameProfiler::listenPort(), 0u); // never listens
    FrameProfiler::setCaptureServerEnabled(false);
}
}
