#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Platform
{
enum class EventReset
{
    // Stays set until reset: every waiter passes.
    Manual,
    // A passing waiter clears it again: each set lets one waiter through.
    Automatic
};

// A flag that threads wait on until another thread sets it.
class Event
{
public:
    explicit Event(EventReset mode, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    bool isSet() const;

    void wait();
    // True when the event was set within the time; false on time-out.
    bool waitFor(std::uint32_t milliseconds);

private:
    const EventReset m_eMode;
    bool m_bSet;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
};
}
