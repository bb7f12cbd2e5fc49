#pragma once

#include "platform/thread/Thread.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Platform
{
// Calls tick every interval on a thread of its own until stopped. stop wakes the thread and joins
// it, so no tick runs once stop has returned.
class PeriodicTimer
{
public:
    using Tick = std::function<void()>;

    PeriodicTimer() = default;
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // name: the thread's name, as debuggers and profilers show it.
    bool start(const char* name, std::uint32_t intervalMilliseconds, Tick tick);
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

private:
    void run(std::uint32_t intervalMilliseconds);

    Tick m_tick;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bStopping = false;
    Thread m_thread;
};
}
