#pragma once

#include "engine/thread/JobSemaphore.h"
#include "engine/thread/SpscQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace ZEPH
{
// What a worker shares with its producers: the jobs and their count, and how long the worker
// sleeps between looks at its stop flag.
struct WorkerJobState
{
    using Job = std::function<void()>;

    static constexpr std::int64_t DefaultWaitStepMicroseconds = 10;

    // Below 0: sleep until a job arrives.
    std::atomic<std::int64_t> waitStepMicroseconds{DefaultWaitStepMicroseconds};
    SpscQueue<Job> jobs;
    JobSemaphore semaphore;
};
}
