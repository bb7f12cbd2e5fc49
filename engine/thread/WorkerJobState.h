#pragma once

#include "engine/thread/JobSemaphore.h"
#include "engine/thread/SpscJobQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace ZEPH
{
// What a worker shares with its producers: the jobs and their count, and how long the worker
// sleeps between looks at its stop flag.
struct WorkerJobState
{
    using Job = SpscJobQueue::Job;

    static constexpr std::int64_t DefaultWaitStepMicroseconds = 10;
    // Jobs the first block holds before the queue grows.
    static constexpr std::size_t InitialCapacity = 15;

    // Below 0: sleep until a job arrives.
    std::atomic<std::int64_t> waitStepMicroseconds{DefaultWaitStepMicroseconds};
    SpscJobQueue jobs{InitialCapacity};
    JobSemaphore semaphore;
};
}
