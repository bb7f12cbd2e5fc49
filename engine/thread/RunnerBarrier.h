#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace ZEPH
{
// A barrier of a fixed party that can be reused at once: rounds alternate between a first phase
// (arrivals count up to the party) and a second (on up to twice the party, then back to 0), so
// a late waiter of one round is never confused with an early arrival of the next.
class RunnerBarrier
{
public:
    explicit RunnerBarrier(std::uint32_t partyCount);
    RunnerBarrier(const RunnerBarrier&) = delete;
    RunnerBarrier& operator=(const RunnerBarrier&) = delete;

    // Which round an arrival belongs to.
    struct Arrival
    {
        bool secondPhase;
    };

    // Counts the caller in; the last of the party runs onLast (under the barrier's lock) and
    // wakes the others.
    Arrival arrive(const std::function<void()>& onLast);
    // True once the arrival's round is complete; false when the time ran out first.
    bool waitFor(Arrival arrival, std::chrono::milliseconds timeout);
    // Waits without limit for the arrival's round.
    void wait(Arrival arrival);

private:
    bool isComplete(Arrival arrival) const;

    std::uint32_t m_nPartyCount;
    std::uint32_t m_nCount = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};
}
