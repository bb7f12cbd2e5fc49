#include "logic/asynccall/UAsyncCall.h"

#include "engine/debug/SwitchableProfiler.h"

#include <utility>

namespace QUADRON
{
void UAsyncCall::noblockCall(Callable callable)
{
    ZEPH_PROFILE_NAMED("QUADRON::UAsyncCall::noblockCall");
    if (!callable)
        return;
    bool waiting = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back(std::move(callable));
        waiting = m_bMainWaiting;
    }
    // Signalled only when the main thread waits: a polling client never does, and a post then
    // costs the lock alone.
    if (waiting)
        m_wakeUp.notify_one();
}

bool UAsyncCall::realCall()
{
    ZEPH_PROFILE_NAMED("QUADRON::UAsyncCall::realCall");
    if (m_taken.empty())
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_taken.swap(m_queue);
    }
    if (m_taken.empty())
        return false;
    Callable call = std::move(m_taken.front());
    m_taken.pop_front();
    call();
    return true;
}

void UAsyncCall::clear()
{
    std::deque<Callable> waiting;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        waiting.swap(m_queue);
    }
    // Destroyed outside the lock: a callable's destructor may post.
    m_taken.clear();
    waiting.clear();
}

bool UAsyncCall::waitForCall(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (!m_taken.empty())
        return true;
    m_bMainWaiting = true;
    const bool posted = m_wakeUp.wait_for(guard, timeout, [this] { return !m_queue.empty(); });
    m_bMainWaiting = false;
    return posted;
}
}
