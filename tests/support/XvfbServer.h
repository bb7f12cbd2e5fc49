#pragma once

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport
{
// An X server of our own, stopped at the end. The server picks a free display itself and
// reports it (-displayfd): tests that start servers at the same time never share one.
class XvfbServer
{
public:
    bool start()
    {
        int report[2];
        if (pipe(report) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0)
        {
            close(report[0]);
            const std::string fd = std::to_string(report[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(report[1]);
        if (m_pid < 0)
        {
            close(report[0]);
            return false;
        }
        std::string number;
        pollfd readable{report[0], POLLIN, 0};
        char c = 0;
        while (poll(&readable, 1, 10000) == 1 && read(report[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(report[0]);
        if (number.empty() || c != '\n')
        {
            stop();
            return false;
        }
        m_name = ":" + number;
        return true;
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

inline bool hasXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }
}
