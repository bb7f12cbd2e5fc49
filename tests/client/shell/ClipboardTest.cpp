#include "client/shell/ShellInterfaceWin32.h"
#include "platform/window/Desktop.h"
#include "platform/window/GameWindow.h"
#include "tests/support/X11Video.h"

#include <gtest/gtest.h>

namespace GameClient
{
TEST(ShellInterfaceWin32Clipboard, CopyToClipboardPutsSecondColonFirst)
{
    TestSupport::X11Video video;
    ASSERT_TRUE(video.start());
    EXPECT_FALSE(Platform::GameWindow::isOffscreen());
    {
        Platform::GameWindow window;
        ASSERT_TRUE(window.create("clipboard", 320, 240, false));
        EXPECT_TRUE(window.record().exists());
        ShellInterfaceWin32 shell;
        shell.copyToClipboard("Ann", "1234");
        EXPECT_EQ(Platform::Desktop::getClipboardText(), "1234:Ann");
        shell.onSetClipboard("Grüße");
        EXPECT_EQ(Platform::Desktop::getClipboardText(), "Grüße");

        // SDL writes the text to the X server in one request: one larger than the server takes
        // (16 MiB with big requests) was an X error whose handler ended the process.
        const std::string limit(Platform::Desktop::ClipboardTextLimit, 'x');
        EXPECT_FALSE(Platform::Desktop::setClipboardText(std::string(32u << 20, 'y')));
        EXPECT_FALSE(Platform::Desktop::setClipboardText(limit + "y"));
        EXPECT_EQ(Platform::Desktop::getClipboardText(), "Grüße") << "the clipboard keeps what it had";
        EXPECT_TRUE(Platform::Desktop::setClipboardText(limit));
        EXPECT_EQ(Platform::Desktop::getClipboardText().size(), limit.size());
    }
}
}
