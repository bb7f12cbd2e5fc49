/*
 * The caller steers the workers by counted commands: each worker compares the counter with the
 * last value it answered. Stop and restart also meet at a barrier, where the last arrival moves
 * Stopping to Stopped or Restarting to Running. Between commands a worker calls the job one step
 * at a time, and sleeps on the condition variable once it has nothing to do.
 */
#include "engine/thread/ParallelRunner.h"

#include "engine/log/Log.h"

#include <string>

namespace ZEPH
{
ParallelRunner::ParallelRunner(const String& name, std::uint32_t workerCount)
{
    m_workers.reserve(workerCount);
    for (std::uint32_t index = 0; index < workerCount; ++index)
    {
        const String threadName = name + std::to_string(index).c_str();
        // The runner's own quit flag ends the workers, as they wait on its state rather than poll.
        auto worker = std::make_unique<UThread>(
            threadName, [this](std::uint32_t workerIndex, const UThreadBase::StopFlag*) { workerLoop(workerIndex); },
            index);
        worker->start();
        // Indices stay contiguous, so that the job's items are shared without a gap.
        if (worker->getState() != UThreadBase::Running)
            break;
        m_workers.push_back(std::move(worker));
    }
    m_nWorkerCount = static_cast<std::uint32_t>(m_workers.size());
    // The threads already run, but they sleep until the first command, so none touches a barrier
    // before it exists. With 3 workers each barrier expects 4 arrivals.
    m_pStopBarrier = std::make_unique<RunnerBarrier>(m_nWorkerCount + 1);
    m_pRestartBarrier = std::make_unique<RunnerBarrier>(m_nWorkerCount + 1);
}

ParallelRunner::~ParallelRunner()
{
    const State state = getState();
    if (state != Stopped && state != Stopping)
        stop();
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        // Set under the mutex: a worker between its test and its sleep would otherwise miss the
        // notification and never end.
        m_bQuit.store(true, std::memory_order_release);
    }
    m_stateChanged.notify_all();
    for (const std::unique_ptr<UThread>& worker : m_workers)
    {
        if (worker->assertCanStop())
            worker->tryJoin();
    }
}

void ParallelRunner::run(Job job)
{
    const State state = getState();
    if (state == Running || state == Restarting)
        stop();
    // No worker calls the job now, and the mutex taken in command makes the new one visible to
    // them.
    m_job = std::move(job);
    restart();
}

void ParallelRunner::restart()
{
    command(Restarting);
    arriveAndWait(*m_pRestartBarrier, Running, "Restarting ParallelRunner timeout");
}

void ParallelRunner::stop()
{
    command(Stopping);
    arriveAndWait(*m_pStopBarrier, Stopped, "Stopping ParallelRunner timeout");
}

void ParallelRunner::resume()
{
    // No barrier here, so this returns without waiting for the workers to be back in the job.
    command(Running);
}

void ParallelRunner::arriveAndWait(RunnerBarrier& barrier, State last, const char* timeoutText)
{
    const RunnerBarrier::Arrival arrival = barrier.arrive([this, last] { setState(last); });
    if (barrier.waitFor(arrival, BarrierTimeout))
        return;
    ZEPH_LOG_ERROR("%s", timeoutText);
    // Returning now would leave workers inside the job while the caller reads its results.
    barrier.wait(arrival);
}

void ParallelRunner::command(State state)
{
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        // The state is stored before the counter rises, so a worker that sees the new count never
        // reads the state from before it.
        m_eState.store(state, std::memory_order_release);
        m_nCommand.fetch_add(1, std::memory_order_release);
    }
    m_stateChanged.notify_all();
}

void ParallelRunner::setState(State state)
{
    {
        std::lock_guard<std::mutex> guard(m_stateMutex);
        m_eState.store(state, std::memory_order_release);
    }
    // A worker may be asleep here even though no command is counted: Running can make its hasWork
    // true.
    m_stateChanged.notify_all();
}

void ParallelRunner::workerLoop(std::uint32_t index)
{
    std::uint32_t answeredCommand = 0;
    std::uint32_t step = 0;
    bool finished = true; // nothing to do before the first restart
    for (;;)
    {
        const auto hasWork = [&] { return getState() == Running && !finished && m_job; };
        std::uint32_t pending = m_nCommand.load(std::memory_order_acquire);
        if (pending == answeredCommand && !hasWork())
        {
            std::unique_lock<std::mutex> guard(m_stateMutex);
            m_stateChanged.wait(guard,
                                [&]
                                {
                                    return m_bQuit.load(std::memory_order_acquire) ||
                                           m_nCommand.load(std::memory_order_acquire) != answeredCommand || hasWork();
                                });
            pending = m_nCommand.load(std::memory_order_acquire);
        }
        if (m_bQuit.load(std::memory_order_acquire))
            return;
        if (pending != answeredCommand)
        {
            // Stop and restart wait for every worker, so no later command can pass this one
            // unanswered; only a resume may be overtaken, which changes nothing.
            answeredCommand = pending;
            const State state = getState();
            if (state == Stopping)
            {
                const RunnerBarrier::Arrival arrival = m_pStopBarrier->arrive([this] { setState(Stopped); });
                m_pStopBarrier->waitFor(arrival, BarrierTimeout);
            }
            else if (state == Restarting)
            {
                step = 0;
                finished = false;
                const RunnerBarrier::Arrival arrival = m_pRestartBarrier->arrive([this] { setState(Running); });
                // The result can be ignored. A worker that times out finds the state still
                // Restarting, so it has no work and sleeps until the last arrival sets Running.
                m_pRestartBarrier->waitFor(arrival, BarrierTimeout);
            }
            continue;
        }
        // One step per turn of the loop, so a command is noticed between steps, and a long step
        // holds up stop and restart. A job that answers true at step 2 leaves step at 3; a restart
        // sets it back to 0.
        finished = m_job(*this, index, step++);
    }
}
}
