#pragma once

#include "engine/memory/String.h"
#include "engine/thread/RunnerBarrier.h"
#include "engine/thread/UThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ZEPH
{
// Drives a group of worker threads through one shared job. While running, each worker calls the
// job with its index and a step counting up from 0 until the job answers true (that worker has
// no more work). The caller stops the group to read the results, then resumes the same job or
// restarts with a new one.
//
// stop, restart and run return only once every worker has left the job, so the caller may touch
// what the job uses as soon as they return. A worker that takes longer than 100 ms to arrive is
// logged, and still waited for.
class ParallelRunner
{
public:
    enum State : std::uint8_t
    {
        Stopped = 0,
        Running = 1,
        Stopping = 2,
        Restarting = 3
    };
    using Job = std::function<bool(ParallelRunner& runner, std::uint32_t workerIndex, std::uint32_t step)>;

    static constexpr std::chrono::milliseconds BarrierTimeout{100};

    // Starts workerCount threads named name followed by their index; they wait, stopped. When
    // the system refuses a thread (logged), the runner goes on with those it has.
    ParallelRunner(const String& name, std::uint32_t workerCount);
    ParallelRunner(const ParallelRunner&) = delete;
    ParallelRunner& operator=(const ParallelRunner&) = delete;
    ~ParallelRunner();

    // Stores job and restarts; a running group is stopped first, so that no worker is inside
    // the old job while it is replaced.
    void run(Job job);
    // The workers begin the job again from step 0.
    void restart();
    void stop();
    // The workers go on with the job they have, at the step they had reached.
    void resume();

    State getState() const { return m_eState.load(std::memory_order_acquire); }
    std::uint32_t getWorkerCount() const { return m_nWorkerCount; }

private:
    void workerLoop(std::uint32_t index);
    // The caller's orders count as commands, which every worker answers once; the barriers'
    // last arrivals only finish a command.
    void command(State state);
    void setState(State state);
    // The caller's arrival: logs after the time-out, then waits for the workers anyway.
    void arriveAndWait(RunnerBarrier& barrier, State last, const char* timeoutText);

    std::uint32_t m_nWorkerCount = 0;
    std::vector<std::unique_ptr<UThread>> m_workers;
    Job m_job;
    std::atomic<State> m_eState{Stopped};
    std::atomic<std::uint32_t> m_nCommand{0};
    std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    // Made once the workers are counted: each party is the workers and the caller.
    std::unique_ptr<RunnerBarrier> m_pStopBarrier;
    std::unique_ptr<RunnerBarrier> m_pRestartBarrier;
    std::atomic<bool> m_bQuit{false};
};
}
