#include "logic/scriptlib/misc/PlatformUtil.h"
#include "logic/scriptlib/misc/ThreadSafe.h"

#include <gtest/gtest.h>

TEST(PlatformUtil, ConsoleAttributesBecomeTerminalColours)
{
    struct Case
    {
        std::uint16_t attributes;
        const char* sequence;
    };
    const Case cases[] = {
        {0x07, "\x1b[37;40m"}, // the console's default grey on black
        {0x0C, "\x1b[91;40m"}, // bright red
        {0x0A, "\x1b[92;40m"}, // bright green
        {0x09, "\x1b[94;40m"}, // bright blue
        {0x1F, "\x1b[97;44m"}, // white on blue
        {0xF0, "\x1b[30;107m"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(QUADRON::PlatformUtil::colorSequence(c.attributes), c.sequence);
    }
}

TEST(PlatformUtil, NoClipboardWithoutAWindow)
{
    EXPECT_FALSE(QUADRON::PlatformUtil::copyToClipboard("text", 4));
}

TEST(ThreadSafe, OwnsAMutexOfItsOwn)
{
    QUADRON::ThreadSafe a;
    QUADRON::ThreadSafe b;
    ASSERT_NE(a.getMutex(), nullptr);
    EXPECT_NE(a.getMutex(), b.getMutex());
    std::lock_guard<std::mutex> guard(*a.getMutex());
    EXPECT_TRUE(b.getMutex()->try_lock());
    b.getMutex()->unlock();
}
