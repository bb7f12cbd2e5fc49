/*
 * Guards a count with a mutex and lets acquirers sleep on a condition variable while it is 0; the
 * count stays between 0 and the maximum.
 */
#include "platform/thread/Semaphore.h"

#include <algorithm>
#include <chrono>

namespace Platform
{
Semaphore::Semaphore(std::uint32_t initialCount, std::uint32_t maximumCount)
    : m_nMaximum(std::max<std::uint32_t>(maximumCount, 1))
    , m_nCount(std::min(initialCount, m_nMaximum))
{
}

bool Semaphore::release(std::uint32_t count)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Compares with the room left, because m_nCount + count could wrap around. With a maximum
        // of 5 and a count of 3 the room is 2, so releasing 3 is refused.
        if (count > m_nMaximum - m_nCount)
            return false;
        m_nCount += count;
    }
    if (count == 1)
        m_released.notify_one();
    else if (count > 1)
        m_released.notify_all();
    return true;
}

void Semaphore::acquire()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    // The test runs again after each wake-up, as another thread may have taken the count first.
    m_released.wait(guard, [this] { return m_nCount > 0; });
    --m_nCount;
}

bool Semaphore::tryAcquire()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_nCount == 0)
        return false;
    --m_nCount;
    return true;
}

bool Semaphore::acquireFor(std::uint32_t milliseconds)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    if (!m_released.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return m_nCount > 0; }))
        return false;
    --m_nCount;
    return true;
}

std::uint32_t Semaphore::count() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_nCount;
}
}
