#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ZEPH
{
// A reader-writer lock that prefers writers: a new reader waits while a writer waits, so a
// stream of readers cannot starve the main thread's writes. Meets the standard SharedMutex
// requirements, so std::shared_lock and std::unique_lock work with it.
class SharedMutex
{
public:
    void lock_shared();
    // Throws std::logic_error when no shared owner is counted.
    void unlock_shared();
    void lock();
    void unlock();

    // For tests: writers queued behind the current owners.
    std::int32_t waitingWriters() const;

private:
    enum class State : std::uint8_t
    {
        Free,
        Shared,
        Exclusive,
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::Free;
    std::int32_t m_nWaitingWriters = 0;
    std::int32_t m_nSharedOwners = 0;
};
}
