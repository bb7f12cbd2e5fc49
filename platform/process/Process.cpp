/*
 * Starts a child program with posix_spawnp, waits for it or kills it, and sees to it that its exit
 * status is fetched. start records the pid and, where the system offers one, a descriptor that
 * polls readable when the child ends. wait sleeps on that descriptor or, without it, checks at
 * intervals; both ways lead to collect, where waitpid reaps the child and m_bCollected is set.
 * release hands a child still running to a detached thread.
 */
#include "platform/process/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Platform
{
namespace
{
constexpr int kPollStepMilliseconds = 10;

int openProcessDescriptor(int pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// A program ended by SIGKILL (9) gives 137, the convention shells use.
int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 0;
}
}

Process::~Process()
{
    release();
}

bool Process::start(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingDirectory)
{
    release();
    if (program.empty())
        return false;

    std::vector<char*> argv;
    // Room for the program name and the closing null: two arguments make four entries. The
    // pointers borrow the strings, which outlive the spawn call.
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (!workingDirectory.empty() && ::posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str()) != 0)
    {
        ::posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (failed != 0 || pid <= 0)
        return false;

    m_nPid = pid;
    m_nDescriptor = openProcessDescriptor(pid);
    m_bCollected = false;
    m_nExitCode = 0;
    return true;
}

bool Process::collect(bool block)
{
    // Once the child is reaped the system may give its pid to another process, so waitpid must not
    // run again.
    if (m_bCollected)
        return true;
    int status = 0;
    pid_t answer;
    do
        answer = ::waitpid(m_nPid, &status, block ? 0 : WNOHANG);
    while (answer < 0 && errno == EINTR);
    if (answer != m_nPid)
        return false;
    m_bCollected = true;
    m_nExitCode = exitCodeOf(status);
    return true;
}

bool Process::waitReadable(int timeoutMilliseconds)
{
    pollfd entry{m_nDescriptor, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&entry, 1, timeoutMilliseconds);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

Process::WaitResult Process::wait(int timeoutMilliseconds)
{
    if (!isStarted())
        return WaitResult::Failed;
    if (m_bCollected)
        return WaitResult::Ended;

    if (m_nDescriptor >= 0)
    {
        if (!waitReadable(timeoutMilliseconds))
            return collect(false) ? WaitResult::Ended : WaitResult::TimedOut;
        return collect(true) ? WaitResult::Ended : WaitResult::Failed;
    }

    // Without process descriptors: look again every few milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;)
    {
        // collect answers false both for a running child and for a failed waitpid. Clearing errno
        // first keeps an old ECHILD from passing for the second case.
        errno = 0;
        if (collect(false))
            return WaitResult::Ended;
        if (errno == ECHILD)
            return WaitResult::Failed;
        // WaitForever is -1, so its deadline already lies in the past and must not be tested.
        if (timeoutMilliseconds != WaitForever && std::chrono::steady_clock::now() >= deadline)
            return WaitResult::TimedOut;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMilliseconds));
    }
}

// The child is only signalled here; wait or release still has to collect it.
bool Process::kill()
{
    if (!isStarted() || m_bCollected)
        return false;
#ifdef SYS_pidfd_send_signal
    if (m_nDescriptor >= 0)
        return ::syscall(SYS_pidfd_send_signal, m_nDescriptor, SIGKILL, nullptr, 0) == 0;
#endif
    // Not collected yet, so the number still names our child.
    return ::kill(m_nPid, SIGKILL) == 0;
}

void Process::release()
{
    if (m_nDescriptor >= 0)
        ::close(m_nDescriptor);
    m_nDescriptor = -1;
    if (isStarted() && !collect(false))
    {
        const int pid = m_nPid;
        // The pid is copied, since this object may be gone long before the child ends.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        }).detach();
    }
    m_nPid = 0;
    m_bCollected = false;
}
}
