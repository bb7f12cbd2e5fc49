#pragma once

#include "platform/thread/Semaphore.h"

#include <atomic>
#include <cstdint>

namespace ZEPH
{
// Counts the jobs of a worker. The count is the number of jobs waiting, less one when the worker
// sleeps on the system semaphore; producers wake it only then, so a busy worker takes job after
// job without a kernel call.
class JobSemaphore
{
public:
    // How often a waiter polls the count before it sleeps.
    static constexpr int SpinCount = 10000;

    // Producers: one more job.
    void signal();
    // Worker: takes one job's slot. waitStepMicroseconds below 0 waits without limit; otherwise
    // about that long, rounded up to whole milliseconds. False when nothing was taken.
    bool wait(std::int64_t waitStepMicroseconds);

private:
    // After a timed-out sleep: undoes the sleeper's claim, or takes the wake-up that a
    // producer has sent or is about to send.
    bool withdraw();
    static std::uint32_t sleepMilliseconds(std::int64_t waitStepMicroseconds);

    std::atomic<std::int64_t> m_nCount{0};
    Platform::Semaphore m_sleep{0, 2147483647u};
};
}
