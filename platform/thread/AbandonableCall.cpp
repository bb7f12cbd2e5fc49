#include "platform/thread/AbandonableCall.h"

#include "platform/thread/Thread.h"

#include <atomic>
#include <utility>

namespace Platform
{
namespace
{
std::atomic<std::size_t> s_running{0};
}

bool AbandonableCall::start(std::string_view name, std::function<void()> work)
{
    if (s_running.fetch_add(1) >= MostRunning)
    {
        s_running.fetch_sub(1);
        return false;
    }
    Thread thread;
    // The room is given back before the end is told: a caller that saw the end may start again.
    const bool started = thread.start(name, [ended = m_pEnded, work = std::move(work)] {
        work();
        s_running.fetch_sub(1);
        ended->set();
    });
    if (!started)
    {
        s_running.fetch_sub(1);
        return false;
    }
    thread.detach();
    return true;
}

bool AbandonableCall::waitFor(std::uint32_t milliseconds)
{
    return m_pEnded->waitFor(milliseconds);
}
}
