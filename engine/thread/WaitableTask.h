#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace ZEPH
{
template <typename Result>
struct WaitableTaskState;

// What the poster of a job and the job share: the work, and a flag the poster waits on. The
// wait is the only hand-over between the two threads, so what the task wrote is visible to the
// poster once it returns.
template <>
struct WaitableTaskState<void>
{
    bool done = false;
    std::mutex mutex;
    std::condition_variable condition;
    std::function<void()> task;

    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait(lock, [this] { return done; });
    }
};

template <typename Result>
class WaitableTask;

// The job posted to a worker: runs the state's task, then wakes every waiter.
template <>
class WaitableTask<void>
{
public:
    explicit WaitableTask(std::shared_ptr<WaitableTaskState<void>> state) : m_pState(std::move(state)) {}

    void operator()() const
    {
        // Done also when the task throws, so no waiter is left waiting for a job that ended.
        struct Finisher
        {
            WaitableTaskState<void>& state;
            ~Finisher()
            {
                {
                    std::lock_guard<std::mutex> guard(state.mutex);
                    state.done = true;
                }
                state.condition.notify_all();
            }
        } finisher{*m_pState};
        m_pState->task();
    }

private:
    std::shared_ptr<WaitableTaskState<void>> m_pState;
};
}
