#pragma once

#include "platform/thread/Thread.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace QUADRON
{
// Calls tick every interval on a thread of its own until stopped. stop wakes the thread and joins
// it, so no tick runs once stop has returned.
class SamplingTimer
{
public:
    using Tick = std::function<void()>;

    SamplingTimer() = default;
    ~SamplingTimer();
    SamplingTimer(const SamplingTimer&) = delete;
    SamplingTimer& operator=(const SamplingTimer&) = delete;

    bool start(std::uint32_t intervalMilliseconds, Tick tick);
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

private:
    void run(std::uint32_t intervalMilliseconds);

    Tick m_tick;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bStopping = false;
    Platform::Thread m_thread;
};
}
