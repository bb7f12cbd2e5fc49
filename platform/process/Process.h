#pragma once

#include <string>
#include <vector>

namespace Platform
{
// A program started by this process, which can be waited for or ended. The program is run
// directly with the given arguments, never through a shell. A process that is let go without
// being waited for is collected in the background, so it never lingers as a zombie.
class Process
{
public:
    enum class WaitResult
    {
        Ended,
        TimedOut,
        Failed,
    };

    static constexpr int WaitForever = -1;

    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts program (looked up on PATH when it holds no '/') with the arguments after its own
    // name; an empty workingDirectory keeps ours. False when it could not be started.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& workingDirectory);
    bool isStarted() const { return m_nPid > 0; }

    // Waits at most timeoutMilliseconds (WaitForever: no limit) for the program to end.
    WaitResult wait(int timeoutMilliseconds);
    // The exit status once wait answered Ended: the exit code, or 128 + the signal that ended it.
    int exitCode() const { return m_nExitCode; }

    // Ends the program at once; false when it has already ended and been collected.
    bool kill();

    // Lets the process go: a program still running is collected in the background when it ends.
    void release();

private:
    bool collect(bool block);
    bool waitReadable(int timeoutMilliseconds);

    int m_nPid = 0;
    int m_nDescriptor = -1; // a process descriptor; -1 where the system offers none
    bool m_bCollected = false;
    int m_nExitCode = 0;
};
}
