#pragma once

#include <cstdint>
#include <functional>

namespace QUADRON
{
// The logic time of the world: a tick number of 50 ms ticks and the milliseconds since a base
// point that time synchronisation with the server moves. The counter is a monotonic count of
// some frequency (the game clock in ns unless a test installs its own).
class WorldTickClock
{
public:
    static constexpr std::int64_t TickMs = 50;
    static constexpr std::int64_t TicksPerSecond = 20;
    static constexpr std::int64_t NsPerMs = 1000000;
    static constexpr std::int64_t NsPerSecond = 1000000000;

    using Counter = std::function<std::int64_t()>;

    WorldTickClock();
    // frequency: counts per second, above 0.
    WorldTickClock(Counter counter, std::int64_t frequency);

    // Tick 1, with the base one tick in the past.
    void start();
    // Makes getElapsedMs answer tick * 50 - offsetMs from now on.
    void resync(std::int64_t tick, std::int64_t offsetMs);
    // The tick of a point in ms (truncating toward zero), which becomes the current one.
    std::int64_t setTickFromMs(std::int64_t ms);
    std::int64_t getElapsedMs() const;
    std::int64_t getElapsedMsSinceStart() const;

    // The time synchronisation's names: what the client sends (its time since the start, which
    // resync leaves alone) and the re-basing on the server's answer.
    std::int64_t getTimeMs() const { return getElapsedMsSinceStart(); }
    void setTick(std::int64_t tick, std::int64_t offsetMs) { resync(tick, offsetMs); }

    std::int64_t getCurrentTick() const { return m_nCurrentTick; }
    std::int64_t nowNs() const;

    // Quotient and remainder scaled apart, so a count near the 64-bit limit does not overflow.
    static std::int64_t toNanoseconds(std::int64_t count, std::int64_t frequency);

private:
    std::int64_t m_nCurrentTick = 0;
    std::int64_t m_nBaseTimeNs = 0;
    std::int64_t m_nStartTimeNs = 0;
    Counter m_counter;
    std::int64_t m_nFrequency;
    // Nanoseconds a count when the frequency divides a second evenly (the usual clocks), else 0:
    // then a reading is one product, with the same value as the two divisions give.
    std::int64_t m_nNsPerCount;
};

// The world's synchronised tick clock, as the network code names it.
using SyncTick = WorldTickClock;
}
