#pragma once

#include <cstdint>
#include <ctime>

namespace ZEPH
{
// The engine's stopwatch: wall time and processor time since its creation.
class Timer
{
public:
    Timer();

    // The engine's timer, owned by the engine root, which registers it with setInstance;
    // null before that and after shut-down.
    static Timer* Instance() { return s_pInstance; }
    static void setInstance(Timer* timer) { s_pInstance = timer; }

    std::int64_t getMilliseconds() const;
    std::int64_t getMicroseconds() const;
    std::int64_t getNanoseconds() const;
    // Processor time of the process, in milliseconds.
    std::int64_t getMillisecondsCPU() const;

private:
    std::clock_t m_startClock;
    std::int64_t m_nStartTime;

    static inline Timer* s_pInstance = nullptr;
};
}
