/*
 * Counts arrivals under one mutex; a waiter tells from the count and its phase whether its round
 * is over.
 */
#include "engine/thread/RunnerBarrier.h"

namespace ZEPH
{
RunnerBarrier::RunnerBarrier(std::uint32_t partyCount)
    : m_nPartyCount(partyCount == 0 ? 1 : partyCount)
{
}

RunnerBarrier::Arrival RunnerBarrier::arrive(const std::function<void()>& onLast)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_nCount;
    // With a party of 3, arrivals 1 to 3 are the first phase and 4 to 6 the second; the sixth sets
    // the count back to 0.
    const Arrival arrival{m_nCount > m_nPartyCount};
    if (m_nCount % m_nPartyCount == 0)
    {
        if (m_nCount > m_nPartyCount)
            m_nCount = 0;
        // Runs before any waiter can return, and must not call this barrier, whose mutex is held.
        if (onLast)
            onLast();
        m_changed.notify_all();
    }
    return arrival;
}

bool RunnerBarrier::isComplete(Arrival arrival) const
{
    // Every member arrives once a round, so the count cannot pass a waiter's round unseen.
    return arrival.secondPhase ? m_nCount < m_nPartyCount : m_nCount >= m_nPartyCount;
}

bool RunnerBarrier::waitFor(Arrival arrival, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    return m_changed.wait_for(guard, timeout, [&] { return isComplete(arrival); });
}

void RunnerBarrier::wait(Arrival arrival)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    m_changed.wait(guard, [&] { return isComplete(arrival); });
}
}
