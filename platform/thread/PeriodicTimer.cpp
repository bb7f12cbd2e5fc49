#include "platform/thread/PeriodicTimer.h"

#include <chrono>

namespace Platform
{
PeriodicTimer::~PeriodicTimer()
{
    stop();
}

bool PeriodicTimer::start(const char* name, std::uint32_t intervalMilliseconds, Tick tick)
{
    if (m_thread.joinable())
        return false;
    m_tick = std::move(tick);
    m_bStopping = false;
    return m_thread.start(name, [this, intervalMilliseconds] { run(intervalMilliseconds); }, ThreadPriority::Highest);
}

void PeriodicTimer::stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// Ticks keep to a fixed schedule, so a slow tick does not stretch the intervals after it; ticks
// missed while the machine was busy are dropped, not fired in a burst.
void PeriodicTimer::run(std::uint32_t intervalMilliseconds)
{
    const auto interval = std::chrono::milliseconds(intervalMilliseconds);
    auto next = std::chrono::steady_clock::now() + interval;
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_wake.wait_until(guard, next, [this] { return m_bStopping; }))
    {
        m_tick();
        next += interval;
        const auto now = std::chrono::steady_clock::now();
        if (next < now)
            next = now + interval;
    }
}
}
