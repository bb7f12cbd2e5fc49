/*
 * Runs a private Xvfb as a child process for tests that need a display. start() walks the display
 * numbers 90 to 139, forks the server and waits for its socket; name() then gives the ":N" text
 * for X clients. stop() ends and reaps the child, and the destructor calls it too.
 */
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace GameClient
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
            // Polls 50 ms apart give the server about five seconds to create its socket; a child
            // that exits sooner ends the wait and the next number is tried.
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
        // Zero means no child and -1 a failed fork; kill() with either would signal a whole set of
        // processes.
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

inline bool hasXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }
}
