/*
 * Turns readings of a counter into nanoseconds and measures elapsed milliseconds against two base
 * points. start sets both points and resync moves only the one that getElapsedMs uses. The tick
 * number changes only when a method here stores it, not as time passes.
 */
#include "logic/world/WorldTickClock.h"

#include "engine/debug/GameClock.h"

namespace QUADRON
{
WorldTickClock::WorldTickClock()
    : WorldTickClock(&ZEPH::GameClock::nanoseconds, NsPerSecond)
{
}

WorldTickClock::WorldTickClock(Counter counter, std::int64_t frequency)
    : m_counter(std::move(counter))
    , m_nFrequency(frequency > 0 ? frequency : NsPerSecond)
    , m_nNsPerCount(NsPerSecond % m_nFrequency == 0 ? NsPerSecond / m_nFrequency : 0)
{
}

std::int64_t WorldTickClock::toNanoseconds(std::int64_t count, std::int64_t frequency)
{
    // At 10 counts a second, 25 counts give 2 * 1e9 plus 5 * 1e9 / 10, so 2500000000 ns.
    return (count / frequency) * NsPerSecond + (count % frequency) * NsPerSecond / frequency;
}

std::int64_t WorldTickClock::nowNs() const
{
    const std::int64_t count = m_counter();
    return m_nNsPerCount != 0 ? count * m_nNsPerCount : toNanoseconds(count, m_nFrequency);
}

void WorldTickClock::start()
{
    m_nCurrentTick = 1;
    m_nBaseTimeNs = nowNs() - TickMs * NsPerMs;
    m_nStartTimeNs = m_nBaseTimeNs;
}

void WorldTickClock::resync(std::int64_t tick, std::int64_t offsetMs)
{
    m_nCurrentTick = tick;
    // With tick 100 and offsetMs 30 the base lies 4970 ms back.
    m_nBaseTimeNs = nowNs() - (tick * TickMs - offsetMs) * NsPerMs;
}

std::int64_t WorldTickClock::setTickFromMs(std::int64_t ms)
{
    m_nCurrentTick = ms * TicksPerSecond / 1000;
    return m_nCurrentTick;
}

std::int64_t WorldTickClock::getElapsedMs() const
{
    return (nowNs() - m_nBaseTimeNs) / NsPerMs;
}

std::int64_t WorldTickClock::getElapsedMsSinceStart() const
{
    return (nowNs() - m_nStartTimeNs) / NsPerMs;
}
}
