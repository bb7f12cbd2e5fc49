/*
 * Pairs a flag with a mutex and a condition variable: the waits test the flag and not the
 * notification, so a set made before the wait begins still lets the waiter pass.
 */
#include "platform/thread/Event.h"

#include <chrono>

namespace Platform
{
Event::Event(EventReset mode, bool initiallySet)
    : m_eMode(mode)
    , m_bSet(initiallySet)
{
}

void Event::set()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_bSet = true;
    }
    if (m_eMode == EventReset::Manual)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void Event::reset()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_bSet = false;
}

bool Event::isSet() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_bSet;
}

void Event::wait()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    m_changed.wait(guard, [this] { return m_bSet; });
    if (m_eMode == EventReset::Automatic)
        m_bSet = false;
}

bool Event::waitFor(std::uint32_t milliseconds)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    if (!m_changed.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return m_bSet; }))
        return false;
    // Cleared under the same lock that saw it set, so no second waiter passes on one set.
    if (m_eMode == EventReset::Automatic)
        m_bSet = false;
    return true;
}
}
