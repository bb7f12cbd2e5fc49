/*
 * Wraps std::thread so that a refused start comes back as false with a reason, not as an
 * exception. start hands the body to a new thread, which names itself, sets its priority and then
 * runs it. Priorities become Linux nice values, set by the kernel's thread id, where a lower
 * number means a larger share of the processor.
 */
#include "platform/thread/Thread.h"

#include <chrono>
#include <system_error>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// Nice values standing in for the five priority steps.
int niceValueOf(ThreadPriority priority)
{
    switch (priority)
    {
    case ThreadPriority::Lowest:
        return 10;
    case ThreadPriority::BelowNormal:
        return 5;
    case ThreadPriority::Normal:
        return 0;
    case ThreadPriority::AboveNormal:
        return -5;
    case ThreadPriority::Highest:
        return -10;
    }
    return 0;
}
}

Thread::~Thread()
{
    join();
    // A thread that drops its own object cannot join itself; it is let go instead.
    detach();
}

Thread& Thread::operator=(Thread&& other) noexcept
{
    if (this != &other)
    {
        // Assigning to a std::thread that is still joinable ends the process, so the thread held
        // so far is joined first.
        join();
        m_thread = std::move(other.m_thread);
    }
    return *this;
}

bool Thread::start(std::string_view name, Body body, ThreadPriority priority)
{
    if (m_thread.joinable() || !body)
        return false;
    try
    {
        m_thread = std::thread(
            [name = std::string(name), body = std::move(body), priority]()
            {
                // Done on the new thread, since setCurrentPriority needs the kernel id that gettid
                // gives for its caller. Both results are ignored: the body runs even when the
                // system refuses the name or the priority.
                setCurrentName(name);
                if (priority != ThreadPriority::Normal)
                    setCurrentPriority(priority);
                body();
            });
    }
    catch (const std::system_error& error)
    {
        m_strStartError = error.what();
        return false;
    }
    m_strStartError.clear();
    return true;
}

void Thread::join()
{
    // A std::thread that joins itself throws, so a call from the thread's own body does nothing.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void Thread::detach()
{
    if (m_thread.joinable())
        m_thread.detach();
}

bool Thread::setName(std::string_view name)
{
    if (!m_thread.joinable())
        return false;
    // The system refuses a longer name outright instead of cutting it. The copy also adds the
    // ending zero that a string_view may lack.
    const std::string cut(name.substr(0, MaxNameLength));
    return pthread_setname_np(m_thread.native_handle(), cut.c_str()) == 0;
}

void Thread::setCurrentName(std::string_view name)
{
    const std::string cut(name.substr(0, MaxNameLength));
    pthread_setname_np(pthread_self(), cut.c_str());
}

std::string Thread::currentName()
{
    char name[MaxNameLength + 1] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return {};
    return name;
}

bool Thread::setCurrentPriority(ThreadPriority priority)
{
    return setPriority(currentId(), priority);
}

bool Thread::setPriority(std::uint64_t threadId, ThreadPriority priority)
{
    // On Linux the nice value of a thread id applies to that thread alone.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), niceValueOf(priority)) == 0;
}

std::uint64_t Thread::currentId()
{
    return static_cast<std::uint64_t>(syscall(SYS_gettid));
}

void Thread::sleepMilliseconds(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Thread::sleepMicroseconds(std::uint64_t microseconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void Thread::yield()
{
    std::this_thread::yield();
}
}
