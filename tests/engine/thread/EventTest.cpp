/*
 * Checks Event in its manual-reset and automatic forms, on one thread with waits of zero length,
 * across two threads and after closing.
 */
#include "engine/thread/Event.h"

#include <gtest/gtest.h>

#include <thread>

namespace ZEPH
{
namespace
{
TEST(Event, ManualStaysSetAndAutomaticPassesOneWait)
{
    struct Case
    {
        bool manualReset;
        bool setAfterFirstWait;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.manualReset);
        Event event(c.manualReset);
        EXPECT_FALSE(event.isSignaled());
        EXPECT_FALSE(event.wait(0));
        event.set();
        EXPECT_TRUE(event.wait(0));
        EXPECT_EQ(event.isSignaled(), c.setAfterFirstWait);
        // Set again so that reset has a signal to clear in both modes.
        event.set();
        event.reset();
        EXPECT_FALSE(event.wait(0));
    }
}

TEST(Event, WaitAndResetTakesOneHandOverFromAnotherThread)
{
    Event event(true);
    std::thread setter([&] { event.set(); });
    // The outcome is the same whichever thread comes first, since a signal set early stays until
    // this wait takes it.
    event.waitAndReset();
    setter.join();
    EXPECT_FALSE(event.isSignaled());
}

TEST(Event, ClosedEventIsNeverSignalled)
{
    Event event(true);
    // Set first, to show that close drops a signal nobody has waited for.
    event.set();
    event.close();
    EXPECT_FALSE(event.isOpen());
    EXPECT_FALSE(event.isSignaled());
    EXPECT_FALSE(event.wait(10));
    event.waitAndReset(); // returns at once
}
}
}
