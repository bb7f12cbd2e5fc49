#include "engine/thread/JobSemaphore.h"

#include <algorithm>
#include <limits>

namespace ZEPH
{
void JobSemaphore::signal()
{
    if (m_nCount.fetch_add(1, std::memory_order_release) < 0)
        m_sleep.release();
}

bool JobSemaphore::wait(std::int64_t waitStepMicroseconds)
{
    for (int spin = 0; spin < SpinCount; ++spin)
    {
        std::int64_t count = m_nCount.load(std::memory_order_relaxed);
        while (count > 0)
        {
            if (m_nCount.compare_exchange_weak(count, count - 1, std::memory_order_acquire, std::memory_order_relaxed))
                return true;
        }
    }
    if (m_nCount.fetch_sub(1, std::memory_order_acquire) > 0)
        return true;
    if (waitStepMicroseconds < 0)
    {
        m_sleep.acquire();
        return true;
    }
    if (m_sleep.acquireFor(sleepMilliseconds(waitStepMicroseconds)))
        return true;
    return withdraw();
}

std::uint32_t JobSemaphore::sleepMilliseconds(std::int64_t waitStepMicroseconds)
{
    // The system semaphore sleeps in whole milliseconds. A step below one rounded down to none,
    // and an idle worker then polled without ever sleeping; a job or a stop request wakes the
    // sleeper at once, so sleeping the whole millisecond delays neither.
    const std::int64_t milliseconds = waitStepMicroseconds / 1000 + (waitStepMicroseconds % 1000 != 0 ? 1 : 0);
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(milliseconds, 1, std::numeric_limits<std::uint32_t>::max()));
}

bool JobSemaphore::withdraw()
{
    // While the count is below 0 no producer has seen this sleeper yet: taking the claim back
    // is safe. Once a producer has raised it, its release is owed to the sleeper, so the
    // sleeper must take that release rather than a job's count (which would leave a stray
    // release behind for a later wait to take without a job).
    for (;;)
    {
        std::int64_t count = m_nCount.load(std::memory_order_relaxed);
        if (count < 0)
        {
            if (m_nCount.compare_exchange_weak(count, count + 1, std::memory_order_relaxed))
                return false;
            continue;
        }
        if (m_sleep.tryAcquire())
            return true;
    }
}
}
