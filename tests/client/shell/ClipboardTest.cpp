#include "client/shell/ShellInterfaceWin32.h"
#include "platform/window/Desktop.h"
#include "platform/window/GameWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// SDL's X11 driver starts D-Bus, whose library keeps a buffer to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace GameClient
{
namespace
{
// An X server of our own on the first free display, stopped at the end.
class XvfbServer
{
public:
    bool start()
    {
        for (int display = 90; display < 140; ++display)
        {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock"))
                continue;
            const std::string name = ":" + std::to_string(display);
            m_pid = fork();
            if (m_pid == 0)
            {
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            if (m_pid < 0)
                return false;
            for (int tries = 0; tries < 100; ++tries)
            {
                if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)))
                {
                    m_name = name;
                    return true;
                }
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            stop();
        }
        return false;
    }
    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = 0;
    }
    ~XvfbServer() { stop(); }
    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = 0;
    std::string m_name;
};

bool hasXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }
}

TEST(ShellInterfaceWin32Clipboard, CopyToClipboardPutsSecondColonFirst)
{
    if (!hasXvfb())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    ASSERT_TRUE(server.start());
    setenv("DISPLAY", server.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(Platform::GameWindow::startVideo());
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
    }
    Platform::GameWindow::stopVideo();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
}
}
