#include "logic/scriptlib/misc/PlatformUtil.h"
#include "logic/scriptlib/misc/ThreadSafe.h"
#include "platform/window/Desktop.h"
#include "platform/window/GameWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

TEST(PlatformUtil, TheClipboardTakesAtMostTheTextsOwnBytes)
{
    using QUADRON::PlatformUtil;
    EXPECT_FALSE(PlatformUtil::copyToClipboard("text", 4)); // no video system, no clipboard
    // SDL's offscreen driver keeps a clipboard of its own.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(Platform::GameWindow::startVideo());
    struct Case
    {
        const char* text;
        std::int32_t length;
        const char* copied;
    };
    const Case cases[] = {
        {"hello", 100, "hello"}, // the length runs past the text's end
        {"hello", 3, "hel"},
        {"hello", 0, ""},
        {"hello", -4, ""},
        {nullptr, 5, ""}, // a script's text that was no string
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        EXPECT_TRUE(PlatformUtil::copyToClipboard(c.text, c.length));
        EXPECT_EQ(Platform::Desktop::getClipboardText(), c.copied);
    }
    // More than the X server takes in one request ended the process there.
    const std::string tooLong(Platform::Desktop::ClipboardTextLimit + 1, 'x');
    EXPECT_FALSE(PlatformUtil::copyToClipboard(tooLong.c_str(), static_cast<std::int32_t>(tooLong.size())));
    EXPECT_EQ(Platform::Desktop::getClipboardText(), "") << "the clipboard keeps what it had";
    Platform::GameWindow::stopVideo();
    unsetenv("SDL_VIDEODRIVER");
}

TEST(PlatformUtil, ScriptsSeeTheDesktopPlatformTheyKnow)
{
    EXPECT_TRUE(QUADRON::PlatformUtil::isPlatformWindows());
    EXPECT_EQ(QUADRON::PlatformUtil::getZephPlatform(), 1);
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
