#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace QUADRON
{
// Carries work from any thread to the main thread: a worker posts a callable, and the main
// thread runs every posted callable once a frame, in posting order. The lock is held only to
// append, take or clear, never while a callable runs, so a callable may post again (its call
// runs in the same drain, behind those posted before it) and a poster never waits for one.
class UAsyncCall
{
public:
    using Callable = std::function<void()>;

    UAsyncCall() = default;
    UAsyncCall(const UAsyncCall&) = delete;
    UAsyncCall& operator=(const UAsyncCall&) = delete;

    // Any thread. Appends the callable and returns at once; never runs it, not even on the main
    // thread. An empty callable is not posted.
    void noblockCall(Callable callable);

    // Main thread. Runs the oldest waiting callable; false when none was waiting.
    bool realCall();

    // Main thread. Destroys every waiting callable without running it.
    void clear();

    // Main thread, for a consumer that waits rather than polls (the client polls): true once a
    // callable waits, false when the time ran out first.
    bool waitForCall(std::chrono::milliseconds timeout);

private:
    std::mutex m_lock;
    std::deque<Callable> m_queue;
    std::condition_variable m_wakeUp;
    // Whether the main thread waits in waitForCall; under the lock.
    bool m_bMainWaiting = false;
    // The main thread's share: callables taken from the queue in one go, each older than
    // anything still queued. Only the main thread touches it, so a drain takes the lock once a
    // batch rather than once a call.
    std::deque<Callable> m_taken;
};
}
