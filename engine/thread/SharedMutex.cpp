#include "engine/thread/SharedMutex.h"

#include <stdexcept>

namespace ZEPH
{
void SharedMutex::lock_shared()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    // Also while the lock is free: a writer woken by the last reader must not lose it to a reader
    // that arrives at the same time.
    m_changed.wait(guard, [this] { return m_state != State::Exclusive && m_nWaitingWriters == 0; });
    ++m_nSharedOwners;
    m_state = State::Shared;
}

void SharedMutex::unlock_shared()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_nSharedOwners == 0)
        throw std::logic_error("unlock_shared() is called more number of shared_lock");
    if (--m_nSharedOwners == 0)
    {
        m_state = State::Free;
        m_changed.notify_all();
    }
}

void SharedMutex::lock()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    ++m_nWaitingWriters;
    m_changed.wait(guard, [this] { return m_state == State::Free; });
    --m_nWaitingWriters;
    m_state = State::Exclusive;
}

void SharedMutex::unlock()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_state = State::Free;
    m_changed.notify_all();
}

std::int32_t SharedMutex::waitingWriters() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_nWaitingWriters;
}
}
