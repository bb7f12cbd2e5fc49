#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Platform
{
// A counting semaphore with a ceiling: acquiring takes one from the count (waiting while it is
// 0), releasing adds to it but never past the maximum.
class Semaphore
{
public:
    // initialCount is clamped to maximumCount; a maximum of 0 counts as 1.
    Semaphore(std::uint32_t initialCount, std::uint32_t maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds count; false, with the count unchanged, when that would pass the maximum.
    bool release(std::uint32_t count = 1);

    void acquire();
    bool tryAcquire();
    // True when one was taken within the time; false on time-out.
    bool acquireFor(std::uint32_t milliseconds);

    std::uint32_t count() const;
    std::uint32_t maximum() const { return m_nMaximum; }

private:
    const std::uint32_t m_nMaximum;
    std::uint32_t m_nCount;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
};
}
